/*
 * Checks the directory page layout that LayoutDirectoryPage computes from a page size, using the
 * containment, overlap and reading-order relations from LayoutRelations.h rather than exact
 * coordinates. It tests the controls at several page sizes, how spare width reaches the
 * description column, which parts grow, the page in the smallest main window, and the page-rank
 * bar width at and beyond its ends.
 */
#include "pages/layout/DirectoryPageLayout.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "pages/layout/LayoutRelations.h"
#include "pages/layout/PageLayouts.h"

namespace feedcaster {
namespace {

using testing::ExpectAllInside;
using testing::ExpectNoneOverlap;
using testing::ExpectReadingOrder;

struct PageSize {
    int width;
    int height;
};
// The page in a window of the smallest width, and larger ones. The right-hand column of controls
// needs 433 pixels down; see MinimumWindowSize below for what a smaller page does.
constexpr PageSize kPageSizes[] = {{kMinimumWindowWidth, 440}, {1000, 600}, {1600, 1145}};

// Returns the controls in tab order. The first four are the selection box's controls, which the
// test below slices off with begin() + 4, so reordering them breaks both the containment check and
// the reading-order check.
testing::NamedRects Controls(const DirectoryPageLayout& layout) {
    testing::NamedRects controls = {
        {"select all", layout.selectAll},        {"unselect all", layout.unselectAll},
        {"select by rank", layout.selectByRank}, {"threshold", layout.threshold},
        {"previous", layout.previous},           {"submit", layout.submit}};
    return controls;
}

TEST(DirectoryPageLayout, ControlsSitInsideThePageApartAndInTabOrder) {
    for (const PageSize size : kPageSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const DirectoryPageLayout layout = LayoutDirectoryPage(size.width, size.height);
        const PixelRect page{0, 0, size.width, size.height};
        const testing::NamedRects controls = Controls(layout);
        testing::NamedRects all = {{"list", layout.list},
                                   {"report box", layout.reportBox},
                                   {"select box", layout.selectBox}};
        all.insert(all.end(), controls.begin(), controls.end());
        ExpectAllInside(page, all);
        // The boxes hold their controls; nothing overlaps the list or another box.
        ExpectNoneOverlap({{"list", layout.list},
                           {"report box", layout.reportBox},
                           {"select box", layout.selectBox},
                           {"previous", layout.previous},
                           {"submit", layout.submit}});
        // Only select all, unselect all, select by rank and threshold lie in the selection box;
        // previous and submit are kept out of it by the overlap check above.
        ExpectAllInside(layout.selectBox, {controls.begin(), controls.begin() + 4});
        ExpectNoneOverlap(controls);
        ExpectReadingOrder(controls);
        testing::NamedRects counts;
        // Counts are named by index so a failure shows which one strays; they must also read in
        // index order inside the report box.
        for (size_t i = 0; i < layout.counts.size(); ++i) {
            counts.push_back({"count " + std::to_string(i), layout.counts[i]});
        }
        ExpectAllInside(layout.reportBox, counts);
        ExpectNoneOverlap(counts);
        ExpectReadingOrder(counts);
    }
}

TEST(DirectoryPageLayout, TheDescriptionColumnTakesWhatTheListLeaves) {
    // The fixed columns are all listed widths but the description's, which the layout replaces
    // with descriptionColumnWidth; the list's width must equal those columns plus that width plus
    // kDirectoryListFrameWidth exactly, so no pixel is lost or left over.
    const int otherColumns =
        std::accumulate(kDirectoryColumnWidths.begin(), kDirectoryColumnWidths.end(), 0) -
        kDirectoryColumnWidths[kDescriptionColumn];
    for (const PageSize size : kPageSizes) {
        const DirectoryPageLayout layout = LayoutDirectoryPage(size.width, size.height);
        EXPECT_EQ(otherColumns + layout.descriptionColumnWidth + kDirectoryListFrameWidth,
                  layout.list.width)
            << size.width;
    }
}

TEST(DirectoryPageLayout, OnlyTheListAndTheDescriptionColumnGrow) {
    // Both sizes grow by 500 each way, so the list and description column grow by 500 and submit
    // moves 500 right but keeps its y, while the report box keeps its width: submit follows the
    // right edge, not the bottom.
    const DirectoryPageLayout small = LayoutDirectoryPage(800, 400);
    const DirectoryPageLayout large = LayoutDirectoryPage(1300, 900);

    EXPECT_EQ(large.list.width - small.list.width, 500);
    EXPECT_EQ(large.list.height - small.list.height, 500);
    EXPECT_EQ(large.descriptionColumnWidth - small.descriptionColumnWidth, 500);
    EXPECT_EQ(large.submit.x - small.submit.x, 500);
    EXPECT_EQ(large.submit.y, small.submit.y);
    EXPECT_EQ(large.reportBox.width, small.reportBox.width);
}

TEST(DirectoryPageLayout, MinimumWindowSize) {
    // The page in the smallest window: the list and its description column keep a size, and the
    // list keeps its bottom margin. (The buttons below the selection box then reach past the
    // page's bottom, as they always have.)
    const MainWindowLayout window =
        LayoutMainWindow(kMinimumWindowWidth, kMinimumWindowHeight, 786);
    // LayoutMainWindow with the feed page width of 786 gives the directory page its size in the
    // smallest window; only the list, its column and the two boxes are checked, not the buttons.
    const DirectoryPageLayout layout =
        LayoutDirectoryPage(window.directoryPage.width, window.directoryPage.height);
    EXPECT_GT(layout.descriptionColumnWidth, 0);
    EXPECT_GT(layout.list.height, 0);
    EXPECT_LT(layout.list.y + layout.list.height, window.directoryPage.height);
    ExpectAllInside({0, 0, window.directoryPage.width, window.directoryPage.height},
                    {{"report box", layout.reportBox}, {"select box", layout.selectBox}});
}

// ---- Page-rank bars ----

TEST(PageRankBar, WidthIsTheRankInTenthsRoundedDownAndKeptInTheCell) {
    struct Case {
        int32_t rank;
        int innerWidth;
        int expected;
    };
    // Expected widths are rank times innerWidth over ten, rounded down and kept between 0 and
    // innerWidth: 7 in 33 gives 231 / 10 = 23, 1 in 9 gives 0, rank 11 gives the full 40, and a
    // negative rank or width gives 0. INT32_MAX, whose product with 40 exceeds 32 bits, must still
    // give 40.
    const std::vector<Case> cases = {
        {0, 40, 0}, {5, 40, 20}, {10, 40, 40}, {-1, 40, 0},         {11, 40, 40},       {7, 33, 23},
        {1, 9, 0},  {3, 0, 0},   {5, -4, 0},   {INT32_MAX, 40, 40}, {INT32_MIN, 40, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.rank) + " in " + std::to_string(test.innerWidth));
        EXPECT_EQ(PageRankBarWidth(test.rank, test.innerWidth), test.expected);
    }
}

}  // namespace
}  // namespace feedcaster
