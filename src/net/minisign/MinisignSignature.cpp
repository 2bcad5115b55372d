// The file format is read here by hand (it is four lines); base64 is libsodium's.
#include "net/minisign/MinisignSignature.h"

#include <algorithm>
#include <vector>

#include "net/minisign/Sodium.h"

namespace feedcaster {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// The lines of `text` without their LF or CR LF. A last line without its LF still counts, so a
// file cut inside a line gives that line short.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

}  // namespace

std::optional<MinisignSignature> MinisignSignature::Parse(std::string_view fileText) {
    std::vector<std::string_view> lines = Lines(fileText);
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    if (lines.size() != 4 || !lines[0].starts_with(kUntrustedPrefix) ||
        !lines[2].starts_with(kTrustedPrefix)) {
        return std::nullopt;
    }
    MinisignSignature parsed;
    const auto signatureLine = DecodeBase64(lines[1]);
    if (!signatureLine ||
        signatureLine->size() != 2 + parsed.keyId.size() + parsed.signature.size()) {
        return std::nullopt;
    }
    const uint8_t first = (*signatureLine)[0];
    const uint8_t second = (*signatureLine)[1];
    if (first != 'E' || (second != 'D' && second != 'd')) {
        return std::nullopt;
    }
    parsed.prehashed = second == 'D';
    auto next = signatureLine->begin() + 2;
    std::copy_n(next, parsed.keyId.size(), parsed.keyId.begin());
    next += static_cast<ptrdiff_t>(parsed.keyId.size());
    std::copy_n(next, parsed.signature.size(), parsed.signature.begin());

    const auto global = DecodeBase64(lines[3]);
    if (!global || global->size() != parsed.globalSignature.size()) {
        return std::nullopt;
    }
    std::copy(global->begin(), global->end(), parsed.globalSignature.begin());
    parsed.trustedComment = lines[2].substr(kTrustedPrefix.size());
    return parsed;
}

}  // namespace feedcaster
