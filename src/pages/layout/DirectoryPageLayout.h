#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pages/layout/PixelRect.h"

namespace feedcaster {

// The directory list's columns from left to right, in the order of DirectoryColumn (check box,
// name, description, page rank, submitted), with the widths they start with. The description's
// follows the page: it takes what the other columns and the list's frame leave
// (DirectoryPageLayout::descriptionColumnWidth); its value here holds only until the first layout.
inline constexpr std::array<int, 5> kDirectoryColumnWidths = {25, 150, 235, 75, 70};
inline constexpr size_t kDescriptionColumn = 2;
// What the list's border and vertical scroll bar take of its width.
inline constexpr int kDirectoryListFrameWidth = 21;

// The directory selection page's pixel layout, a pure function of the page's size.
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
    // The "Description" column takes what the other columns and the list's frame leave.
    int descriptionColumnWidth = 0;
};
DirectoryPageLayout LayoutDirectoryPage(int width, int height);

// The width of the filled part of a page-rank bar inside an inner width: rank × width / 10,
// rounded down, kept within 0 and the inner width.
int PageRankBarWidth(int32_t pageRank, int innerWidth);

}  // namespace feedcaster
