#include "pages/layout/SubmissionPageLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pages/layout/PageLayouts.h"

namespace feedcaster {
namespace {

bool Inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string Describe(const PixelRect& rect) {
    return "(" + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
           std::to_string(rect.width) + ", " + std::to_string(rect.height) + ")";
}

// Page sizes from the one the smallest window leaves (the page starts below the header band)
// to a large screen, with widths where the "Return" button comes near the "Browser" box.
std::vector<std::pair<int, int>> PageSizes() {
    const int smallestHeight = kMinimumWindowHeight - kHeaderHeight;
    return {{kMinimumWindowWidth, smallestHeight},
            {kMinimumWindowWidth, 510},
            {810, smallestHeight},
            {829, smallestHeight},
            {830, 400},
            {1000, 600},
            {1920, 1150}};
}

struct Named {
    const char* name;
    PixelRect rect;
};

// The controls in the order Tab visits them (GTK goes by position: rows top to bottom, each left
// to right), with the boxes that hold them.
std::vector<Named> Controls(const SubmissionPageLayout& layout) {
    return {{"directories", layout.directories},
            {"rank label", layout.rankLabel},
            {"rank bar", layout.rankBar},
            {"submitted", layout.submitted},
            {"next directory", layout.nextDirectory},
            {"back", layout.browserButtons[0]},
            {"forward", layout.browserButtons[1]},
            {"stop", layout.browserButtons[2]},
            {"reload", layout.browserButtons[3]},
            {"return", layout.returnButton}};
}

TEST(SubmissionPageLayout, EverythingLiesInsideThePageWithoutOverlapping) {
    for (const auto& [width, height] : PageSizes()) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const SubmissionPageLayout layout = LayoutSubmissionPage(width, height);
        const PixelRect page{0, 0, width, height};

        std::vector<Named> all = Controls(layout);
        all.push_back({"description", layout.description});
        all.push_back({"browser", layout.browser});
        for (const Named& item : all) {
            EXPECT_TRUE(Inside(item.rect, page)) << item.name << " " << Describe(item.rect);
            EXPECT_GT(item.rect.width, 0) << item.name;
            EXPECT_GT(item.rect.height, 0) << item.name;
        }
        for (size_t i = 0; i < all.size(); ++i) {
            for (size_t j = i + 1; j < all.size(); ++j) {
                EXPECT_FALSE(Overlap(all[i].rect, all[j].rect))
                    << all[i].name << " " << Describe(all[i].rect) << " and " << all[j].name << " "
                    << Describe(all[j].rect);
            }
        }

        // The boxes hold their controls and stand side by side, above the web view, with
        // "Return" beside them.
        for (const PixelRect& held : {layout.directories, layout.rankLabel, layout.rankBar,
                                      layout.submitted, layout.nextDirectory, layout.description}) {
            EXPECT_TRUE(Inside(held, layout.directoryBox)) << Describe(held);
        }
        for (const PixelRect& button : layout.browserButtons) {
            EXPECT_TRUE(Inside(button, layout.browserBox)) << Describe(button);
        }
        for (const PixelRect& other : {layout.browserBox, layout.browser, layout.returnButton}) {
            EXPECT_FALSE(Overlap(layout.directoryBox, other)) << Describe(other);
        }
        EXPECT_FALSE(Overlap(layout.browserBox, layout.browser));
        EXPECT_FALSE(Overlap(layout.browserBox, layout.returnButton));
        EXPECT_TRUE(Inside(layout.directoryBox, page));
        EXPECT_TRUE(Inside(layout.browserBox, page));
    }
}

TEST(SubmissionPageLayout, TheBrowserAndTheStatusBarTakeTheRestOfThePage) {
    for (const auto& [width, height] : PageSizes()) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const SubmissionPageLayout layout = LayoutSubmissionPage(width, height);

        // The status bar runs along the bottom edge, from the left edge past the right one.
        EXPECT_EQ(layout.statusBar.x, 0);
        EXPECT_EQ(layout.statusBar.y + layout.statusBar.height, height);
        EXPECT_GE(layout.statusBar.x + layout.statusBar.width, width);
        // The web view fills the width and reaches down to the status bar.
        EXPECT_EQ(layout.browser.y + layout.browser.height, layout.statusBar.y);
        EXPECT_GE(layout.browser.y, std::max(layout.directoryBox.y + layout.directoryBox.height,
                                             layout.browserBox.y + layout.browserBox.height));
        EXPECT_LE(layout.browser.x, 1);
        EXPECT_GE(layout.browser.x + layout.browser.width, width - 1);
        // "Return" keeps its distance from the right edge, except on the narrowest pages, where
        // it keeps the width its text needs and comes nearer the edge.
        const int returnRight = layout.returnButton.x + layout.returnButton.width;
        if (width >= 730 + 54 + 25) {
            EXPECT_EQ(returnRight, width - 25);
        } else {
            EXPECT_EQ(layout.returnButton.width, 54);
            EXPECT_LE(returnRight, width - 5);
        }
    }
    // Only the web view, the status bar and "Return" follow the page's size.
    const SubmissionPageLayout small = LayoutSubmissionPage(900, 400);
    const SubmissionPageLayout large = LayoutSubmissionPage(1400, 900);
    EXPECT_EQ(large.browser.width - small.browser.width, 500);
    EXPECT_EQ(large.browser.height - small.browser.height, 500);
    EXPECT_EQ(large.returnButton.x - small.returnButton.x, 500);
    EXPECT_EQ(large.returnButton.width, small.returnButton.width);
    EXPECT_EQ(large.directoryBox, small.directoryBox);
    EXPECT_EQ(large.browserButtons, small.browserButtons);
}

TEST(SubmissionPageLayout, ControlsRunInTabOrder) {
    for (const auto& [width, height] : PageSizes()) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::vector<Named> controls = Controls(LayoutSubmissionPage(width, height));
        // One row: each control starts to the right of where the one before it ends.
        for (size_t i = 1; i < controls.size(); ++i) {
            const PixelRect& before = controls[i - 1].rect;
            EXPECT_GE(controls[i].rect.x, before.x + before.width)
                << controls[i - 1].name << " then " << controls[i].name;
            EXPECT_TRUE(Overlap({0, controls[i].rect.y, 1, controls[i].rect.height},
                                {0, before.y, 1, before.height}))
                << controls[i].name << " shares no row with " << controls[i - 1].name;
        }
    }
}

TEST(SubmissionPageLayout, TheHintPaneTakesWhatTheOthersLeave) {
    const SubmissionPageLayout layout = LayoutSubmissionPage(1920, 1150);
    for (size_t pane = 0; pane + 1 < layout.statusPaneWidths.size(); ++pane) {
        EXPECT_GT(layout.statusPaneWidths[pane], 0) << pane;
    }
    const int others =
        layout.statusPaneWidths[0] + layout.statusPaneWidths[1] + layout.statusPaneWidths[2];
    EXPECT_GE(others + layout.statusPaneWidths[3], layout.statusBar.width);
}

}  // namespace
}  // namespace feedcaster
