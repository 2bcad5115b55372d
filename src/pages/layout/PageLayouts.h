#pragma once

#include <array>

#include "pages/layout/PixelRect.h"

namespace feedcaster {

// The pixel layouts of the main window and its pages, as pure functions of the client size. The
// views apply them on every size change.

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
    PixelRect feedInfoPage;    // ((W - w) / 2, 50, w, H - 50), w the page's own width
    PixelRect directoryPage;   // (0, 55, W, H - 55)
    PixelRect submissionPage;  // (0, 50, W, H - 50)
    PixelRect helpButton;      // (W - 212, 25, 60, 23)
    PixelRect supportButton;   // (W - 149, 25, 60, 23)
    PixelRect versionButton;   // (W - 86, 25, 60, 23)
};
MainWindowLayout LayoutMainWindow(int clientWidth, int clientHeight, int feedInfoPageWidth);

// The feed information page is laid out once, in dialog units converted to pixels for the
// dialog font (a dialog unit is 6/4 pixels across and 13/8 pixels down, rounded down).
PixelRect DialogUnitsToPixels(PixelRect dialogUnits);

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
FeedInfoPageLayout LayoutFeedInfoPage();

}  // namespace feedcaster
