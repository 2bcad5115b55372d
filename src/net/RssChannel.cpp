/*
 * Recognises an RSS channel header in raw text by substring search. ParseRssChannel checks that
 * "rss", "version" and "channel" occur in that order. It then pulls the title, description, link
 * and optional category through ElementValue, which finds each opening and closing tag separately
 * from the start of the text.
 */
#include "net/RssChannel.h"

#include <string>

namespace feedcaster {
namespace {

// The text between the first `openTag` and the first `closeTag`, empty when the closing tag starts
// before the opening one ends; nothing when either tag is missing.
std::optional<std::string_view> ElementValue(std::string_view text, std::string_view openTag,
                                             std::string_view closeTag) {
    const size_t open = text.find(openTag);
    const size_t close = text.find(closeTag);
    if (open == std::string_view::npos || close == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t valueStart = open + openTag.size();
    // Both tags are searched from the start of the text, so a closing tag before its opening one,
    // as in "</title><title>", gives an empty value and not a negative length.
    if (close < valueStart) {
        return std::string_view();
    }
    return text.substr(valueStart, close - valueStart);
}

}  // namespace

std::optional<FeedChannelInfo> ParseRssChannel(std::string_view text) {
    const size_t rss = text.find("rss");
    if (rss == std::string_view::npos) {
        return std::nullopt;
    }
    // Each search starts at the previous match, so "version" must come after "rss", and "channel"
    // after "version".
    const size_t version = text.find("version", rss);
    if (version == std::string_view::npos) {
        return std::nullopt;
    }
    if (text.find("channel", version) == std::string_view::npos) {
        return std::nullopt;
    }
    const auto title = ElementValue(text, "<title>", "</title>");
    const auto description = ElementValue(text, "<description>", "</description>");
    const auto link = ElementValue(text, "<link>", "</link>");
    if (!title || !description || !link) {
        return std::nullopt;
    }
    FeedChannelInfo info;
    info.channelTitle = *title;
    info.channelDescription = *description;
    info.channelLink = *link;
    if (const auto category = ElementValue(text, "<category>", "</category>")) {
        info.channelCategory = *category;
        info.hasCategory = true;
    }
    return info;
}

}  // namespace feedcaster
