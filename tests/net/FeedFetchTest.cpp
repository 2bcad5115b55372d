/*
 * Exercises FetchFeed end to end against a loopback HTTP server, and FeedInfoFetcher's delivery
 * through a Glib main context. Each FetchFeed test registers canned responses by path on
 * LoopbackHttpServer and calls FetchFeed with QuickLimits. It then checks the FeedFetchResult
 * fields (channel, error, feedUrl, discoveredFrom, feedLinksOnPage) and, where it matters, the
 * requests the server recorded. The fetcher tests start work on a WorkerGroup and pump the context
 * by hand, so they can see which thread runs the handler and which thread releases what the
 * handler captured.
 */
#include "net/FeedFetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/FeedInfoFetcher.h"
#include "net/QuickLimits.h"
#include "support/LoopbackHttpServer.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::QuickLimits;

// An RSS 2.0 channel header with no closing tags; the fetch tests expect it to read as
// AlphaChannel, so the reader must not need the end of the document.
constexpr std::string_view kFeed =
    "<?xml version=\"1.0\"?>\n<rss version=\"2.0\">\n<channel>\n"
    "<title>Alpha</title>\n<description>Beta</description>\n"
    "<link>http://alpha.example/</link>\n<category>news</category>\n";

// The channel that kFeed must read as: hasCategory is set because kFeed has a category, and the
// encoding is UTF-8 since kFeed neither declares one nor is served with a charset.
FeedChannelInfo AlphaChannel() {
    FeedChannelInfo info;
    info.channelTitle = "Alpha";
    info.channelDescription = "Beta";
    info.channelLink = "http://alpha.example/";
    info.channelCategory = "news";
    info.hasCategory = true;
    info.format = FeedFormat::kRss20;
    info.encoding = "UTF-8";
    return info;
}

TEST(FetchFeed, FetchesThePathOfTheTypedUrlAsFeedInfo) {
    LoopbackHttpServer server;
    server.Serve("/blog/feed.xml?format=rss", HttpResponse(200, std::string(kFeed)));
    // Three spellings of one address: a full http URL, the feed scheme, and no scheme at all; each
    // must produce the same request.
    const std::string typed[] = {
        server.Url("/blog/feed.xml?format=rss"),
        "feed://" + server.hostAndPort() + "/blog/feed.xml?format=rss",
        server.hostAndPort() + "/blog/feed.xml?format=rss",
    };
    for (const std::string& url : typed) {
        EXPECT_EQ(FetchFeed(url, QuickLimits()).channel, AlphaChannel()) << url;
    }
    // Exactly one request per spelling, so no spelling may cause a second request or none at all.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size(typed));
    for (const auto& request : requests) {
        // The request line uses HTTP/1.0 and keeps the path and query intact, and every request
        // carries the same User-Agent.
        EXPECT_EQ(request.requestLine, "GET /blog/feed.xml?format=rss HTTP/1.0");
        EXPECT_EQ(request.Header("User-Agent"), "FeedInfo");
    }
}

TEST(FetchFeed, SaysShortlyWhyNothingWasRead) {
    LoopbackHttpServer server;
    server.Serve("/page.html",
                 HttpResponse(200, "<html><head><title>A page</title></head></html>"));
    server.Serve("/gone.xml", HttpResponse(404, std::string(kFeed)));
    server.Serve("/note.xml", HttpResponse(200, "<?xml version=\"1.0\"?><note>No</note>"));
    // The response is cut 2000 bytes short of its full length, inside the trailing spaces, so the
    // feed header arrived whole yet the fetch must still report a failure.
    server.Serve("/cut.xml", [] {
        auto response = HttpResponse(200, std::string(kFeed) + std::string(4000, ' '));
        response.cutAfter = response.bytes.size() - 2000;
        return response;
    }());
    // Each path paired with the short error expected; "/unknown.xml" is never served, so the
    // server answers it with a 404.
    const std::pair<std::string, std::string> cases[] = {
        {"/page.html", "no feed on this page"},
        {"/gone.xml", "HTTP 404"},
        {"/unknown.xml", "HTTP 404"},
        {"/note.xml", "not a feed"},
        // A body shorter than its length: whatever was read, the fetch failed.
        {"/cut.xml", "could not be read"},
    };
    for (const auto& [path, error] : cases) {
        const FeedFetchResult result = FetchFeed(server.Url(path), QuickLimits());
        EXPECT_EQ(result.channel, std::nullopt) << path;
        EXPECT_EQ(result.error, error) << path;
        // Even on failure, feedUrl reports the address that was fetched.
        EXPECT_EQ(result.feedUrl, server.Url(path)) << path;
    }
    // A bare site address has no path to fetch, and never reaches the server.
    EXPECT_EQ(FetchFeed("http://" + server.hostAndPort(), QuickLimits()).channel, std::nullopt);
    // Five cases and five requests: the bare site address made no request.
    EXPECT_EQ(server.RequestCount(), std::size(cases));

    // A port nobody listens on.
    std::string closedUrl;
    {
        // The server is destroyed when this block ends, closing its port while the URL it gave is
        // kept.
        LoopbackHttpServer gone;
        closedUrl = gone.Url("/feed.xml");
    }
    EXPECT_EQ(FetchFeed(closedUrl, QuickLimits()).error, "could not connect");
}

TEST(FetchFeed, FollowsRedirectsAndReadsTheServersCharset) {
    LoopbackHttpServer server;
    // /old.xml redirects to /new.xml, whose body declares no encoding, so only the charset in its
    // Content-Type can decode the title bytes.
    server.Serve("/old.xml", testing::Redirect(server.Url("/new.xml")));
    server.Serve("/new.xml",
                 HttpResponse(200,
                              "<rss version=\"2.0\"><channel><title>\xCF\xF0\xE8\xE2\xE5\xF2"
                              "</title><link>http://ru.example/</link></channel></rss>",
                              {"Content-Type: application/rss+xml; charset=windows-1251"}));
    const FeedFetchResult result = FetchFeed(server.Url("/old.xml"), QuickLimits());
    ASSERT_TRUE(result.channel) << result.error;
    // The expected title is the text those bytes give under the charset that the header names, and
    // the encoding reports that charset.
    EXPECT_EQ(result.channel->channelTitle, "\u041f\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(result.channel->encoding, "windows-1251");
    EXPECT_EQ(result.error, "");
    // The typed address stays the feed's: a redirect is the server's business.
    EXPECT_EQ(result.feedUrl, server.Url("/old.xml"));
    EXPECT_EQ(result.discoveredFrom, "");
}

TEST(FetchFeed, FindsTheFeedOfAWebPage) {
    LoopbackHttpServer server;
    // The page is reached through a redirect: its links resolve against its final address.
    server.Serve("/", testing::Redirect(server.Url("/blog/")));
    server.Serve("/blog/", HttpResponse(200,
                                        "<!DOCTYPE html><html><head><title>Blog</title>"
                                        "<link rel=\"alternate\" type=\"application/atom+xml\" "
                                        "href=\"feeds/all.atom\"><link rel=\"alternate\" "
                                        "type=\"application/rss+xml\" href=\"/rss.xml\"></head>"
                                        "<body>Hello</body></html>",
                                        {"Content-Type: text/html; charset=utf-8"}));
    server.Serve("/blog/feeds/all.atom",
                 HttpResponse(200,
                              "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Blog feed</title>"
                              "<link href=\"http://blog.example/\"/></feed>"));
    // From "/" the fetch follows the redirect to /blog/, takes the first of the page's two feed
    // links and resolves the relative "feeds/all.atom" against /blog/, giving
    // /blog/feeds/all.atom.
    const FeedFetchResult result = FetchFeed(server.Url("/"), QuickLimits());
    ASSERT_TRUE(result.channel) << result.error;
    EXPECT_EQ(result.channel->channelTitle, "Blog feed");
    EXPECT_EQ(result.channel->format, FeedFormat::kAtom);
    // feedUrl is the discovered feed, and discoveredFrom is the page's address after the redirect,
    // not the "/" that was typed.
    EXPECT_EQ(result.feedUrl, server.Url("/blog/feeds/all.atom"));
    EXPECT_EQ(result.discoveredFrom, server.Url("/blog/"));
    EXPECT_EQ(result.feedLinksOnPage, 2);
    EXPECT_EQ(result.error, "");

    // A page whose feed link leads nowhere says so.
    server.Serve("/lost.html",
                 HttpResponse(200,
                              "<html><head><link rel=\"alternate\" type=\"application/rss+xml\" "
                              "href=\"/missing.xml\"></head></html>"));
    // The absolute href "/missing.xml" is resolved against the server root; the error is the
    // feed's 404, and feedUrl points at the missing feed.
    const FeedFetchResult lost = FetchFeed(server.Url("/lost.html"), QuickLimits());
    EXPECT_EQ(lost.channel, std::nullopt);
    EXPECT_EQ(lost.error, "HTTP 404");
    EXPECT_EQ(lost.feedUrl, server.Url("/missing.xml"));
    EXPECT_EQ(lost.feedLinksOnPage, 1);
}

TEST(FetchFeed, StopsTheTransferOnceTheHeaderIsRead) {
    LoopbackHttpServer server;
    // The body is kFeed, one item, then 8 MiB of spaces; headerAndItem marks where sending stops.
    std::string body(kFeed);
    body += "<item><title>First</title></item>";
    const size_t headerAndItem = body.size();
    body += std::string(8 << 20, ' ');
    // The server sends the header and the first item, then nothing more, and holds the
    // connection open: only a reader that stops at the first item ends this fetch, and as a
    // success (waiting for the rest would end in the stall limit's failure).
    auto response = HttpResponse(200, body);
    // stallAfter counts bytes of the whole response, so the HTTP header's length (bytes.size() -
    // body.size()) is added to headerAndItem to stall right after the first item.
    response.stallAfter = response.bytes.size() - body.size() + headerAndItem;
    server.Serve("/feed.xml", response);
    const FeedFetchResult result = FetchFeed(server.Url("/feed.xml"), QuickLimits());
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.channel, AlphaChannel());
}

TEST(FeedInfoFetcher, DeliversOnTheContextThreadOnly) {
    LoopbackHttpServer server;
    server.Serve("/feed.xml", HttpResponse(200, std::string(kFeed)));
    // A fresh context that no thread runs; anything posted to it stays pending until this test
    // iterates it.
    auto context = Glib::MainContext::create();
    std::optional<FeedFetchResult> delivered;
    std::thread::id deliveredOn;
    WorkerGroup workers;

    EXPECT_TRUE(FeedInfoFetcher::Start(
        workers, context, server.Url("/feed.xml"),
        [&](const FeedFetchResult& result) {
            delivered = result;
            deliveredOn = std::this_thread::get_id();
        },
        QuickLimits()));

    // Nobody runs the context while the worker finishes: the result must wait for it rather
    // than run on the worker.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Wait up to 30 seconds for the worker to post its result; pending() becomes true once it has.
    while (!context->pending() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The result is posted but the handler has not run, so it was not called on the worker.
    EXPECT_FALSE(delivered);
    // Drain the context on this thread; the handler runs inside iteration.
    while (context->pending()) {
        context->iteration(false);
    }
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->channel, AlphaChannel());
    EXPECT_EQ(delivered->feedUrl, server.Url("/feed.xml"));
    EXPECT_EQ(delivered->error, "");
    // The handler ran on the thread that iterated the context.
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

// Records the thread it is destroyed on; made in place, never copied, so that only the handler's
// own copy can set it.
class DestructionProbe {
public:
    explicit DestructionProbe(std::thread::id* destroyedOn) : destroyedOn_(destroyedOn) {}
    DestructionProbe(const DestructionProbe&) = delete;
    DestructionProbe& operator=(const DestructionProbe&) = delete;
    // Writes through a raw pointer, so the pointed-to id must outlive the probe; the test's local
    // variable does.
    ~DestructionProbe() { *destroyedOn_ = std::this_thread::get_id(); }

private:
    std::thread::id* destroyedOn_;
};

TEST(FeedInfoFetcher, AFailedFetchIsDeliveredWithItsReasonAndReleasedOnTheContextThread) {
    LoopbackHttpServer server;
    auto context = Glib::MainContext::create();
    std::thread::id destroyedOn;
    std::optional<FeedFetchResult> delivered;
    std::thread::id deliveredOn;
    WorkerGroup workers;
    {
        // Only the handler's capture shares the probe, so after this block the handler's copy is
        // the last owner and the probe dies wherever the handler is destroyed.
        auto probe = std::make_shared<DestructionProbe>(&destroyedOn);
        EXPECT_TRUE(FeedInfoFetcher::Start(
            workers, context, server.Url("/missing.xml"),
            [probe, &delivered, &deliveredOn](const FeedFetchResult& result) {
                delivered = result;
                deliveredOn = std::this_thread::get_id();
            },
            QuickLimits()));
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Pump the context until the probe is destroyed or 30 seconds pass; the sleep gives the worker
    // time between iterations.
    while (destroyedOn == std::thread::id() && std::chrono::steady_clock::now() < limit) {
        context->iteration(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The handler was released on the test's thread, the one iterating the context, and not on the
    // worker.
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
    // The failure is delivered, on the context's thread, with a reason to show.
    ASSERT_TRUE(delivered);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    EXPECT_EQ(delivered->channel, std::nullopt);
    EXPECT_FALSE(delivered->error.empty());
    EXPECT_EQ(delivered->feedUrl, server.Url("/missing.xml"));
    // The fetch did run: the handler came back only after the server had answered.
    EXPECT_EQ(server.RequestCount(), 1u);
}

}  // namespace
}  // namespace feedcaster
