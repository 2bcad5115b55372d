#include "pages/layout/PageLayouts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <utility>

namespace feedcaster {

void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

// The feed information page's width in pixels: 524 dialog units.
constexpr int kFeedPageWidth = 786;

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST(LayoutMainWindow, PlacesHeaderButtonsAndPagesForAThousandPixelWideWindow) {
    const MainWindowLayout layout = LayoutMainWindow(1000, 600, kFeedPageWidth);
    EXPECT_EQ(layout.helpButton, (PixelRect{788, 25, 60, 23}));
    EXPECT_EQ(layout.supportButton, (PixelRect{851, 25, 60, 23}));
    EXPECT_EQ(layout.versionButton, (PixelRect{914, 25, 60, 23}));
    EXPECT_EQ(layout.feedInfoPage, (PixelRect{107, 50, kFeedPageWidth, 550}));
    EXPECT_EQ(layout.directoryPage, (PixelRect{0, 55, 1000, 545}));
    EXPECT_EQ(layout.submissionPage, (PixelRect{0, 50, 1000, 550}));
    EXPECT_EQ(layout.headerBand, (PixelRect{0, 0, 1000, 50}));
    EXPECT_EQ(layout.headerImage, (PixelRect{150, 0, 150, 50}));
    EXPECT_EQ(layout.logo, (PixelRect{0, 0, 143, 50}));
}

TEST(LayoutMainWindow, FeedPageStaysCentredAndDirectoryPageFivePixelsLower) {
    struct Case {
        int width;
        int height;
        int feedPageX;
    };
    const Case cases[] = {
        {800, 400, 7}, {1001, 600, 107}, {1600, 1200, 407}, {700, 500, -43}, {785, 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const MainWindowLayout layout = LayoutMainWindow(c.width, c.height, kFeedPageWidth);
        EXPECT_EQ(layout.feedInfoPage, (PixelRect{c.feedPageX, 50, kFeedPageWidth, c.height - 50}));
        const int rightMargin = c.width - (layout.feedInfoPage.x + layout.feedInfoPage.width);
        EXPECT_LE(std::abs(rightMargin - layout.feedInfoPage.x), 1);
        EXPECT_EQ(layout.directoryPage.y, layout.submissionPage.y + 5);
        EXPECT_EQ(layout.directoryPage.height, layout.submissionPage.height - 5);
        EXPECT_EQ(layout.versionButton.x + layout.versionButton.width, c.width - 26);
    }
}

TEST(LayoutMainWindow, PagesNeverGetANegativeHeight) {
    const MainWindowLayout layout = LayoutMainWindow(300, 52, kFeedPageWidth);
    EXPECT_EQ(layout.feedInfoPage.height, 2);
    EXPECT_EQ(layout.submissionPage.height, 2);
    EXPECT_EQ(layout.directoryPage.height, 0);
}

TEST(DialogUnitsToPixels, ScalesAcrossBySixQuartersAndDownByThirteenEighthsRoundingDown) {
    struct Case {
        PixelRect dialogUnits;
        PixelRect pixels;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{4, 8, 4, 8}, {6, 13, 6, 13}},
        {{3, 5, 7, 9}, {4, 8, 10, 14}},
        {{1, 1, 1, 1}, {1, 1, 1, 1}},
        {{524, 301, 524, 301}, {786, 489, 786, 489}},
        {{-1, -1, 2, 2}, {-2, -2, 3, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DialogUnitsToPixels(c.dialogUnits), c.pixels);
    }
}

TEST(LayoutFeedInfoPage, PlacesTheControlsAtTheirDialogUnitPositions) {
    const FeedInfoPageLayout layout = LayoutFeedInfoPage();
    EXPECT_EQ(layout.page, (PixelRect{0, 0, 786, 489}));
    EXPECT_EQ(layout.infoBox, (PixelRect{15, 11, 757, 346}));
    EXPECT_EQ(layout.tipsBox, (PixelRect{15, 368, 591, 108}));
    // The feed URL box is one line high, not the height of its drop-down.
    EXPECT_EQ(layout.feedUrl, (PixelRect{30, 53, 486, 22}));
    EXPECT_EQ(layout.feedUrlLabel, (PixelRect{30, 37, 486, 13}));
    EXPECT_EQ(layout.emailAddress, (PixelRect{405, 99, 348, 22}));
    EXPECT_EQ(layout.feedTags, (PixelRect{30, 201, 721, 24}));
    EXPECT_EQ(layout.feedDescription, (PixelRect{30, 255, 723, 86}));
    EXPECT_EQ(layout.validate, (PixelRect{529, 53, 75, 22}));
    EXPECT_EQ(layout.remove, (PixelRect{622, 53, 75, 22}));
    EXPECT_EQ(layout.next, (PixelRect{652, 403, 91, 34}));
    EXPECT_EQ(layout.tips[0], (PixelRect{30, 388, 570, 13}));
    EXPECT_EQ(layout.tips[4], (PixelRect{39, 453, 570, 13}));
}

TEST(LayoutFeedInfoPage, LabelsSitJustAboveTheirFieldsInsideTheInformationBox) {
    const FeedInfoPageLayout layout = LayoutFeedInfoPage();
    const std::pair<PixelRect, PixelRect> fieldAndLabel[] = {
        {layout.feedUrl, layout.feedUrlLabel},
        {layout.authorName, layout.authorNameLabel},
        {layout.emailAddress, layout.emailAddressLabel},
        {layout.feedTitle, layout.feedTitleLabel},
        {layout.websiteUrl, layout.websiteUrlLabel},
        {layout.feedTags, layout.feedTagsLabel},
        {layout.feedDescription, layout.feedDescriptionLabel},
    };
    for (const auto& [field, label] : fieldAndLabel) {
        SCOPED_TRACE(::testing::PrintToString(field));
        EXPECT_EQ(label.x, field.x);
        EXPECT_EQ(label.width, field.width);
        EXPECT_EQ(label.height, 13);
        EXPECT_LE(label.y + label.height, field.y);
        EXPECT_GE(label.y + label.height, field.y - 4);
        EXPECT_TRUE(Contains(layout.infoBox, field));
        EXPECT_TRUE(Contains(layout.infoBox, label));
    }
    EXPECT_TRUE(Contains(layout.infoBox, layout.validate));
    EXPECT_TRUE(Contains(layout.infoBox, layout.remove));
    for (size_t i = 1; i < layout.tips.size(); ++i) {
        EXPECT_GE(layout.tips[i].y, layout.tips[i - 1].y + layout.tips[i - 1].height);
    }
}

}  // namespace
}  // namespace feedcaster
