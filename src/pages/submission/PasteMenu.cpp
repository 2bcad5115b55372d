/*
 * Describes the submission page's shortcut menu and its "Remember this field as" submenu as fixed
 * entry lists, and maps their commands to what they do: a paste command to the profile value it
 * writes, and a remember command to the hint kind it teaches. HintForFocusedField decides whether
 * the focused element can be taught, and by which name or id. AcceptsPaste decides whether a paste
 * may write into it. The only state is the two lists, each built once on its first call.
 */
#include "pages/submission/PasteMenu.h"

#include "pages/submission/FormFiller.h"
#include "store/AsciiCase.h"

namespace feedcaster {

const std::vector<PasteMenuItem>& PasteMenuItems() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid; the two entries with empty text and no command are the separators.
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
        // These commands carry no stored detail. Listing each one keeps the switch covering the
        // whole enum, and a value outside the enum also falls through to nothing.
        case MenuCommand::kPasteFromClipboard:
        case MenuCommand::kAutoFill:
        case MenuCommand::kClearAll:
        case MenuCommand::kRememberFeedUrl:
        case MenuCommand::kRememberWebsiteUrl:
        case MenuCommand::kRememberFeedTitle:
        case MenuCommand::kRememberDescription:
        case MenuCommand::kRememberAuthor:
        case MenuCommand::kRememberEmail:
        case MenuCommand::kRememberTags:
        case MenuCommand::kForgetField:
            break;
    }
    return std::nullopt;
}

const std::vector<PasteMenuItem>& RememberFieldMenuItems() {
    static const std::vector<PasteMenuItem> items = {
        {"Feed URL", MenuCommand::kRememberFeedUrl},
        {"Website URL", MenuCommand::kRememberWebsiteUrl},
        {"Feed title", MenuCommand::kRememberFeedTitle},
        {"Description", MenuCommand::kRememberDescription},
        {"Author", MenuCommand::kRememberAuthor},
        {"E-mail", MenuCommand::kRememberEmail},
        {"Tags", MenuCommand::kRememberTags},
        {"Forget this field", MenuCommand::kForgetField},
    };
    return items;
}

std::string_view HintKindLabel(HintKind kind) {
    switch (kind) {
        case HintKind::kFeedUrl:
            return "Feed URL";
        case HintKind::kWebsiteUrl:
            return "Website URL";
        case HintKind::kFeedTitle:
            return "Feed title";
        case HintKind::kDescription:
            return "Description";
        case HintKind::kAuthor:
            return "Author";
        case HintKind::kEmail:
            return "E-mail";
        case HintKind::kTags:
            return "Tags";
    }
    // Reached only for a value outside the seven kinds, which gets an empty label.
    return "";
}

bool IsRememberCommand(MenuCommand command) {
    // Relies on the numeric order of the enum: 32797 through 32804 inclusive, eight commands, so
    // every paste command, kAutoFill and kClearAll fall outside.
    return command >= MenuCommand::kRememberFeedUrl && command <= MenuCommand::kForgetField;
}

std::optional<HintKind> RememberedKind(MenuCommand command) {
    if (!IsRememberCommand(command) || command == MenuCommand::kForgetField) {
        return std::nullopt;
    }
    // The commands follow the kinds' order.
    return kAllHintKinds[static_cast<size_t>(static_cast<int>(command) -
                                             static_cast<int>(MenuCommand::kRememberFeedUrl))];
}

FocusedFieldHint HintForFocusedField(const std::optional<FormElement>& focused) {
    // No focused element gives an empty tag, which is refused like focus on the page itself;
    // lowering first makes "BODY" match too.
    const std::string tag = focused ? LowerText(focused->tag) : std::string();
    if (tag.empty() || tag == "body" || tag == "html") {
        return {"",
                "No field of the form has the focus. Click into the field first, then open this "
                "menu with a right click. Nothing was remembered."};
    }
    // The auto-fill fills only fields that hold a line of text, and finds them as
    // FindHintedFields does: a field it would not find by its own name cannot take a detail.
    FormElement named = *focused;
    // The copy is searched by the name it was just given, so its real name, even an empty one,
    // plays no part in the answer.
    named.name = "field";
    if (FindHintedFields({named}, named.name).empty()) {
        // Example: an input of type "Checkbox" is reported as "field (checkbox)"; a select, or an
        // input with an empty type, as "element (select)" or "element (input)".
        const std::string what = tag == "input" && !focused->type.empty()
                                     ? "field (" + LowerText(focused->type) + ")"
                                     : "element (" + tag + ")";
        return {"", "The focused " + what +
                        " cannot hold text, so no feed detail can be filled into it. Nothing was "
                        "remembered."};
    }
    // The name wins over the id: name "q" with id "search" gives "q"; only an empty name falls
    // back to the id.
    const std::string& hint = focused->name.empty() ? focused->id : focused->name;
    if (hint.empty()) {
        return {"",
                "The focused field has neither a name nor an id, so it cannot be found again on "
                "the next visit. Nothing was remembered."};
    }
    return {hint, ""};
}

bool AcceptsPaste(std::string_view tagName) {
    // Lowered first, so "TEXTAREA" is accepted; a select or a div is not.
    const std::string tag = LowerText(tagName);
    return tag == "input" || tag == "textarea";
}

}  // namespace feedcaster
