#pragma once

#include <string_view>

#include "net/minisign/MinisignPublicKey.h"
#include "net/minisign/MinisignSignature.h"

namespace feedcaster {

// What checking a file against its minisign signature found.
enum class SignatureVerdict {
    kVerified,
    // The signature file is not in minisign's format (cut short, damaged, another algorithm).
    kMalformed,
    // Made with another key than the one trusted.
    kOtherKey,
    // The file is not the one signed.
    kBadSignature,
    // The file is the one signed, but the trusted comment was changed.
    kBadTrustedComment,
};

// A sentence for the verdict, e.g. "the signature was made with another key".
std::string_view SignatureVerdictText(SignatureVerdict verdict);

// Checks files against minisign signatures made with one key, as `minisign -V` does: the key id,
// the signature over the file (prehashed with BLAKE2b-512 for "ED", the file itself for "Ed"),
// then the global signature over the signature and the trusted comment. The cryptography is
// libsodium's.
class MinisignVerifier {
public:
    explicit MinisignVerifier(const MinisignPublicKey& key) : key_(key) {}

    // `message` is the whole file; `signatureFile` the text of its .minisig.
    SignatureVerdict Verify(std::string_view message, std::string_view signatureFile) const;
    SignatureVerdict Verify(std::string_view message, const MinisignSignature& signature) const;

private:
    MinisignPublicKey key_;
};

}  // namespace feedcaster
