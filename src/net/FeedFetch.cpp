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

FeedFetchResult FetchFeed(std::string_view feedUrl, const HttpLimits& limits) {
    FeedFetchResult result;
    result.feedUrl = std::string(feedUrl);
    const auto endpoint = FeedEndpoint(feedUrl);
    if (!endpoint) {
        result.error = "not a web address";
        return result;
    }
    const auto text = HttpGetText("FeedInfo", *endpoint, limits);
    if (!text) {
        result.error = "could not be read";
        return result;
    }
    result.channel = ParseRssChannel(*text);
    if (!result.channel) {
        result.error = "not a feed";
    }
    return result;
}

std::string_view FeedFormatName(FeedFormat format) {
    switch (format) {
        case FeedFormat::kUnknown:
            return "";
        case FeedFormat::kRss09x:
            return "rss0.9x";
        case FeedFormat::kRss10:
            return "rss1.0";
        case FeedFormat::kRss20:
            return "rss2.0";
        case FeedFormat::kAtom:
            return "atom";
        case FeedFormat::kJson:
            return "json";
    }
    return "";
}

}  // namespace feedcaster
