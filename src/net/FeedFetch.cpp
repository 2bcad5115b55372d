#include "net/FeedFetch.h"

#include <string>

#include "net/RssChannel.h"
#include "store/AsciiCase.h"

namespace feedcaster {
namespace {

bool IsHttpsScheme(std::string_view scheme) {
    return EqualsIgnoringAsciiCase(scheme, "https");
}

}  // namespace

std::optional<HttpEndpoint> FeedEndpoint(std::string_view feedUrl) {
    size_t hostStart = 0;
    bool secure = false;
    if (const size_t separator = feedUrl.find("://"); separator != std::string_view::npos) {
        hostStart = separator + 3;
        secure = IsHttpsScheme(feedUrl.substr(0, separator));
    }
    const size_t hostEnd = feedUrl.find('/', hostStart);
    if (hostEnd == std::string_view::npos) {
        return std::nullopt;
    }
    return MakeHttpEndpoint(secure, feedUrl.substr(hostStart, hostEnd - hostStart),
                            feedUrl.substr(hostEnd));
}

std::optional<FeedChannelInfo> FetchFeedChannel(std::string_view feedUrl,
                                                const HttpLimits& limits) {
    const auto endpoint = FeedEndpoint(feedUrl);
    if (!endpoint) {
        return std::nullopt;
    }
    const auto text = HttpGetText("FeedInfo", *endpoint, limits);
    if (!text) {
        return std::nullopt;
    }
    return ParseRssChannel(*text);
}

}  // namespace feedcaster
