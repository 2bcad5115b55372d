/*
 * Table-driven checks of the tag scanning helpers, exact-name element lookup and cursor-based
 * iteration over repeated elements, plus trailing white-space trimming, saturating decimal parsing
 * and the CRC-32 name key. Each table row pairs an input with the expected result, and the row is
 * printed on failure.
 */
#include "store/TagScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "store/NameKey.h"

namespace feedcaster {
namespace {

using namespace std::string_view_literals;

// One lookup: the text, the tag name, and the expected value, where `std::nullopt` means no
// complete element is found.
struct ExtractCase {
    std::string_view text;
    std::string_view tag;
    std::optional<std::string_view> value;
};

TEST(ExtractTagValue, FindsTheFirstElementAndTrimsOnlyTrailingWhiteSpace) {
    const ExtractCase cases[] = {
        {"<pr>7</pr>", "pr", "7"},
        {"<a>x</a><a>y</a>", "a", "x"},
        {"<a>  lead and trail \t\r\n\v\f</a>", "a", "  lead and trail"},
        {"<a> \t </a>", "a", ""},
        {"<a></a>", "a", ""},
        {"<a>a &amp; <![CDATA[b]]></a>", "a", "a &amp; <![CDATA[b]]>"},
        // An opening tag inside another element's value is still the first occurrence.
        {"<b><a>inner</a></b><a>outer</a>", "a", "inner"},
        // The value runs to the first closing tag after the opening tag, nested or not.
        {"<a>1<a>2</a>3</a>", "a", "1<a>2"},
        {"<<pr>5</pr>", "pr", "5"},
        // Exact, case-sensitive names: a longer or differently cased name is another element.
        {"<prx>1</prx><pr>2</pr>", "pr", "2"},
        {"<PR>1</PR>", "pr", std::nullopt},
        {"<pr >1</pr>", "pr", std::nullopt},
        // A closing tag before the opening tag does not count.
        {"</a><a>v</a>", "a", "v"},
        {"<a>v</a >", "a", std::nullopt},
        {"<a>unterminated", "a", std::nullopt},
        {"no tags here", "a", std::nullopt},
        {"", "a", std::nullopt},
    };
    // For example, "<a>1<a>2</a>3</a>" yields "1<a>2": the search stops at the first "</a>" after
    // the opening tag and does not balance nesting.
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractTagValue(c.text, c.tag), c.value) << c.text << " / " << c.tag;
    }
}

TEST(ExtractTagValue, ReturnsAViewIntoTheText) {
    const std::string text = "<name>value</name>";
    const auto value = ExtractTagValue(text, "name");
    ASSERT_TRUE(value);
    // Offset 6 is the length of "<name>", so the value is a view into the caller's string, not a
    // copy.
    EXPECT_EQ(value->data(), text.data() + 6);
}

TEST(NextTaggedElement, WalksTheElementsInOrderUntrimmed) {
    const std::string_view text = "junk<item> one </item> <x/> <item>two\n</item><item>three";
    size_t position = 0;
    auto element = NextTaggedElement(text, "item", position);
    ASSERT_TRUE(element);
    EXPECT_EQ(*element, " one ");
    // Adding 7, the length of "</item>", shows the cursor moves just past the closing tag.
    EXPECT_EQ(position, text.find("</item>") + 7);

    element = NextTaggedElement(text, "item", position);
    ASSERT_TRUE(element);
    EXPECT_EQ(*element, "two\n");
    const size_t afterSecond = position;
    // The second closing tag is immediately followed by the third opening tag, so the cursor lands
    // on it.
    EXPECT_EQ(text.substr(afterSecond, 6), "<item>");

    // The third element has no closing tag: nothing is found and the position stays.
    EXPECT_FALSE(NextTaggedElement(text, "item", position));
    // A failed search leaves the cursor unchanged, so the caller can retry after more text
    // arrives.
    EXPECT_EQ(position, afterSecond);
}

TEST(NextTaggedElement, SearchesFromThePositionOnly) {
    const std::string_view text = "<a>1</a><a>2</a>";
    struct Case {
        size_t from;
        std::optional<std::string_view> content;
        size_t positionAfter;
    };
    // Each row gives the starting cursor, the expected content and the cursor afterwards. From 9
    // the search starts inside the second opening tag, so nothing opens at or after it. From 16,
    // which is the text length, and from any point past the end, nothing is found and the cursor
    // is left alone without overflowing.
    const Case cases[] = {
        {0, "1", 8},
        // Inside the first opening tag: the first element no longer opens at or after it.
        {1, "2", 16},
        {8, "2", 16},
        {9, std::nullopt, 9},
        {16, std::nullopt, 16},
        {17, std::nullopt, 17},
        {std::numeric_limits<size_t>::max(), std::nullopt, std::numeric_limits<size_t>::max()},
    };
    for (const auto& c : cases) {
        size_t position = c.from;
        EXPECT_EQ(NextTaggedElement(text, "a", position), c.content) << "from " << c.from;
        EXPECT_EQ(position, c.positionAfter) << "from " << c.from;
    }
}

TEST(TrimTrailingWhiteSpace, RemovesTheSixWhiteSpaceCharactersAtTheEndOnly) {
    // Only space, tab, newline, vertical tab, form feed and carriage return count. A control byte,
    // an embedded zero byte or the byte 0xA0 stops the trimming.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},           {" \t\n\v\f\r", ""}, {"  a b  ", "  a b"}, {"a\r\n", "a"},
        {"a\x01", "a\x01"}, {"a\0 "sv, "a\0"sv}, {"\xA0", "\xA0"},
    };
    for (const auto& [input, trimmed] : cases) {
        EXPECT_EQ(TrimTrailingWhiteSpace(input), trimmed) << '"' << input << '"';
    }
}

TEST(ParseDecimal, ConvertsLikePlainDecimalConversion) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // White space before the number is skipped and at most one sign is read. Digits are taken
    // until the first non-digit, and text without digits gives 0. "0x10" gives 0 because parsing
    // stops at 'x'. Results saturate at the `int32_t` bounds: "4294967297" exceeds 2^32, so a
    // value wrapped modulo 2^32 would come out small, yet here it gives the maximum.
    const std::pair<std::string_view, int32_t> cases[] = {
        {"7", 7},
        {"", 0},
        {"x", 0},
        {" 5abc", 5},
        {"\t\r\n\v\f 42", 42},
        {"007", 7},
        {"+12", 12},
        {"-12", -12},
        {"-", 0},
        {"+", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"3 4", 3},
        {"1.9", 1},
        {"0x10", 0},
        {"12abc", 12},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        {"2147483648", kMax},
        {"-2147483649", kMin},
        {"99999999999999999999999999", kMax},
        {"-99999999999999999999999999", kMin},
        {"4294967297", kMax},
        {"-4294967296", kMin},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseDecimal(text), value) << '"' << text << '"';
    }
}

TEST(NameKey, IsTheStandardCrc32OfTheBytes) {
    // "123456789" maps to the well-known CRC-32 check value, and the empty string maps to 0.
    EXPECT_EQ(NameKey("123456789"), 0xCBF43926u);
    EXPECT_EQ(NameKey(""), 0u);
    EXPECT_EQ(NameKey("a"), 0xE8B7BE43u);
    // Case, white space and embedded zero bytes count.
    EXPECT_NE(NameKey("Feed Directory"), NameKey("feed directory"));
    EXPECT_NE(NameKey("Feed Directory"), NameKey("Feed Directory "));
    EXPECT_NE(NameKey("ab"sv), NameKey("a\0b"sv));
}

}  // namespace
}  // namespace feedcaster
