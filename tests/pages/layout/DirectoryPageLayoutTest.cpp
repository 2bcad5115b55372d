#include <gtest/gtest.h>

#include "pages/layout/DirectoryPageLayout.h"

namespace feedcaster {
namespace {

TEST(DirectoryPageLayout, ControlsKeepTheirPlaceFromTheRightEdge) {
    const DirectoryPageLayout layout = LayoutDirectoryPage(1000, 600);

    EXPECT_EQ(layout.reportBox, (PixelRect{802, 2, 190, 140}));
    EXPECT_EQ(layout.counts[0], (PixelRect{820, 28, 150, 13}));
    EXPECT_EQ(layout.counts[1], (PixelRect{820, 54, 150, 13}));
    EXPECT_EQ(layout.counts[2], (PixelRect{820, 80, 150, 13}));
    EXPECT_EQ(layout.counts[3], (PixelRect{820, 106, 150, 13}));
    EXPECT_EQ(layout.selectBox, (PixelRect{802, 154, 190, 135}));
    EXPECT_EQ(layout.selectAll, (PixelRect{810, 187, 180, 16}));
    EXPECT_EQ(layout.unselectAll, (PixelRect{810, 220, 180, 16}));
    EXPECT_EQ(layout.selectByRank, (PixelRect{810, 253, 92, 16}));
    EXPECT_EQ(layout.threshold, (PixelRect{904, 249, 57, 19}));
    EXPECT_EQ(layout.previous, (PixelRect{847, 335, 100, 33}));
    EXPECT_EQ(layout.submit, (PixelRect{847, 400, 100, 33}));
    EXPECT_EQ(layout.list, (PixelRect{7, 7, 783, 580}));
    EXPECT_EQ(layout.descriptionColumnWidth, 442);
}

TEST(DirectoryPageLayout, OnlyTheListAndTheDescriptionColumnGrow) {
    const DirectoryPageLayout small = LayoutDirectoryPage(800, 400);
    const DirectoryPageLayout large = LayoutDirectoryPage(1300, 900);

    EXPECT_EQ(large.list.width - small.list.width, 500);
    EXPECT_EQ(large.list.height - small.list.height, 500);
    EXPECT_EQ(large.descriptionColumnWidth - small.descriptionColumnWidth, 500);
    EXPECT_EQ(large.submit.x - small.submit.x, 500);
    EXPECT_EQ(large.submit.y, small.submit.y);
    EXPECT_EQ(large.reportBox.width, small.reportBox.width);
}

// ---- Page-rank bars ----

TEST(PageRankBar, WidthIsTheRankInTenthsRoundedDownAndKeptInTheCell) {
    struct Case {
        int32_t rank;
        int innerWidth;
        int expected;
    };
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
