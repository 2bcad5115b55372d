/*
 * Parses minisign public key lines and prints key ids. Parse trims the white space around the line
 * and base64-decodes the rest. It accepts exactly 42 bytes that begin with "Ed", taking the next 8
 * as keyId and the last 32 as key.
 */
#include "net/minisign/MinisignPublicKey.h"

#include <algorithm>

#include "net/minisign/Sodium.h"

namespace feedcaster {
namespace {

constexpr size_t kAlgorithmSize = 2;

std::string_view TrimmedSpace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    // find_last_not_of cannot fail here, because a character other than white space exists at
    // `first`.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

std::optional<MinisignPublicKey> MinisignPublicKey::Parse(std::string_view line) {
    const auto bytes = DecodeBase64(TrimmedSpace(line));
    MinisignPublicKey parsed;
    if (!bytes || bytes->size() != kAlgorithmSize + parsed.keyId.size() + parsed.key.size() ||
        (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
        return std::nullopt;
    }
    auto next = bytes->begin() + kAlgorithmSize;
    std::copy_n(next, parsed.keyId.size(), parsed.keyId.begin());
    next += static_cast<ptrdiff_t>(parsed.keyId.size());
    std::copy_n(next, parsed.key.size(), parsed.key.begin());
    return parsed;
}

std::string MinisignKeyIdText(const MinisignKeyId& keyId) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string text;
    // Walking the bytes from last to first prints the little-endian number with its most
    // significant digit first.
    for (auto byte = keyId.rbegin(); byte != keyId.rend(); ++byte) {
        text += kHexDigits[*byte >> 4];
        text += kHexDigits[*byte & 0x0F];
    }
    // Like minisign, without leading zeros.
    const size_t firstDigit = std::min(text.find_first_not_of('0'), text.size() - 1);
    // When every digit is zero, find_first_not_of gives npos, and the min with size minus one
    // keeps a single digit.
    return text.substr(firstDigit);
}

}  // namespace feedcaster
