/*
 * Finds tag-value elements by exact substring search and reads decimal numbers from text.
 * FindElement builds the "<tag>" and "</tag>" strings, finds the opening tag from a start index
 * and then the first closing tag after it. ExtractTagValue searches from the start of the text and
 * trims the trailing white space from the value. NextTaggedElement instead searches from a
 * caller-held cursor and moves it past the element, so repeated calls walk the elements in order.
 * ParseDecimal stands apart and clamps its result to the 32-bit range.
 */
#include "store/TagScan.h"

#include <limits>
#include <string>

namespace feedcaster {

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The content of the element whose opening tag is the first at or after `from`, and the index
// just past its closing tag.
struct Element {
    std::string_view content;
    size_t end;
};

std::optional<Element> FindElement(std::string_view text, std::string_view tag, size_t from) {
    // Tag names are short enough for the strings' small-buffer storage: no allocation here.
    std::string opening;
    opening.reserve(tag.size() + 2);
    opening.append("<").append(tag).append(">");
    std::string closing;
    closing.reserve(tag.size() + 3);
    closing.append("</").append(tag).append(">");

    const size_t start = text.find(opening, from);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t valueStart = start + opening.size();
    // The first closing tag after the opening one ends the element, so a nested element of the
    // same name is cut short. For "<a>x</a>" with tag "a": start 0, valueStart 3, close 4, content
    // "x", end 8.
    const size_t close = text.find(closing, valueStart);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    return Element{text.substr(valueStart, close - valueStart), close + closing.size()};
}

}  // namespace

std::string_view TrimTrailingWhiteSpace(std::string_view value) {
    size_t size = value.size();
    while (size > 0 && IsWhiteSpace(value[size - 1])) {
        --size;
    }
    return value.substr(0, size);
}

std::optional<std::string_view> ExtractTagValue(std::string_view text, std::string_view tag) {
    const auto element = FindElement(text, tag, 0);
    if (!element) {
        return std::nullopt;
    }
    return TrimTrailingWhiteSpace(element->content);
}

std::optional<std::string_view> NextTaggedElement(std::string_view text, std::string_view tag,
                                                  size_t& position) {
    // A cursor at the very end still searches and finds nothing; one beyond the end returns at
    // once.
    if (position > text.size()) {
        return std::nullopt;
    }
    const auto element = FindElement(text, tag, position);
    if (!element) {
        return std::nullopt;
    }
    position = element->end;
    return element->content;
}

int32_t ParseDecimal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // kLimit is 2^31, so "-2147483648" comes out exact rather than clamped.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once the magnitude passes kLimit, further digits are still consumed but no longer added,
        // so the int64 cannot overflow. "99999999999" stops growing at 9999999999, then saturates
        // to INT32_MAX.
        if (magnitude <= kLimit) {
            magnitude = magnitude * 10 + (text[i] - '0');
        }
    }
    // A sign with no digits gives 0.
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace feedcaster
