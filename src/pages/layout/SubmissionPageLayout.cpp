#include "pages/layout/SubmissionPageLayout.h"

#include <algorithm>

#include "pages/layout/ReferenceScale.h"

namespace feedcaster {
namespace {

// At the reference units: the status bar's height, the "Browser" box, the gaps "Return" keeps from
// it and from the right edge (25 pixels, 5 at the least), the smallest width of "Return" (its
// text and its padding), where the web view starts and the smallest height it keeps.
constexpr int kStatusBarHeight = 20;
constexpr PixelRect kBrowserBox{575, 2, 150, 68};
constexpr int kReturnGap = 5;
constexpr int kReturnRightFromEdge = -25;
constexpr int kReturnNearestToEdge = -5;
constexpr int kMinimumReturnWidth = 54;
constexpr int kBrowserTop = 76;
constexpr int kMinimumBrowserHeight = 100;

}  // namespace

SubmissionPageLayout LayoutSubmissionPage(int width, int height, DialogBaseUnits units) {
    const ReferenceScale scale(units);
    SubmissionPageLayout layout;
    layout.directoryBox = scale.Rect({5, 2, 560, 68});
    layout.directories = scale.Rect({15, 22, 180, 24});
    layout.rankLabel = scale.Rect({205, 27, 44, 16});
    layout.rankBar = scale.Rect({251, 27, 60, 15});
    layout.submitted = scale.Rect({325, 24, 100, 22});
    layout.nextDirectory = scale.Rect({430, 20, 125, 28});
    layout.description = scale.Rect({15, 50, 545, 16});
    layout.browserBox = scale.Rect(kBrowserBox);
    int left = 590;
    for (PixelRect& button : layout.browserButtons) {
        button = scale.Rect({left, 26, 24, 24});
        left += 32;
    }
    // "Return" ends 25 pixels from the right edge, and starts no nearer than 5 pixels to the
    // "Browser" box: on a narrow page it is narrower rather than over the box's buttons, and on
    // the narrowest it comes nearer the right edge rather than narrower than its text.
    const int returnLeft =
        std::max(width + scale.Across(-100),
                 layout.browserBox.x + layout.browserBox.width + scale.Across(kReturnGap));
    const int returnRight = std::min(std::max(width + scale.Across(kReturnRightFromEdge),
                                              returnLeft + scale.Across(kMinimumReturnWidth)),
                                     width + scale.Across(kReturnNearestToEdge));
    layout.returnButton = scale.Rect({0, 23, 0, 34});
    layout.returnButton.x = returnLeft;
    layout.returnButton.width = std::max(0, returnRight - returnLeft);
    // Below the boxes, one pixel in from the sides, down to the status bar.
    const int statusTop = height + scale.Down(-kStatusBarHeight);
    const int browserTop = scale.Down(kBrowserTop);
    const int side = scale.Across(1);
    layout.browser = {side, browserTop, width - 2 * side, statusTop - browserTop};
    layout.statusBar = {0, statusTop, width + scale.Across(100), height - statusTop};
    layout.statusPaneWidths = {scale.Across(100), scale.Across(200), scale.Across(260),
                               scale.Across(2000)};
    return layout;
}

PixelSize SubmissionPageMinimumSize(DialogBaseUnits units) {
    const ReferenceScale scale(units);
    const PixelRect browserBox = scale.Rect(kBrowserBox);
    return {browserBox.x + browserBox.width + scale.Across(kReturnGap) +
                scale.Across(kMinimumReturnWidth) - scale.Across(kReturnNearestToEdge),
            scale.Down(kBrowserTop) + scale.Down(kMinimumBrowserHeight) -
                scale.Down(-kStatusBarHeight)};
}

}  // namespace feedcaster
