#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace feedcaster {

// The elements of a directory database item, in the order the loader reads them.
enum ItemField : size_t {
    kDirName,
    kSubmitUrl,
    kDescription,
    kPr,
    kFeedTag,
    kEmailTag,
    kAuthorTag,
    kTitleTag,
    kUrlTag,
    kDescTag,
    kKeywordTag,
    kKeywordNum,
    kAddDate,
    kFieldCount
};

// The value of each element of one item, as ExtractTagValue gives it; nothing for a missing one.
using ItemFieldValues = std::array<std::optional<std::string_view>, kFieldCount>;

// Calls `onItem` for each complete "<item>" element of a database text, in order, with its
// element values and how far into the text the scan has come (to within 64 bytes). The text ends
// at its first zero byte; an item without its closing tag ends the scan. Every "<" of the text is
// looked at once, instead of one search per element and item.
void ScanItems(std::string_view text,
               const std::function<void(const ItemFieldValues& values, size_t offset)>& onItem);

}  // namespace feedcaster
