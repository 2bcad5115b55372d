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

constexpr std::string_view kFeed =
    "<?xml version=\"1.0\"?>\n<rss version=\"2.0\">\n<channel>\n"
    "<title>Alpha</title>\n<description>Beta</description>\n"
    "<link>http://alpha.example/</link>\n<category>news</category>\n";

FeedChannelInfo AlphaChannel() {
    FeedChannelInfo info;
    info.channelTitle = "Alpha";
    info.channelDescription = "Beta";
    info.channelLink = "http://alpha.example/";
    info.channelCategory = "news";
    info.hasCategory = true;
    return info;
}

TEST(FetchFeed, FetchesThePathOfTheTypedUrlAsFeedInfo) {
    LoopbackHttpServer server;
    server.Serve("/blog/feed.xml?format=rss", HttpResponse(200, std::string(kFeed)));
    const std::string typed[] = {
        server.Url("/blog/feed.xml?format=rss"),
        "feed://" + server.hostAndPort() + "/blog/feed.xml?format=rss",
        server.hostAndPort() + "/blog/feed.xml?format=rss",
    };
    for (const std::string& url : typed) {
        EXPECT_EQ(FetchFeed(url, QuickLimits()).channel, AlphaChannel()) << url;
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size(typed));
    for (const auto& request : requests) {
        EXPECT_EQ(request.requestLine, "GET /blog/feed.xml?format=rss HTTP/1.0");
        EXPECT_EQ(request.Header("User-Agent"), "FeedInfo");
    }
}

TEST(FetchFeed, FillsNothingWhenTheChannelIsOutOfReach) {
    LoopbackHttpServer server;
    // A long comment pushes the channel header past the first block.
    server.Serve("/late.xml",
                 HttpResponse(200, "<?xml version=\"1.0\"?>\n<!--" + std::string(1100, '-') +
                                       "-->" + std::string(kFeed)));
    server.Serve("/page.html", HttpResponse(200, "<html><title>A page</title></html>"));
    server.Serve("/gone.xml", HttpResponse(404, std::string(kFeed)));
    for (const char* path : {"/late.xml", "/page.html", "/gone.xml", "/unknown.xml"}) {
        EXPECT_EQ(FetchFeed(server.Url(path), QuickLimits()).channel, std::nullopt) << path;
    }
    // A bare site address has no path to fetch, and never reaches the server.
    EXPECT_EQ(FetchFeed("http://" + server.hostAndPort(), QuickLimits()).channel, std::nullopt);
    EXPECT_EQ(server.RequestCount(), 4u);
}

TEST(FeedInfoFetcher, DeliversOnTheContextThreadOnly) {
    LoopbackHttpServer server;
    server.Serve("/feed.xml", HttpResponse(200, std::string(kFeed)));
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
    while (!context->pending() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(delivered);
    while (context->pending()) {
        context->iteration(false);
    }
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->channel, AlphaChannel());
    EXPECT_EQ(delivered->feedUrl, server.Url("/feed.xml"));
    EXPECT_EQ(delivered->error, "");
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

// Records the thread it is destroyed on; made in place, never copied, so that only the handler's
// own copy can set it.
class DestructionProbe {
public:
    explicit DestructionProbe(std::thread::id* destroyedOn) : destroyedOn_(destroyedOn) {}
    DestructionProbe(const DestructionProbe&) = delete;
    DestructionProbe& operator=(const DestructionProbe&) = delete;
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
    while (destroyedOn == std::thread::id() && std::chrono::steady_clock::now() < limit) {
        context->iteration(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
