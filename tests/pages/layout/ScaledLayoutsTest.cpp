// The pages laid out for the font at 1×, 1.25×, 1.5× and 2× text: at every size each control stays
// inside its page and its box, apart from the others and in its reading order, and a page at its
// smallest size still holds everything.
#include <gtest/gtest.h>

#include <initializer_list>
#include <numeric>
#include <string>

#include "pages/layout/DirectoryPageLayout.h"
#include "pages/layout/LayoutRelations.h"
#include "pages/layout/PageLayouts.h"
#include "pages/layout/SubmissionPageLayout.h"

namespace feedcaster {
namespace {

using testing::Contains;
using testing::ExpectAllInside;
using testing::ExpectNoneOverlap;
using testing::ExpectReadingOrder;
using testing::NamedRects;

struct TextScale {
    const char* name;
    DialogBaseUnits units;
};
// The base units DejaVu Sans Condensed 8 pt measures at each text scaling (BaseUnitsOf's table).
constexpr TextScale kTextScales[] = {
    {"1x", {6, 13}}, {"1.25x", {8, 16}}, {"1.5x", {9, 19}}, {"2x", {12, 25}}};

std::string Trace(const TextScale& scale, int width, int height) {
    return std::string(scale.name) + " " + std::to_string(width) + "x" + std::to_string(height);
}

TEST(ScaledLayouts, TheFeedPageKeepsItsControlsInPlaceAtEveryTextSize) {
    for (const TextScale& scale : kTextScales) {
        SCOPED_TRACE(scale.name);
        const FeedInfoPageLayout layout = LayoutFeedInfoPage(scale.units);
        // The page is 524 × 301 dialog units.
        EXPECT_EQ(layout.page.width, 524 * scale.units.x / 4);
        EXPECT_EQ(layout.page.height, 301 * scale.units.y / 8);
        const NamedRects fields = {
            {"feed URL", layout.feedUrl},           {"author name", layout.authorName},
            {"email", layout.emailAddress},         {"feed title", layout.feedTitle},
            {"website URL", layout.websiteUrl},     {"feed tags", layout.feedTags},
            {"description", layout.feedDescription}};
        const NamedRects buttons = {
            {"validate", layout.validate}, {"delete", layout.remove}, {"next", layout.next}};
        NamedRects tips;
        for (size_t i = 0; i < layout.tips.size(); ++i) {
            tips.push_back({"tip " + std::to_string(i), layout.tips[i]});
        }
        const NamedRects labels = {{"feed URL label", layout.feedUrlLabel},
                                   {"author label", layout.authorNameLabel},
                                   {"email label", layout.emailAddressLabel},
                                   {"title label", layout.feedTitleLabel},
                                   {"website label", layout.websiteUrlLabel},
                                   {"tags label", layout.feedTagsLabel},
                                   {"description label", layout.feedDescriptionLabel}};
        NamedRects all = {{"fetch spinner", layout.fetchSpinner},
                          {"fetch status", layout.fetchStatus}};
        for (const NamedRects* group :
             std::initializer_list<const NamedRects*>{&fields, &buttons, &tips, &labels}) {
            all.insert(all.end(), group->begin(), group->end());
        }
        ExpectAllInside(layout.page, all);
        ExpectAllInside(layout.page, {{"info box", layout.infoBox}, {"tips box", layout.tipsBox}});
        ExpectNoneOverlap(all);
        ExpectAllInside(layout.infoBox, fields);
        ExpectAllInside(layout.infoBox, labels);
        ExpectReadingOrder(fields);
        ExpectReadingOrder(buttons);
        ExpectReadingOrder(tips);
        // The tips lie in their box, clear of "Next".
        for (const auto& [name, tip] : tips) {
            EXPECT_TRUE(Contains(layout.tipsBox, {tip.x, tip.y, 1, tip.height})) << name;
        }
        EXPECT_FALSE(testing::Overlap(layout.tipsBox, layout.next));
        // A label is at least a line of text high.
        EXPECT_GE(layout.feedUrlLabel.height, scale.units.y);
    }
}

NamedRects DirectoryControls(const DirectoryPageLayout& layout) {
    return {{"select all", layout.selectAll},        {"unselect all", layout.unselectAll},
            {"select by rank", layout.selectByRank}, {"threshold", layout.threshold},
            {"previous", layout.previous},           {"submit", layout.submit}};
}

TEST(ScaledLayouts, TheDirectoryPageHoldsEverythingFromItsSmallestSizeUp) {
    for (const TextScale& scale : kTextScales) {
        const PixelSize smallest = DirectoryPageMinimumSize(scale.units);
        for (const PixelSize size : {smallest, PixelSize{smallest.width + 1, smallest.height + 1},
                                     PixelSize{1920, 1150}}) {
            SCOPED_TRACE(Trace(scale, size.width, size.height));
            const DirectoryPageLayout layout =
                LayoutDirectoryPage(size.width, size.height, scale.units);
            const NamedRects controls = DirectoryControls(layout);
            NamedRects all = {{"list", layout.list},
                              {"report box", layout.reportBox},
                              {"select box", layout.selectBox}};
            all.insert(all.end(), controls.begin(), controls.end());
            ExpectAllInside({0, 0, size.width, size.height}, all);
            ExpectNoneOverlap({{"list", layout.list},
                               {"report box", layout.reportBox},
                               {"select box", layout.selectBox},
                               {"previous", layout.previous},
                               {"submit", layout.submit}});
            ExpectAllInside(layout.selectBox, {controls.begin(), controls.begin() + 4});
            ExpectNoneOverlap(controls);
            ExpectReadingOrder(controls);
            NamedRects counts;
            for (size_t i = 0; i < layout.counts.size(); ++i) {
                counts.push_back({"count " + std::to_string(i), layout.counts[i]});
            }
            ExpectAllInside(layout.reportBox, counts);
            ExpectNoneOverlap(counts);
            // The columns fill the list, the description keeping at least its smallest width.
            const DirectoryColumnWidths& widths = layout.columnWidths;
            EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0) + kDirectoryListFrameWidth,
                      layout.list.width);
            EXPECT_EQ(widths[kDescriptionColumn], layout.descriptionColumnWidth);
            EXPECT_GE(layout.descriptionColumnWidth,
                      kMinimumDescriptionColumnWidth * scale.units.x / 6);
            // The other columns grow with the text.
            EXPECT_EQ(widths[4], kDirectoryColumnWidths[4] * scale.units.x / 6);
        }
    }
}

TEST(ScaledLayouts, TheDirectoryPagesSmallestSizeAtTheReferenceFitsTheSmallestWindowsWidth) {
    const PixelSize smallest = DirectoryPageMinimumSize();
    EXPECT_LE(smallest.width, kMinimumWindowWidth);
    // "Submit" ends 433 pixels down; the page keeps a margin below it.
    EXPECT_EQ(smallest.height, 440);
    const DirectoryPageLayout layout = LayoutDirectoryPage(smallest.width, smallest.height);
    EXPECT_EQ(layout.descriptionColumnWidth, kMinimumDescriptionColumnWidth);
}

TEST(ScaledLayouts, TheSubmissionPageHoldsEverythingFromItsSmallestSizeUp) {
    for (const TextScale& scale : kTextScales) {
        const PixelSize smallest = SubmissionPageMinimumSize(scale.units);
        for (const PixelSize size :
             {smallest, PixelSize{smallest.width + 29, smallest.height}, PixelSize{1920, 1150}}) {
            SCOPED_TRACE(Trace(scale, size.width, size.height));
            const SubmissionPageLayout layout =
                LayoutSubmissionPage(size.width, size.height, scale.units);
            const NamedRects controls = {{"directories", layout.directories},
                                         {"rank label", layout.rankLabel},
                                         {"rank bar", layout.rankBar},
                                         {"submitted", layout.submitted},
                                         {"next directory", layout.nextDirectory},
                                         {"back", layout.browserButtons[0]},
                                         {"forward", layout.browserButtons[1]},
                                         {"stop", layout.browserButtons[2]},
                                         {"reload", layout.browserButtons[3]},
                                         {"return", layout.returnButton}};
            NamedRects all = controls;
            all.push_back({"description", layout.description});
            all.push_back({"browser", layout.browser});
            ExpectAllInside({0, 0, size.width, size.height}, all);
            ExpectNoneOverlap(all);
            ExpectReadingOrder(controls);
            ExpectAllInside(layout.directoryBox, {{"directories", layout.directories},
                                                  {"rank label", layout.rankLabel},
                                                  {"rank bar", layout.rankBar},
                                                  {"submitted", layout.submitted},
                                                  {"next", layout.nextDirectory},
                                                  {"description", layout.description}});
            ExpectAllInside(layout.browserBox, {controls.begin() + 5, controls.begin() + 9});
            ExpectNoneOverlap({{"directory box", layout.directoryBox},
                               {"browser box", layout.browserBox},
                               {"return", layout.returnButton},
                               {"browser", layout.browser},
                               {"status bar", layout.statusBar}});
            // "Return" keeps at least its smallest width, the web view a height, and the status
            // bar is a line of text high.
            EXPECT_GE(layout.returnButton.width, 54 * scale.units.x / 6);
            EXPECT_GE(layout.browser.height, 100 * scale.units.y / 13);
            EXPECT_EQ(layout.browser.y + layout.browser.height, layout.statusBar.y);
            EXPECT_EQ(layout.statusBar.y + layout.statusBar.height, size.height);
            EXPECT_GE(layout.statusBar.height, scale.units.y);
        }
    }
}

TEST(ScaledLayouts, TheSmallestPagesAreTheReferenceSizesAtTheReferenceUnits) {
    EXPECT_EQ(SubmissionPageMinimumSize(), (PixelSize{789, 196}));
    EXPECT_EQ(LayoutFeedInfoPage().page, (PixelRect{0, 0, 786, 489}));
}

// ---- The directory list's columns ----

TEST(FitDirectoryColumns, TheDescriptionTakesWhatIsLeftAndNeverPushesSubmittedOut) {
    // A list 600 pixels wide at the reference units: 579 inside its frame; the other columns
    // start at 25 + 150 + 75 + 75 = 325, so the description starts at 254.
    const DirectoryColumnWidths start = {25, 150, 254, 75, 75};
    struct Case {
        const char* name;
        DirectoryColumnWidths widths;
        std::optional<size_t> resized;
        DirectoryColumnWidths fitted;
    };
    const Case cases[] = {
        {"nothing changed", start, std::nullopt, start},
        {"name widened a little", {25, 200, 254, 75, 75}, 1, {25, 200, 204, 75, 75}},
        {"name narrowed", {25, 100, 254, 75, 75}, 1, {25, 100, 304, 75, 75}},
        // The description keeps its 100 pixels; the widened column gives the rest back.
        {"name widened far", {25, 500, 254, 75, 75}, 1, {25, 304, 100, 75, 75}},
        {"submitted widened far", {25, 150, 254, 75, 400}, 4, {25, 150, 100, 75, 229}},
        // A column widened before gives back when another is widened, but not below its start.
        {"two widened", {25, 300, 254, 75, 150}, 4, {25, 300, 100, 75, 79}},
        {"widened before the list shrank",
         {25, 400, 254, 75, 75},
         std::nullopt,
         {25, 304, 100, 75, 75}},
        // The description column itself is not the user's to widen.
        {"description set", {25, 150, 900, 75, 75}, 2, start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DirectoryColumnWidths fitted = FitDirectoryColumns(600, c.widths, c.resized);
        EXPECT_EQ(fitted, c.fitted);
        EXPECT_EQ(std::accumulate(fitted.begin(), fitted.end(), 0) + kDirectoryListFrameWidth, 600);
    }
}

TEST(FitDirectoryColumns, ATooNarrowListGivesTheDescriptionWhatRemains) {
    // Narrower than the page's smallest size allows: every column back at its start, the
    // description with what is left, never a negative width.
    const DirectoryColumnWidths fitted =
        FitDirectoryColumns(380, {25, 300, 100, 75, 75}, 1, kReferenceBaseUnits);
    EXPECT_EQ(fitted, (DirectoryColumnWidths{25, 150, 34, 75, 75}));
    EXPECT_EQ(FitDirectoryColumns(100, {25, 150, 100, 75, 75}, std::nullopt)[kDescriptionColumn],
              0);
    // At other units the starts are scaled: 1.5 × across.
    const DirectoryColumnWidths scaled =
        FitDirectoryColumns(900, {37, 600, 100, 112, 112}, 1, {9, 19});
    EXPECT_EQ(scaled, (DirectoryColumnWidths{37, 468, 150, 112, 112}));
}

}  // namespace
}  // namespace feedcaster
