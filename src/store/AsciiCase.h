#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace feedcaster {

// The program's one case fold, wherever case does not count: the ASCII capitals A to Z become a
// to z and every other byte stays itself, with no locale. Text is UTF-8 here and every word it is
// compared with is ASCII (schemes, host names, tag names, input types, header names, the
// directory list's order); leaving the other bytes alone never splits a multibyte character.

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` with its capitals folded.
inline std::string LowerText(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), AsciiLower);
    return lowered;
}

// Whether `a` and `b` are the same text once folded.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace feedcaster
