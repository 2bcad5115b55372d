#include "pages/submission/PasteMenu.h"

#include "store/AsciiCase.h"

namespace feedcaster {

const std::vector<PasteMenuItem>& PasteMenuItems() {
    static const std::vector<PasteMenuItem> items = {
        {"Auto Fill", MenuCommand::kAutoFill},
        {"Clear All", MenuCommand::kClearAll},
        {"", std::nullopt},
        {"Paste Feed URL", MenuCommand::kPasteFeedUrl},
        {"Paste Email", MenuCommand::kPasteEmail},
        {"Paste Author Name", MenuCommand::kPasteAuthorName},
        {"Paste Feed Title", MenuCommand::kPasteFeedTitle},
        {"Paste Feed Description", MenuCommand::kPasteFeedDescription},
        {"Paste Website URL", MenuCommand::kPasteWebsiteUrl},
        {"Paste Feed Tags", MenuCommand::kPasteFeedTags},
        {"", std::nullopt},
        {"Paste From Clipboard", MenuCommand::kPasteFromClipboard},
    };
    return items;
}

std::optional<std::string> FeedDetailFor(MenuCommand command, const FeedProfile& profile) {
    switch (command) {
        case MenuCommand::kPasteFeedUrl:
            return profile.feedUrl;
        case MenuCommand::kPasteEmail:
            return profile.emailAddress;
        case MenuCommand::kPasteAuthorName:
            return profile.authorName;
        case MenuCommand::kPasteFeedTitle:
            return profile.feedTitle;
        case MenuCommand::kPasteFeedDescription:
            return profile.feedDescription;
        case MenuCommand::kPasteWebsiteUrl:
            return profile.websiteUrl;
        case MenuCommand::kPasteFeedTags:
            return profile.feedTags;
        case MenuCommand::kPasteFromClipboard:
        case MenuCommand::kAutoFill:
        case MenuCommand::kClearAll:
            break;
    }
    return std::nullopt;
}

bool AcceptsPaste(std::string_view tagName) {
    const std::string tag = LowerText(tagName);
    return tag == "input" || tag == "textarea";
}

}  // namespace feedcaster
