#include "pages/layout/DirectoryPageLayout.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "pages/layout/ReferenceScale.h"

namespace feedcaster {
namespace {

// The list's edges at the reference units: 7 pixels from the page's left and top edges, 220 from
// its right edge (the right-hand column of controls lies there) and 13 from its bottom edge.
constexpr int kListLeft = 7;
constexpr int kListTop = 7;
constexpr int kListRightFromEdge = -220;
constexpr int kListBottomFromEdge = -13;
// Where "Submit", the lowest control, ends, and the margin the page keeps below it.
constexpr int kControlsBottom = 433;
constexpr int kBottomMargin = 7;

DirectoryColumnWidths StartWidths(const ReferenceScale& scale) {
    DirectoryColumnWidths widths{};
    for (size_t i = 0; i < widths.size(); ++i) {
        widths[i] = scale.Across(kDirectoryColumnWidths[i]);
    }
    return widths;
}

int OtherColumns(const DirectoryColumnWidths& widths) {
    return std::accumulate(widths.begin(), widths.end(), 0) - widths[kDescriptionColumn];
}

}  // namespace

// Everything but the list keeps a fixed distance from the page's right edge; the list takes the
// rest of the page, less its margins.
DirectoryPageLayout LayoutDirectoryPage(int width, int height, DialogBaseUnits units) {
    const ReferenceScale scale(units);
    const auto right = [&scale, width](PixelRect reference) {
        return scale.FromRight(width, reference);
    };
    DirectoryPageLayout layout;
    // The boxes are 200 pixels wide: "Select All (Excluding Submitted)" and "Select PR >= " take
    // their whole text's width.
    layout.reportBox = right({-208, 2, 200, 140});
    int top = 28;
    for (PixelRect& count : layout.counts) {
        count = right({-190, top, 150, 13});
        top += 26;
    }
    layout.selectBox = right({-208, 154, 200, 135});
    layout.selectAll = right({-200, 187, 190, 16});
    layout.unselectAll = right({-200, 220, 190, 16});
    layout.selectByRank = right({-200, 253, 102, 16});
    layout.threshold = right({-94, 249, 57, 19});
    layout.previous = right({-158, 335, 100, 33});
    layout.submit = right({-158, 400, 100, 33});
    const int listLeft = scale.Across(kListLeft);
    const int listTop = scale.Down(kListTop);
    layout.list = {listLeft, listTop, width + scale.Across(kListRightFromEdge) - listLeft,
                   height + scale.Down(kListBottomFromEdge) - listTop};
    layout.columnWidths = StartWidths(scale);
    layout.descriptionColumnWidth =
        layout.list.width - OtherColumns(layout.columnWidths) - kDirectoryListFrameWidth;
    layout.columnWidths[kDescriptionColumn] = layout.descriptionColumnWidth;
    return layout;
}

PixelSize DirectoryPageMinimumSize(DialogBaseUnits units) {
    const ReferenceScale scale(units);
    const int listWidth = OtherColumns(StartWidths(scale)) + kDirectoryListFrameWidth +
                          scale.Across(kMinimumDescriptionColumnWidth);
    return {scale.Across(kListLeft) + listWidth - scale.Across(kListRightFromEdge),
            scale.Down(kControlsBottom + kBottomMargin)};
}

DirectoryColumnWidths FitDirectoryColumns(int listWidth, DirectoryColumnWidths widths,
                                          std::optional<size_t> resized, DialogBaseUnits units) {
    const ReferenceScale scale(units);
    const DirectoryColumnWidths start = StartWidths(scale);
    const int room = listWidth - kDirectoryListFrameWidth;
    int shortfall = scale.Across(kMinimumDescriptionColumnWidth) - (room - OtherColumns(widths));
    std::vector<size_t> givers;
    if (resized && *resized < widths.size()) {
        givers.push_back(*resized);
    }
    for (size_t column = 0; column < widths.size(); ++column) {
        givers.push_back(column);
    }
    for (size_t column : givers) {
        if (shortfall <= 0) {
            break;
        }
        if (column == kDescriptionColumn) {
            continue;
        }
        const int given = std::clamp(widths[column] - start[column], 0, shortfall);
        widths[column] -= given;
        shortfall -= given;
    }
    widths[kDescriptionColumn] = std::max(0, room - OtherColumns(widths));
    return widths;
}

int PageRankBarWidth(int32_t pageRank, int innerWidth) {
    if (innerWidth <= 0) {
        return 0;
    }
    const int64_t filled = int64_t{pageRank} * innerWidth / 10;
    return static_cast<int>(std::clamp<int64_t>(filled, 0, innerWidth));
}

}  // namespace feedcaster
