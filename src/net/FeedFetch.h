#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/FeedChannelInfo.h"
#include "net/HttpEndpoint.h"
#include "net/HttpGet.h"

namespace feedcaster {

// Where a typed feed URL is fetched from. The host starts after the first "://" (or at the first
// character when there is none) and runs to the first "/" after it; the path is the rest,
// unchanged. An "https" scheme is fetched over https and a port after the host is honoured; any
// other scheme ("http", "feed", ...) is fetched over http. Nothing when no "/" follows the host
// or the host part is not a plain host name (a user name or password in it, for example).
std::optional<HttpEndpoint> FeedEndpoint(std::string_view feedUrl);

// How one fetch of a typed feed address ended.
struct FeedFetchResult {
    // The channel header, when a feed was read.
    std::optional<FeedChannelInfo> channel;
    // The address finally read: the typed one, or the feed a web page pointed to.
    std::string feedUrl;
    // When the typed address was a web page that named feeds: its address, and how many it named
    // (the first was read).
    std::string discoveredFrom;
    int feedLinksOnPage = 0;
    // Why no channel was read, short enough for a status line: "HTTP 404", "not a feed",
    // "timed out", ...; empty on success.
    std::string error;
};

// Fetches the feed at `feedUrl` with the user agent "FeedInfo" and reads its channel header.
// Blocks.
FeedFetchResult FetchFeed(std::string_view feedUrl, const HttpLimits& limits = {});

}  // namespace feedcaster
