#pragma once

#include <string>
#include <string_view>

namespace feedcaster::testing {

// The directory list's case-insensitive order worked out the plain way: a copy of the text with
// the letters A to Z made a to z, compared as std::string compares (bytewise, unsigned, a prefix
// first). The list's own sort must agree with it; tests and the benchmark's baseline use it.
inline std::string AsciiLowerCaseCopy(std::string_view text) {
    std::string folded(text);
    for (char& byte : folded) {
        if (byte >= 'A' && byte <= 'Z') {
            byte = static_cast<char>(byte - 'A' + 'a');
        }
    }
    return folded;
}

}  // namespace feedcaster::testing
