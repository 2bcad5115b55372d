#pragma once

#include <string>

namespace feedcaster {

// What a feed's channel header says, each value exactly as written between its tags: no
// trimming, no entity or CDATA decoding.
struct FeedChannelInfo {
    std::string channelTitle;
    std::string channelDescription;
    std::string channelLink;
    std::string channelCategory;
    // Whether a category element was found; without one the feed's tags are left alone.
    bool hasCategory = false;

    friend bool operator==(const FeedChannelInfo&, const FeedChannelInfo&) = default;
};

}  // namespace feedcaster
