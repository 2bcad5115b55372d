/*
 * Fetches a typed feed address and reads its channel header, following one step of feed discovery.
 * FeedEndpoint splits the address into host and path. ReadAddress streams one response into a
 * FeedReader, which can end the transfer early. FetchFeed reads the typed address and, when that
 * turns out to be an HTML page naming feeds, resolves the first named feed against the page's
 * address and reads it in turn. Each failure ends as a short error text in the result rather than
 * as an exception.
 */
#include "net/FeedFetch.h"

#include <glib.h>

#include <memory>
#include <string>

#include "net/FeedReader.h"
#include "store/AsciiCase.h"

namespace feedcaster {
namespace {

bool IsHttpsScheme(std::string_view scheme) {
    return EqualsIgnoringAsciiCase(scheme, "https");
}

struct GFreeDeleter {
    void operator()(char* text) const { g_free(text); }
};

// `reference` resolved against `base` (RFC 3986); nothing when either is not an address.
std::optional<std::string> ResolveAddress(const std::string& base, const std::string& reference) {
    // g_uri_resolve_relative returns a newly allocated string, or null when either part cannot be
    // parsed; the deleter releases it with g_free.
    std::unique_ptr<char, GFreeDeleter> resolved(
        g_uri_resolve_relative(base.c_str(), reference.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!resolved) {
        return std::nullopt;
    }
    return std::string(resolved.get());
}

// Short texts for a status line. The last return covers a value outside the enumeration.
std::string FailureText(const HttpStreamOutcome& outcome) {
    switch (outcome.failure) {
        case HttpFailure::kNone:
            return {};
        case HttpFailure::kStatus:
            return "HTTP " + std::to_string(outcome.status);
        case HttpFailure::kTimedOut:
            return "timed out";
        case HttpFailure::kCouldNotConnect:
            return "could not connect";
        case HttpFailure::kStopped:
            return "stopped";
        case HttpFailure::kTransfer:
            return "could not be read";
    }
    return "could not be read";
}

// One request: the document at `url`, read as it arrives and no further than the reader needs.
struct AddressReading {
    FeedDocument document;
    std::string finalUrl;
    std::string error;
};

AddressReading ReadAddress(std::string_view url, const HttpLimits& limits) {
    AddressReading reading;
    const auto endpoint = FeedEndpoint(url);
    if (!endpoint) {
        reading.error = "not a web address";
        return reading;
    }
    std::unique_ptr<FeedReader> reader;
    // The reader is created on the first chunk, once the response head and its Content-Type are
    // known. Feed's return value tells the transfer whether more bytes are wanted.
    const HttpBodyReceiver receiver = [&](const HttpResponseHead& head, std::string_view bytes) {
        if (!reader) {
            reader = std::make_unique<FeedReader>(head.contentType);
        }
        return reader->Feed(bytes);
    };
    const HttpStreamOutcome outcome = HttpGetStream("FeedInfo", *endpoint, receiver, limits);
    reading.error = FailureText(outcome);
    reading.finalUrl = outcome.head.finalUrl;
    if (reading.error.empty()) {
        // A response with an empty body never calls the receiver, so the reader is created here
        // and finishes on no bytes.
        if (!reader) {
            reader = std::make_unique<FeedReader>(outcome.head.contentType);
        }
        reading.document = reader->Finish();
    }
    return reading;
}

}  // namespace

std::optional<HttpEndpoint> FeedEndpoint(std::string_view feedUrl) {
    size_t hostStart = 0;
    bool secure = false;
    // With an "https" scheme the separator is at 5 and the host starts at 8. Without "://", the
    // host starts at the first character and the scheme counts as plain http.
    if (const size_t separator = feedUrl.find("://"); separator != std::string_view::npos) {
        hostStart = separator + 3;
        secure = IsHttpsScheme(feedUrl.substr(0, separator));
    }
    const size_t hostEnd = feedUrl.find('/', hostStart);
    // No "/" after the host gives nothing, even for a bare host name.
    if (hostEnd == std::string_view::npos) {
        return std::nullopt;
    }
    return MakeHttpEndpoint(secure, feedUrl.substr(hostStart, hostEnd - hostStart),
                            feedUrl.substr(hostEnd));
}

FeedFetchResult FetchFeed(std::string_view feedUrl, const HttpLimits& limits) {
    FeedFetchResult result;
    result.feedUrl = std::string(feedUrl);
    auto page = ReadAddress(feedUrl, limits);
    if (!page.error.empty()) {
        result.error = page.error;
        return result;
    }
    // Not a page: the document's own channel is the answer, or "not a feed" when the reader found
    // none.
    if (!page.document.isHtml) {
        result.channel = std::move(page.document.channel);
        if (!result.channel) {
            result.error = "not a feed";
        }
        return result;
    }
    if (page.document.feedLinks.empty()) {
        result.error = "no feed on this page";
        return result;
    }
    // Relative feed links resolve against the address the transfer ended at, so redirects count.
    // The typed address is used when the transfer reported none.
    result.discoveredFrom = page.finalUrl.empty() ? std::string(feedUrl) : page.finalUrl;
    result.feedLinksOnPage = static_cast<int>(page.document.feedLinks.size());
    const auto resolved = ResolveAddress(result.discoveredFrom, page.document.feedLinks.front());
    if (!resolved) {
        result.error = "no feed on this page";
        return result;
    }
    // feedUrl is set before the second read, so an error that follows belongs to the discovered
    // address.
    result.feedUrl = *resolved;
    // Only one step is followed: if this address is itself a page, its channel is empty and the
    // result is "not a feed".
    auto feed = ReadAddress(*resolved, limits);
    if (!feed.error.empty()) {
        result.error = feed.error;
        return result;
    }
    result.channel = std::move(feed.document.channel);
    if (!result.channel) {
        result.error = "not a feed";
    }
    return result;
}

}  // namespace feedcaster
