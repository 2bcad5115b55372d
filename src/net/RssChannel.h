#pragma once

#include <optional>
#include <string_view>

#include "net/FeedChannelInfo.h"

namespace feedcaster {

// Reads the channel header from the first block of a feed by plain substring search, not as
// XML. The text must mention "rss", then "version", then "channel" (as plain words, anywhere),
// and hold "<title>", "<description>" and "<link>" elements; "<category>" is optional. Each
// element's opening and closing tags are found independently from the start of the text, so the
// first title of the document wins, whoever it belongs to. Tags with attributes or in another
// letter case are not found.
std::optional<FeedChannelInfo> ParseRssChannel(std::string_view text);

}  // namespace feedcaster
