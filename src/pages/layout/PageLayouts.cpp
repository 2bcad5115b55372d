#include "pages/layout/PageLayouts.h"

#include <algorithm>

namespace feedcaster {

namespace {

// A size that never goes below zero when the window is smaller than what is taken off it.
int Remaining(int total, int taken) {
    return std::max(0, total - taken);
}

// A label's place in dialog units: just above its field, as wide as the field.
PixelRect LabelAbove(const PixelRect& fieldDialogUnits) {
    return {fieldDialogUnits.x, fieldDialogUnits.y - 10, fieldDialogUnits.width, 8};
}

}  // namespace

MainWindowLayout LayoutMainWindow(int clientWidth, int clientHeight, int feedInfoPageWidth) {
    const int W = clientWidth;
    const int H = clientHeight;
    MainWindowLayout layout;
    layout.headerBand = {0, 0, W, kHeaderHeight};
    layout.logo = {0, 0, 143, kHeaderHeight};
    // Centred; from the left edge to the right one when the window is narrower than the page,
    // which then scrolls.
    layout.feedInfoPage = {std::max(0, (W - feedInfoPageWidth) / 2), kHeaderHeight,
                           std::min(W, feedInfoPageWidth), Remaining(H, kHeaderHeight)};
    layout.directoryPage = {0, kHeaderHeight + 5, W, Remaining(H, kHeaderHeight + 5)};
    layout.submissionPage = {0, kHeaderHeight, W, Remaining(H, kHeaderHeight)};
    constexpr int kButtonTop = 25;
    constexpr int kButtonWidth = 60;
    constexpr int kButtonHeight = 23;
    layout.helpButton = {W - 212, kButtonTop, kButtonWidth, kButtonHeight};
    layout.supportButton = {W - 149, kButtonTop, kButtonWidth, kButtonHeight};
    layout.versionButton = {W - 86, kButtonTop, kButtonWidth, kButtonHeight};
    return layout;
}

PixelRect DialogUnitsToPixels(PixelRect dialogUnits, DialogBaseUnits units) {
    return {ScaleRoundingDown(dialogUnits.x, units.x, 4),
            ScaleRoundingDown(dialogUnits.y, units.y, 8),
            ScaleRoundingDown(dialogUnits.width, units.x, 4),
            ScaleRoundingDown(dialogUnits.height, units.y, 8)};
}

FeedInfoPageLayout LayoutFeedInfoPage(DialogBaseUnits units) {
    // The feed URL box is a drop-down: its visible part is one edit line high.
    constexpr PixelRect kFeedUrl{20, 33, 324, 14};
    constexpr PixelRect kAuthorName{20, 61, 233, 14};
    constexpr PixelRect kEmailAddress{270, 61, 232, 14};
    constexpr PixelRect kFeedTitle{20, 92, 233, 14};
    constexpr PixelRect kWebsiteUrl{270, 92, 232, 14};
    constexpr PixelRect kFeedTags{20, 124, 481, 15};
    constexpr PixelRect kFeedDescription{20, 157, 482, 53};
    constexpr int kTipWidth = 380;
    constexpr int kTipHeight = 8;

    const auto px = [units](PixelRect dialogUnits) {
        return DialogUnitsToPixels(dialogUnits, units);
    };
    FeedInfoPageLayout layout;
    layout.page = px({0, 0, 524, 301});
    layout.infoBox = px({10, 7, 505, 213});
    layout.tipsBox = px({10, 227, 394, 67});

    layout.feedUrl = px(kFeedUrl);
    layout.authorName = px(kAuthorName);
    layout.emailAddress = px(kEmailAddress);
    layout.feedTitle = px(kFeedTitle);
    layout.websiteUrl = px(kWebsiteUrl);
    layout.feedTags = px(kFeedTags);
    layout.feedDescription = px(kFeedDescription);

    layout.feedUrlLabel = px(LabelAbove(kFeedUrl));
    layout.authorNameLabel = px(LabelAbove(kAuthorName));
    layout.emailAddressLabel = px(LabelAbove(kEmailAddress));
    layout.feedTitleLabel = px(LabelAbove(kFeedTitle));
    layout.websiteUrlLabel = px(LabelAbove(kWebsiteUrl));
    layout.feedTagsLabel = px(LabelAbove(kFeedTags));
    layout.feedDescriptionLabel = px(LabelAbove(kFeedDescription));

    layout.validate = px({353, 33, 50, 14});
    layout.remove = px({415, 33, 50, 14});
    layout.next = px({435, 248, 61, 21});

    layout.fetchSpinner = px({353, 23, 8, 8});
    layout.fetchStatus = px({364, 23, 138, 8});

    layout.tips = {px({20, 239, kTipWidth, kTipHeight}), px({20, 249, kTipWidth, kTipHeight}),
                   px({20, 259, kTipWidth, kTipHeight}), px({20, 269, kTipWidth, kTipHeight}),
                   px({26, 279, kTipWidth, kTipHeight})};
    return layout;
}

}  // namespace feedcaster
