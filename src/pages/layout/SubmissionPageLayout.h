#pragma once

#include <array>

#include "pages/layout/DialogBaseUnits.h"
#include "pages/layout/PixelRect.h"

namespace feedcaster {

// The submission page's pixel layout, a pure function of the page's size and the base units of
// its font (the literals are pixels at the reference units; other units scale them). The
// "Directory" and "Browser" boxes keep their place at the top left; the "Return" button keeps
// its distance from the right edge; the web view and the status bar take the rest of the page.
struct SubmissionPageLayout {
    // The "Directory" box and what it holds.
    PixelRect directoryBox;
    PixelRect directories;
    PixelRect rankLabel;
    PixelRect rankBar;
    PixelRect submitted;
    PixelRect nextDirectory;
    PixelRect description;
    // The "Browser" box and its buttons: back, forward, stop, reload.
    PixelRect browserBox;
    std::array<PixelRect, 4> browserButtons;
    PixelRect returnButton;
    PixelRect browser;
    // A hundred pixels wider than the page, like a status bar whose grip lies beyond the edge.
    PixelRect statusBar;
    // The status bar's panes, left to right: "Progress", "Connect", "Site" and "Hint". The last
    // is wider than any page, so that it takes whatever the others leave.
    std::array<int, 4> statusPaneWidths{};
};
SubmissionPageLayout LayoutSubmissionPage(int width, int height,
                                          DialogBaseUnits units = kReferenceBaseUnits);

// The smallest size at which "Return" keeps its smallest width beside the "Browser" box and the
// web view a height of its own; in a smaller place the page scrolls.
PixelSize SubmissionPageMinimumSize(DialogBaseUnits units = kReferenceBaseUnits);

}  // namespace feedcaster
