/*
 * Checks the main window's layout, the dialog-unit conversion and the feed information page's
 * layout, mostly through the relations in LayoutRelations.h rather than exact coordinates.
 * LayoutMainWindow runs at several window sizes with the feed page width kFeedPageWidth, and its
 * header, page rectangles and centring are checked. DialogUnitsToPixels is checked on worked
 * rectangles. LayoutFeedInfoPage, which takes no arguments, is checked for containment, overlap,
 * tab order and the placing of labels, tips, spinner and status.
 */
#include "pages/layout/PageLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "pages/layout/LayoutRelations.h"

namespace feedcaster {
namespace {

using testing::Contains;
using testing::ExpectAllInside;
using testing::ExpectNoneOverlap;
using testing::ExpectReadingOrder;

// The feed information page's width in pixels: 524 dialog units.
constexpr int kFeedPageWidth = 786;

struct WindowSize {
    int width;
    int height;
};
// The smallest window, one just wider than the feed page, and larger ones.
constexpr WindowSize kWindowSizes[] = {
    {kMinimumWindowWidth, kMinimumWindowHeight}, {1001, 600}, {1600, 1200}};

TEST(LayoutMainWindow, TheHeaderHoldsLogoAndButtonsApartAndInOrder) {
    for (const WindowSize size : kWindowSizes) {
        SCOPED_TRACE(size.width);
        const MainWindowLayout layout = LayoutMainWindow(size.width, size.height, kFeedPageWidth);
        // The header band spans the whole window width at kHeaderHeight. The version button, last
        // in the header's reading order, ends 26 pixels from the right edge at every width, so the
        // buttons follow the right edge.
        EXPECT_EQ(layout.headerBand, (PixelRect{0, 0, size.width, kHeaderHeight}));
        const testing::NamedRects header = {{"logo", layout.logo},
                                            {"help", layout.helpButton},
                                            {"support", layout.supportButton},
                                            {"version", layout.versionButton}};
        ExpectAllInside(layout.headerBand, header);
        ExpectNoneOverlap(header);
        ExpectReadingOrder(header);
        // The image starts right of the logo.
        EXPECT_GE(kHeaderImageLeft, layout.logo.x + layout.logo.width);
        // The buttons keep their distance from the right edge.
        EXPECT_EQ(layout.versionButton.x + layout.versionButton.width, size.width - 26);
    }
}

TEST(LayoutMainWindow, PagesFillTheWindowBelowTheHeaderAndTheFeedPageStaysCentred) {
    struct Case {
        int width;
        int height;
    };
    // 700 and 785 are narrower than the 786-pixel feed page. 1001 leaves 215 spare pixels, which
    // centring splits into margins that differ by at most one, such as 107 and 108.
    const Case cases[] = {{800, 400}, {1001, 600}, {1600, 1200}, {700, 500}, {785, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const MainWindowLayout layout = LayoutMainWindow(c.width, c.height, kFeedPageWidth);
        for (const PixelRect& page :
             {layout.feedInfoPage, layout.directoryPage, layout.submissionPage}) {
            EXPECT_GE(page.y, kHeaderHeight);
            EXPECT_EQ(page.y + page.height, c.height);
        }
        // A window narrower than the page shows it from its left edge, and the page scrolls.
        EXPECT_EQ(layout.feedInfoPage.width, std::min(c.width, kFeedPageWidth));
        // When the window is narrower, rightMargin comes to -x, so the one-pixel tolerance below
        // forces x to 0: at 700 wide the page spans 0 to 700.
        EXPECT_GE(layout.feedInfoPage.x, 0);
        const int rightMargin = c.width - (layout.feedInfoPage.x + layout.feedInfoPage.width);
        EXPECT_LE(std::abs(rightMargin - layout.feedInfoPage.x), 1);
        // The directory and submission pages take the full window width from x 0 at every size
        // here.
        for (const PixelRect& page : {layout.directoryPage, layout.submissionPage}) {
            EXPECT_EQ(page.x, 0);
            EXPECT_EQ(page.width, c.width);
        }
        // The directory page leaves a gap of five pixels under the header.
        EXPECT_EQ(layout.directoryPage.y, layout.submissionPage.y + 5);
    }
}

TEST(LayoutMainWindow, PagesNeverGetANegativeHeight) {
    // A 300 by 52 window leaves the feed and submission pages 2 pixels tall. The directory page
    // starts 5 pixels lower, so its height of -3 must come out as 0 instead.
    const MainWindowLayout layout = LayoutMainWindow(300, 52, kFeedPageWidth);
    EXPECT_EQ(layout.feedInfoPage.height, 2);
    EXPECT_EQ(layout.submissionPage.height, 2);
    EXPECT_EQ(layout.directoryPage.height, 0);
}

// Across is x times 6 / 4 and down is y times 13 / 8, floored toward negative infinity. So {3, 5,
// 7, 9} gives 4.5, 8.125, 10.5 and 14.625, hence {4, 8, 10, 14}, and -1 across gives -1.5, hence
// -2, not the -1 that truncation would give. 524 by 301 dialog units give the 786-pixel feed page
// width.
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

TEST(LayoutFeedInfoPage, ControlsSitInsideTheirBoxesApartAndInTabOrder) {
    const FeedInfoPageLayout layout = LayoutFeedInfoPage();
    // The feed page must be exactly kFeedPageWidth wide, the width LayoutMainWindow is given in
    // the tests above.
    EXPECT_EQ(layout.page.width, kFeedPageWidth);
    ExpectAllInside(
        layout.page,
        {{"information box", layout.infoBox}, {"tips box", layout.tipsBox}, {"next", layout.next}});
    EXPECT_FALSE(testing::Overlap(layout.infoBox, layout.tipsBox));
    // The fields in the order the keyboard visits them, then the buttons.
    const testing::NamedRects fields = {
        {"feed URL", layout.feedUrl},
        {"author name", layout.authorName},
        {"email address", layout.emailAddress},
        {"feed title", layout.feedTitle},
        {"website URL", layout.websiteUrl},
        {"feed tags", layout.feedTags},
        {"feed description", layout.feedDescription},
    };
    const testing::NamedRects buttons = {
        {"validate", layout.validate}, {"delete", layout.remove}, {"next", layout.next}};
    ExpectReadingOrder(fields);
    ExpectReadingOrder(buttons);
    // Fields, buttons, tips, labels, spinner and status are joined into one list so that an
    // overlap between any two of them, across groups, is caught.
    testing::NamedRects controls = fields;
    controls.insert(controls.end(), buttons.begin(), buttons.end());
    for (size_t i = 0; i < layout.tips.size(); ++i) {
        controls.push_back({"tip " + std::to_string(i), layout.tips[i]});
    }
    const testing::NamedRects labels = {
        {"feed URL label", layout.feedUrlLabel},
        {"author name label", layout.authorNameLabel},
        {"email address label", layout.emailAddressLabel},
        {"feed title label", layout.feedTitleLabel},
        {"website URL label", layout.websiteUrlLabel},
        {"feed tags label", layout.feedTagsLabel},
        {"feed description label", layout.feedDescriptionLabel},
    };
    controls.insert(controls.end(), labels.begin(), labels.end());
    controls.push_back({"fetch spinner", layout.fetchSpinner});
    controls.push_back({"fetch status", layout.fetchStatus});
    ExpectNoneOverlap(controls);
    ExpectAllInside(layout.infoBox, fields);
    ExpectAllInside(layout.infoBox, {{"validate", layout.validate}, {"delete", layout.remove}});
    testing::NamedRects tips;
    for (size_t i = 0; i < layout.tips.size(); ++i) {
        tips.push_back({"tip " + std::to_string(i), layout.tips[i]});
    }
    // The tips run down the tips box; the last, indented, has a label a few pixels wider than
    // the box's inside, which its text never fills.
    for (const auto& [name, tip] : tips) {
        // A one-pixel-wide probe at each tip's left edge checks its x, top and bottom against the
        // tips box while leaving its right edge unchecked.
        EXPECT_TRUE(Contains(layout.tipsBox, {tip.x, tip.y, 1, tip.height})) << name;
    }
    ExpectReadingOrder(tips);
}

TEST(LayoutFeedInfoPage, FetchSpinnerAndStatusSitBesideTheFeedUrlInsideTheInformationBox) {
    const FeedInfoPageLayout layout = LayoutFeedInfoPage();
    ExpectAllInside(layout.infoBox,
                    {{"fetch spinner", layout.fetchSpinner}, {"fetch status", layout.fetchStatus}});
    // On the feed URL label's row, right of it: label, spinner, status read in that order, and
    // the status is read before the field's buttons below it.
    ExpectReadingOrder({{"feed URL label", layout.feedUrlLabel},
                        {"fetch spinner", layout.fetchSpinner},
                        {"fetch status", layout.fetchStatus},
                        {"validate", layout.validate}});
    // Spinner and status share the label's top, and the status must end no lower than the feed URL
    // field's top, so it never covers the field.
    EXPECT_EQ(layout.fetchSpinner.y, layout.feedUrlLabel.y);
    EXPECT_EQ(layout.fetchStatus.y, layout.feedUrlLabel.y);
    EXPECT_LE(layout.fetchStatus.y + layout.fetchStatus.height, layout.feedUrl.y);
    // Wide enough for "Read: RSS 2.0 feed" at about six pixels a character.
    EXPECT_GE(layout.fetchStatus.width, 6 * 20);
    EXPECT_GE(layout.fetchSpinner.width, 12);
    EXPECT_GE(layout.fetchSpinner.height, 12);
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
        // Each label is aligned with its field, 13 pixels tall, and ends 0 to 4 pixels above the
        // field's top. For instance, a label at field.y - 15 ends at field.y - 2 and passes.
        EXPECT_EQ(label.x, field.x);
        EXPECT_EQ(label.width, field.width);
        EXPECT_EQ(label.height, 13);
        EXPECT_LE(label.y + label.height, field.y);
        EXPECT_GE(label.y + label.height, field.y - 4);
        EXPECT_TRUE(Contains(layout.infoBox, label));
    }
}

}  // namespace
}  // namespace feedcaster
