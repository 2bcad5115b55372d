#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "pages/layout/DialogBaseUnits.h"
#include "pages/layout/PixelRect.h"

namespace feedcaster {

// The directory list's columns from left to right, in the order of DirectoryColumn (check box,
// name, description, page rank, submitted), with the widths they start with at the reference
// units. The description's follows the page: it takes what the other columns and the list's
// frame leave (DirectoryPageLayout::descriptionColumnWidth); its value here holds only until the
// first layout.
inline constexpr std::array<int, 5> kDirectoryColumnWidths = {25, 150, 235, 75, 75};
inline constexpr size_t kDescriptionColumn = 2;
// What the list's border and vertical scroll bar take of its width.
inline constexpr int kDirectoryListFrameWidth = 21;
// The narrowest the description column gets, at the reference units.
inline constexpr int kMinimumDescriptionColumnWidth = 100;

using DirectoryColumnWidths = std::array<int, 5>;

// The directory selection page's pixel layout, a pure function of the page's size and the base
// units of its font. The literals are pixels at the reference units; other units scale them.
struct DirectoryPageLayout {
    PixelRect reportBox;
    std::array<PixelRect, 4> counts;  // total, new, submitted, checked
    PixelRect selectBox;
    PixelRect selectAll;
    PixelRect unselectAll;
    PixelRect selectByRank;
    PixelRect threshold;
    PixelRect previous;
    PixelRect submit;
    PixelRect list;
    // The columns' starting widths for the units, the description's the rest of the list.
    DirectoryColumnWidths columnWidths{};
    // The "Description" column takes what the other columns and the list's frame leave.
    int descriptionColumnWidth = 0;
};
DirectoryPageLayout LayoutDirectoryPage(int width, int height,
                                        DialogBaseUnits units = kReferenceBaseUnits);

// The smallest size at which the page holds all its controls and the list its columns; in a
// smaller place the page scrolls.
PixelSize DirectoryPageMinimumSize(DialogBaseUnits units = kReferenceBaseUnits);

// The columns' widths in a list `listWidth` pixels wide (frame included) after the user has set
// the width of column `resized` (none: the list changed size): the description column takes
// whatever the others and the frame leave, so that the last column always ends inside the list.
// When that would leave the description narrower than its minimum, the resized column gives the
// difference back, then every column wider than its start, left to right, down to its start.
DirectoryColumnWidths FitDirectoryColumns(int listWidth, DirectoryColumnWidths widths,
                                          std::optional<size_t> resized,
                                          DialogBaseUnits units = kReferenceBaseUnits);

// The width of the filled part of a page-rank bar inside an inner width: rank × width / 10,
// rounded down, kept within 0 and the inner width.
int PageRankBarWidth(int32_t pageRank, int innerWidth);

}  // namespace feedcaster
