#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace feedcaster {

// The number that names a minisign key pair; each signature carries the number of its key.
using MinisignKeyId = std::array<uint8_t, 8>;

// A minisign public key: the line that `minisign -G` prints (and writes under the untrusted
// comment of its .pub file), the base64 of the algorithm "Ed", the key id and the Ed25519 key.
struct MinisignPublicKey {
    MinisignKeyId keyId{};
    std::array<uint8_t, 32> key{};

    // Nothing unless `line`, white space around it aside, is exactly such a key.
    static std::optional<MinisignPublicKey> Parse(std::string_view line);
};

// The key id as minisign shows it: the number, stored little-endian, in hexadecimal capitals
// without leading zeros, e.g. "600C99D597C05A59" or "EFDD8BA6EF1CA7C".
std::string MinisignKeyIdText(const MinisignKeyId& keyId);

}  // namespace feedcaster
