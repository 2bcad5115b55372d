#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
};

// One entry of the menu; an entry without a command is a separator (its text is empty).
struct PasteMenuItem {
    std::string text;
    std::optional<MenuCommand> command;

    bool operator==(const PasteMenuItem&) const = default;
};

// The shortcut menu's entries, top to bottom. Every entry is always enabled.
const std::vector<PasteMenuItem>& PasteMenuItems();

// The feed detail that one of the seven "Paste ..." commands writes, exactly as stored (the tags
// as the whole comma-separated text); nothing for the clipboard paste, "Auto Fill" and "Clear All".
std::optional<std::string> FeedDetailFor(MenuCommand command, const FeedProfile& profile);

// Whether a paste writes into the focused element with this tag name (any letter case): inputs of
// every type and text areas do, replacing their whole value; anything else is left alone.
bool AcceptsPaste(std::string_view tagName);

}  // namespace feedcaster
