/*
 * Checks the ASCII-only case helpers: lowering maps just the capitals A to Z and leaves every
 * other byte, UTF-8 sequences included, as it is, and the comparison folds both sides the same way
 * before comparing.
 */
#include "store/AsciiCase.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace feedcaster {
namespace {

TEST(AsciiCase, LowersOnlyAsciiCapitals) {
    // '@' and '[' border 'A' and 'Z', '`' and '{' border 'a' and 'z'; UTF-8 bytes stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"TextArea", "textarea"},
        {"@AZ[`az{", "@az[`az{"},
        {"\xC3\x80\xC3\x89 Mixed", "\xC3\x80\xC3\x89 mixed"},
        {"", ""},
    };
    for (const auto& [text, lowered] : cases) {
        EXPECT_EQ(LowerText(text), lowered) << text;
    }
}

TEST(AsciiCase, EqualsIgnoringCaseFoldsBothSides) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // The last row's two UTF-8 sequences differ in a byte above 0x7F, which is never folded, so
    // they stay unequal.
    const Case cases[] = {
        {"https", "HTTPS", true}, {"HtTpS", "hTtPs", true},
        {"https", "http", false}, {"http", "https", false},
        {"", "", true},           {"@", "`", false},
        {"[", "{", false},        {"\xC3\x80", "\xC3\xA0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace feedcaster
