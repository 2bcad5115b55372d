/*
 * Checks the update query against a LoopbackHttpServer that answers scripted responses on a local
 * port. QueryLatestVersion is run once per case to pin down which responses give a version and
 * download address, the request it sends and what an unreachable server gives. StartVersionQuery
 * must deliver its answer through the given main context, and UpdateHost must prefer a non-empty
 * environment value.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <thread>

#include "net/QuickLimits.h"
#include "net/UpdateHost.h"
#include "net/VersionCheck.h"
#include "support/LoopbackHttpServer.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::QuickLimits;

// answered defaults to true, so only the failing status case sets it.
struct QueryCase {
    const char* what;
    testing::ScriptedResponse response;
    const char* version;
    const char* downloadUrl;
    bool answered = true;
};

TEST(QueryLatestVersion, ReadsVersionAndDownloadUrlFromTheFirstBlock) {
    // Element names match only in exact letter case, anywhere in the body. Trailing white space is
    // trimmed and leading white space kept. A 404 gives empty values and no answer despite its
    // body. A Version element after 1020 spaces is not found, so only a leading block of the body
    // is searched.
    const QueryCase cases[] = {
        {"elements inside a page",
         HttpResponse(200,
                      "<html><body><Version>2.1</Version>\n"
                      "<DownloadURL>http://vendor.example/get</DownloadURL></body></html>"),
         "2.1", "http://vendor.example/get"},
        {"trailing white space goes, leading stays",
         HttpResponse(200, "<Version> 2.0 \r\n</Version><DownloadURL>u </DownloadURL>"), " 2.0",
         "u"},
        {"no download address", HttpResponse(200, "<Version>3.0</Version>"), "3.0", ""},
        {"element names in lower case are not found",
         HttpResponse(200, "<version>2.1</version><downloadurl>u</downloadurl>"), "", ""},
        {"an element past the first block is not read",
         HttpResponse(200, std::string(1020, ' ') + "<Version>2.1</Version>"), "", ""},
        {"404", HttpResponse(404, "<Version>2.1</Version>"), "", "", false},
    };
    for (const QueryCase& c : cases) {
        // A fresh server per case, so Requests holds only this case's request.
        LoopbackHttpServer server;
        server.Serve("/versioncheck.htm", c.response);
        const LatestVersion latest = QueryLatestVersion(server.hostAndPort(), QuickLimits());
        EXPECT_EQ(latest.version, c.version) << c.what;
        EXPECT_EQ(latest.downloadUrl, c.downloadUrl) << c.what;
        EXPECT_EQ(latest.answered, c.answered) << c.what;
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u) << c.what;
        EXPECT_EQ(requests[0].requestLine, "GET /versioncheck.htm HTTP/1.0");
        EXPECT_EQ(requests[0].Header("User-Agent"), "VersionCheck");
    }
}

TEST(QueryLatestVersion, AServerThatCannotBeReachedGivesNoAnswer) {
    // The server is created and destroyed in the inner scope, so its port is known but no server
    // is there when the query runs.
    std::string closedPort;
    {
        const LoopbackHttpServer gone;
        closedPort = gone.hostAndPort();
    }
    const LatestVersion latest = QueryLatestVersion(closedPort, QuickLimits());
    EXPECT_FALSE(latest.answered);
    EXPECT_EQ(latest.version, "");
}

TEST(StartVersionQuery, AnswersOnTheContextThread) {
    LoopbackHttpServer server;
    server.Serve("/versioncheck.htm", HttpResponse(200, "<Version>2.1</Version>"));
    auto context = Glib::MainContext::create();
    std::optional<LatestVersion> answer;
    std::thread::id answeredOn;
    WorkerGroup workers;
    StartVersionQuery(
        workers, context, server.hostAndPort(),
        [&](const LatestVersion& latest) {
            answer = latest;
            answeredOn = std::this_thread::get_id();
        },
        QuickLimits());
    // Drives the context without blocking for up to 30 seconds, so the callback can only run here,
    // on the test thread.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answer && std::chrono::steady_clock::now() < limit) {
        context->iteration(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->version, "2.1");
    EXPECT_TRUE(answer->answered);
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

// The variable is removed at the end so later tests see the built-in host; an empty value counts
// as unset.
TEST(UpdateHost, TheEnvironmentOverridesTheBuiltInHost) {
    unsetenv("FEEDCASTER_UPDATE_HOST");
    EXPECT_EQ(UpdateHost(), FEEDCASTER_DEFAULT_UPDATE_HOST);
    setenv("FEEDCASTER_UPDATE_HOST", "", 1);
    EXPECT_EQ(UpdateHost(), FEEDCASTER_DEFAULT_UPDATE_HOST);
    setenv("FEEDCASTER_UPDATE_HOST", "127.0.0.1:8080", 1);
    EXPECT_EQ(UpdateHost(), "127.0.0.1:8080");
    unsetenv("FEEDCASTER_UPDATE_HOST");
}

}  // namespace
}  // namespace feedcaster
