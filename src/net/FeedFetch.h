#pragma once

#include <optional>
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

// Fetches the first block of the feed with the user agent "FeedInfo" and reads its channel
// header with ParseRssChannel. Blocks. Nothing when the address, the request or the parse fails.
std::optional<FeedChannelInfo> FetchFeedChannel(std::string_view feedUrl,
                                                const HttpLimits& limits = {});

}  // namespace feedcaster
