#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/submission/FormSnapshot.h"
#include "pages/submission/HintKind.h"
#include "store/FeedProfile.h"

namespace feedcaster {

// The commands of the submission page's shortcut menu. The paste commands are the contiguous
// range kPasteFeedUrl .. kPasteFromClipboard.
enum class MenuCommand : int {
    kPasteFeedUrl = 32787,
    kPasteEmail = 32788,
    kPasteAuthorName = 32789,
    kPasteFeedTitle = 32790,
    kPasteFeedDescription = 32791,
    kPasteWebsiteUrl = 32792,
    kPasteFeedTags = 32793,
    kPasteFromClipboard = 32794,
    kAutoFill = 32795,
    kClearAll = 32796,
    // "Remember this field as": the focused field becomes the directory's field for one kind, or
    // is forgotten. The commands are the contiguous range kRememberFeedUrl .. kForgetField.
    kRememberFeedUrl = 32797,
    kRememberWebsiteUrl = 32798,
    kRememberFeedTitle = 32799,
    kRememberDescription = 32800,
    kRememberAuthor = 32801,
    kRememberEmail = 32802,
    kRememberTags = 32803,
    kForgetField = 32804,
};

// One entry of the menu; an entry without a command is a separator (its text is empty).
struct PasteMenuItem {
    std::string text;
    std::optional<MenuCommand> command;

    bool operator==(const PasteMenuItem&) const = default;
};

// The shortcut menu's entries, top to bottom. Every entry is always enabled.
const std::vector<PasteMenuItem>& PasteMenuItems();

// The title of the submenu that teaches the focused field.
inline constexpr std::string_view kRememberFieldMenuTitle = "Remember this field as";

// The submenu's entries, top to bottom: one per kind, then "Forget this field".
const std::vector<PasteMenuItem>& RememberFieldMenuItems();

// What the user calls a kind: "Feed URL", "Website URL", "Feed title", "Description", "Author",
// "E-mail", "Tags".
std::string_view HintKindLabel(HintKind kind);

// Whether `command` is one of the submenu's; the kind it teaches (nothing for "Forget this
// field" and every other command).
bool IsRememberCommand(MenuCommand command);
std::optional<HintKind> RememberedKind(MenuCommand command);

// The hint by which the focused field is found again, or why it cannot be taught.
struct FocusedFieldHint {
    // The field's name, or its id when it has no name; empty when it cannot be taught.
    std::string hint;
    // Why it cannot, worded for the user; empty when it can.
    std::string refusal;

    bool operator==(const FocusedFieldHint&) const = default;
};

// The focused element `focused` as a field to teach: refused when nothing had the focus (or the
// page itself has it), when it cannot hold text (a check box, a button, a list box, a frame) or
// when it has neither name nor id.
FocusedFieldHint HintForFocusedField(const std::optional<FormElement>& focused);

// The feed detail that one of the seven "Paste ..." commands writes, exactly as stored (the tags
// as the whole comma-separated text); nothing for the clipboard paste, "Auto Fill" and "Clear All".
std::optional<std::string> FeedDetailFor(MenuCommand command, const FeedProfile& profile);

// Whether a paste writes into the focused element with this tag name (any letter case): inputs of
// every type and text areas do, replacing their whole value; anything else is left alone.
bool AcceptsPaste(std::string_view tagName);

}  // namespace feedcaster
