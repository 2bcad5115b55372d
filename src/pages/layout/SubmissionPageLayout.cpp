#include "pages/layout/SubmissionPageLayout.h"

#include <algorithm>

namespace feedcaster {

SubmissionPageLayout LayoutSubmissionPage(int width, int height) {
    constexpr int kStatusBarHeight = 20;
    SubmissionPageLayout layout;
    layout.directoryBox = {5, 2, 560, 68};
    layout.directories = {15, 22, 180, 24};
    layout.rankLabel = {205, 27, 44, 16};
    layout.rankBar = {251, 27, 60, 15};
    layout.submitted = {325, 24, 100, 22};
    layout.nextDirectory = {430, 20, 125, 28};
    layout.description = {15, 50, 545, 16};
    layout.browserBox = {575, 2, 150, 68};
    int left = 590;
    for (PixelRect& button : layout.browserButtons) {
        button = {left, 26, 24, 24};
        left += 32;
    }
    // "Return" ends 25 pixels from the right edge, and starts no nearer than 5 pixels to the
    // "Browser" box: on a narrow page it is narrower rather than over the box's buttons.
    const int returnRight = width - 25;
    const int returnLeft = std::max(width - 100, layout.browserBox.x + layout.browserBox.width + 5);
    layout.returnButton = {returnLeft, 23, std::max(0, returnRight - returnLeft), 34};
    // Below the boxes, one pixel in from the sides, down to the status bar.
    layout.browser = {1, 76, width - 2, height - 76 - kStatusBarHeight};
    layout.statusBar = {0, height - kStatusBarHeight, width + 100, kStatusBarHeight};
    layout.statusPaneWidths = {100, 200, 260, 2000};
    return layout;
}

}  // namespace feedcaster
