#include "pages/layout/DirectoryPageLayout.h"

#include <algorithm>
#include <numeric>

namespace feedcaster {

// Everything but the list keeps a fixed distance from the page's right edge; the list takes the
// rest of the page, less a margin of 7 pixels on the left and the top and 13 at the bottom.
DirectoryPageLayout LayoutDirectoryPage(int width, int height) {
    DirectoryPageLayout layout;
    layout.reportBox = {width - 198, 2, 190, 140};
    int top = 28;
    for (PixelRect& count : layout.counts) {
        count = {width - 180, top, 150, 13};
        top += 26;
    }
    layout.selectBox = {width - 198, 154, 190, 135};
    layout.selectAll = {width - 190, 187, 180, 16};
    layout.unselectAll = {width - 190, 220, 180, 16};
    layout.selectByRank = {width - 190, 253, 92, 16};
    layout.threshold = {width - 96, 249, 57, 19};
    layout.previous = {width - 153, 335, 100, 33};
    layout.submit = {width - 153, 400, 100, 33};
    layout.list = {7, 7, width - 217, height - 20};
    const int otherColumns =
        std::accumulate(kDirectoryColumnWidths.begin(), kDirectoryColumnWidths.end(), 0) -
        kDirectoryColumnWidths[kDescriptionColumn];
    layout.descriptionColumnWidth = layout.list.width - otherColumns - kDirectoryListFrameWidth;
    return layout;
}

int PageRankBarWidth(int32_t pageRank, int innerWidth) {
    if (innerWidth <= 0) {
        return 0;
    }
    const int64_t filled = int64_t{pageRank} * innerWidth / 10;
    return static_cast<int>(std::clamp<int64_t>(filled, 0, innerWidth));
}

}  // namespace feedcaster
