#pragma once

#include <array>
#include <cstdint>

#include "pages/layout/PixelRect.h"

namespace feedcaster {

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
    // The "Description" column takes what the fixed columns leave: w - 558.
    int descriptionColumnWidth = 0;
};
DirectoryPageLayout LayoutDirectoryPage(int width, int height);

// The width of the filled part of a page-rank bar inside an inner width: rank × width / 10,
// rounded down, kept within 0 and the inner width.
int PageRankBarWidth(int32_t pageRank, int innerWidth);

}  // namespace feedcaster
