/*
 * Makes data-file text showable as UTF-8. Valid UTF-8 is returned unchanged; otherwise each byte
 * is decoded on its own through the Windows-1252 table, and AppendUtf8 encodes the resulting code
 * point.
 */
#include "model/DisplayText.h"

#include <glib.h>

#include <cstdint>

namespace feedcaster {
namespace {

// Windows-1252's bytes 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Three bytes suffice here, since only bytes and table entries below 0x10000 reach it; byte 0xE9
// becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::string DisplayText(std::string_view text) {
    // One invalid sequence sends the whole text through the byte decoding, including any parts
    // that were valid UTF-8.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return std::string(text);
    }
    std::string decoded;
    decoded.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= 0x80 && byte < 0xA0) {
            // Byte 0x85, for instance, looks up entry 5.
            AppendUtf8(decoded, kHighControls[byte - 0x80]);
        } else {
            AppendUtf8(decoded, byte);
        }
    }
    return decoded;
}

}  // namespace feedcaster
