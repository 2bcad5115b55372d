#include <gtest/gtest.h>

#include "net/FeedFetch.h"
#include "net/HttpEndpoint.h"

namespace feedcaster {
namespace {

struct SplitCase {
    const char* url;
    // The address the request goes to; empty when the URL names no reachable server.
    const char* requested;
};

TEST(FeedEndpoint, SplitsTheTypedUrlIntoHostAndPath) {
    const SplitCase cases[] = {
        {"http://feeds.example.com/blog/rss.xml", "http://feeds.example.com/blog/rss.xml"},
        {"HTTPS://feeds.example.com/rss", "https://feeds.example.com/rss"},
        {"feed://feeds.example.com/rss", "http://feeds.example.com/rss"},
        {"ftp://feeds.example.com/rss", "http://feeds.example.com/rss"},
        {"feeds.example.com/rss?format=xml&x=1", "http://feeds.example.com/rss?format=xml&x=1"},
        {"http://feeds.example.com:8080/rss", "http://feeds.example.com:8080/rss"},
        {"https://127.0.0.1:8443/", "https://127.0.0.1:8443/"},
        {"http://[::1]:8080/feed", "http://[::1]:8080/feed"},
        // The path goes out unchanged but for bytes a request line cannot carry.
        {"http://example.com/my feed/\xC3\xA9t\xC3\xA9.xml",
         "http://example.com/my%20feed/%C3%A9t%C3%A9.xml"},
        {"http://example.com/already%20escaped", "http://example.com/already%20escaped"},
        // A bare site address has no path: nothing to fetch.
        {"http://example.com", ""},
        {"example.com", ""},
        {"", ""},
        // A user name or password stays part of the host, which names no server.
        {"http://user:secret@example.com/rss", ""},
        {"http://user@example.com/rss", ""},
        {"http://example.com:0/rss", ""},
        {"http://example.com:65536/rss", ""},
        {"http://example.com:80a/rss", ""},
        {"http://example.com:/rss", ""},
        {"http:///rss", ""},
        {"http://exa mple.com/rss", ""},
        {"http://example.com?x/rss", ""},
        {"http://example.com#x/rss", ""},
    };
    for (const SplitCase& c : cases) {
        const auto endpoint = FeedEndpoint(c.url);
        EXPECT_EQ(endpoint ? endpoint->Url() : "", c.requested) << c.url;
    }
}

TEST(MakeHttpEndpoint, TakesAnUpdateHostWithOrWithoutPort) {
    const auto plain = MakeHttpEndpoint(false, "update.example.com", "/dfs.dat");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->host, "update.example.com");
    EXPECT_EQ(plain->port, 0);
    EXPECT_EQ(plain->Url(), "http://update.example.com/dfs.dat");

    const auto withPort = MakeHttpEndpoint(false, "127.0.0.1:65535", "/versioncheck.htm");
    ASSERT_TRUE(withPort);
    EXPECT_EQ(withPort->host, "127.0.0.1");
    EXPECT_EQ(withPort->port, 65535);

    EXPECT_FALSE(MakeHttpEndpoint(false, "", "/dfs.dat"));
    EXPECT_FALSE(MakeHttpEndpoint(false, "example.com", "dfs.dat"));
    EXPECT_FALSE(MakeHttpEndpoint(false, "[::1", "/"));
}

}  // namespace
}  // namespace feedcaster
