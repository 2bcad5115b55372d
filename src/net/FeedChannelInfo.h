#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace feedcaster {

// The kinds of feed the reader knows.
enum class FeedFormat {
    kUnknown,
    kRss09x,  // RSS 0.90 to 0.94, and <rss> without a version
    kRss10,   // RDF Site Summary (rdf:RDF/channel)
    kRss20,
    kAtom,
    kJson,  // JSON Feed 1.0 and 1.1
};

// "rss0.9x", "rss1.0", "rss2.0", "atom", "json"; "" for kUnknown.
std::string_view FeedFormatName(FeedFormat format);

// What a feed's channel header says, read from the channel's own elements.
struct FeedChannelInfo {
    std::string channelTitle;
    std::string channelDescription;
    std::string channelLink;
    // The channel's own categories joined with ", ".
    std::string channelCategory;
    // Whether a category was found; without one the feed's tags are left alone.
    bool hasCategory = false;

    FeedFormat format = FeedFormat::kUnknown;
    // The feed's own address as it states it (atom:link rel="self", JSON feed_url); may be empty.
    std::string selfLink;
    // The WebSub hubs the feed names, in document order.
    std::vector<std::string> hubs;
    // The document's encoding as declared or detected ("UTF-8", "windows-1251", ...).
    std::string encoding;

    friend bool operator==(const FeedChannelInfo&, const FeedChannelInfo&) = default;
};

}  // namespace feedcaster
