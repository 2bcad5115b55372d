#pragma once

#include <array>

#include "pages/layout/DialogBaseUnits.h"
#include "pages/layout/PixelRect.h"

namespace feedcaster {

// The pixel layouts of the main window and its pages, as pure functions of the client size and
// of the base units of the pages' font (the header band keeps its size: it is artwork). The views
// apply them on every size change and whenever the text scaling changes.

// Height of the dark header band at the top of the main window.
inline constexpr int kHeaderHeight = 50;
// Where the header image starts in the header band; it is drawn at its own size.
inline constexpr int kHeaderImageLeft = 150;
// The main window's smallest size.
inline constexpr int kMinimumWindowWidth = 800;
inline constexpr int kMinimumWindowHeight = 400;

struct MainWindowLayout {
    PixelRect headerBand;      // (0, 0, W, 50)
    PixelRect logo;            // (0, 0, 143, 50)
    PixelRect feedInfoPage;    // ((W - w) / 2, 50, w, H - 50), w the page's own width; when
                               // W < w, (0, 50, W, H - 50), and the page scrolls
    PixelRect directoryPage;   // (0, 55, W, H - 55)
    PixelRect submissionPage;  // (0, 50, W, H - 50)
    PixelRect helpButton;      // (W - 212, 25, 60, 23)
    PixelRect supportButton;   // (W - 149, 25, 60, 23)
    PixelRect versionButton;   // (W - 86, 25, 60, 23)
};
MainWindowLayout LayoutMainWindow(int clientWidth, int clientHeight, int feedInfoPageWidth);

// The feed information page is laid out in dialog units converted to pixels for the page's font
// (a dialog unit is units.x / 4 pixels across and units.y / 8 pixels down, rounded down; 6/4 and
// 13/8 at the reference units).
PixelRect DialogUnitsToPixels(PixelRect dialogUnits, DialogBaseUnits units = kReferenceBaseUnits);

struct FeedInfoPageLayout {
    PixelRect page;  // (0, 0, 524, 301) in dialog units
    PixelRect infoBox, tipsBox;
    PixelRect feedUrl, authorName, emailAddress, feedTitle, websiteUrl, feedTags, feedDescription;
    PixelRect feedUrlLabel, authorNameLabel, emailAddressLabel, feedTitleLabel, websiteUrlLabel,
        feedTagsLabel, feedDescriptionLabel;
    PixelRect validate, remove, next;
    std::array<PixelRect, 5> tips;
    // The fetch of the feed: a spinner and a one-line status, on the feed URL label's row right
    // of it, above "Validate" and "Delete".
    PixelRect fetchSpinner, fetchStatus;
};
// `page` is also the smallest size the page takes: in a smaller place it scrolls.
FeedInfoPageLayout LayoutFeedInfoPage(DialogBaseUnits units = kReferenceBaseUnits);

}  // namespace feedcaster
