#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/minisign/MinisignPublicKey.h"

namespace feedcaster {

// A minisign signature file, as `minisign -S` writes it: four lines,
//   untrusted comment: <any text>
//   base64 of the algorithm ("ED" or "Ed"), the signing key's id and the Ed25519 signature
//   trusted comment: <text>
//   base64 of the global signature: Ed25519 over the signature's 64 bytes and the trusted text
// Lines end with LF or CR LF; empty lines may follow. The untrusted comment is signed by nothing
// and is not kept.
struct MinisignSignature {
    // "ED", minisign's default: the signature is over the BLAKE2b-512 hash of the file. "Ed", the
    // legacy form (`minisign -l`): over the file itself.
    bool prehashed = false;
    MinisignKeyId keyId{};
    std::array<uint8_t, 64> signature{};
    // The text after "trusted comment: ".
    std::string trustedComment;
    std::array<uint8_t, 64> globalSignature{};

    // Nothing when `fileText` is not such a file: a line missing or cut short, a prefix missing,
    // base64 that is not exactly the right number of bytes, another algorithm.
    static std::optional<MinisignSignature> Parse(std::string_view fileText);
};

}  // namespace feedcaster
