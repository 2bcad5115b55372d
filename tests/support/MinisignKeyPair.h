#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/TestEnvironment.h"

namespace feedcaster::testing {

// How MinisignKeyPair::Sign signs.
struct SignOptions {
    // `minisign -l`: the legacy signature over the file itself ("Ed") instead of over its
    // BLAKE2b-512 hash ("ED").
    bool legacy = false;
    // `minisign -t`; minisign's own default (a timestamp and the file name) when empty.
    std::string trustedComment;
};

// A key pair made by the real `minisign` tool (`minisign -G -W`: no password) in a temporary
// folder, and signatures made with it by the same tool. Fails the current test when minisign
// cannot be run.
class MinisignKeyPair {
public:
    MinisignKeyPair();

    // The public key line, "RW...".
    const std::string& publicKey() const { return publicKey_; }
    // The whole .pub file as minisign wrote it: the untrusted comment and the key line.
    const std::string& publicKeyFile() const { return publicKeyFile_; }
    // The key id as minisign names it in the .pub file's comment, e.g. "600C99D597C05A59".
    const std::string& keyId() const { return keyId_; }

    // The text of the .minisig file that minisign writes for `bytes`.
    std::string Sign(std::string_view bytes, const SignOptions& options = {}) const;

private:
    TempDir dir_;
    std::string publicKey_;
    std::string publicKeyFile_;
    std::string keyId_;
};

// The path of the minisign program, found on PATH; empty when there is none.
std::string MinisignProgram();

}  // namespace feedcaster::testing
