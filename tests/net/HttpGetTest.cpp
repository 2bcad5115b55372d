#include "net/HttpGet.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <filesystem>

#include "net/QuickLimits.h"
#include "store/FileIo.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::QuickLimits;
using testing::QuickTotalLimits;
using testing::Redirect;
using testing::ScriptedResponse;
using testing::TempDir;
using testing::TricklingResponse;

HttpEndpoint Endpoint(const LoopbackHttpServer& server, std::string path) {
    auto endpoint = MakeHttpEndpoint(false, server.hostAndPort(), path);
    EXPECT_TRUE(endpoint);
    return endpoint.value_or(HttpEndpoint{});
}

// Every byte value, over many reads' worth.
std::string BinaryBody(size_t size) {
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        body[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    }
    return body;
}

// The response's bytes up to the middle of its body.
ScriptedResponse CutHalfway(ScriptedResponse response, size_t bodySize, bool reset) {
    response.cutAfter = response.bytes.size() - bodySize / 2;
    response.resetOnCut = reset;
    return response;
}

ScriptedResponse ResetAfter(std::string bytes, size_t count) {
    ScriptedResponse response;
    response.bytes = std::move(bytes);
    response.cutAfter = count;
    response.resetOnCut = true;
    return response;
}

TEST(HttpGet, SendsAnHttp10GetWithOnlyTheUserAgentOfItsOwn) {
    LoopbackHttpServer server;
    server.Serve("/dir/file.txt?a=1&b=2", HttpResponse(200, "hello"));
    TempDir dir;
    ASSERT_TRUE(HttpGetToFile("DirList", Endpoint(server, "/dir/file.txt?a=1&b=2"), dir / "out",
                              QuickLimits()));
    ASSERT_TRUE(
        HttpGetText("VersionCheck", Endpoint(server, "/dir/file.txt?a=1&b=2"), QuickLimits()));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const char* agents[] = {"DirList", "VersionCheck"};
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].requestLine, "GET /dir/file.txt?a=1&b=2 HTTP/1.0");
        EXPECT_EQ(requests[i].Header("User-Agent"), agents[i]);
        EXPECT_EQ(requests[i].Header("Host"), server.hostAndPort());
        // Host is the protocol's; the program adds nothing but the user agent.
        EXPECT_EQ(requests[i].headerLines.size(), 2u)
            << ::testing::PrintToString(requests[i].headerLines);
        EXPECT_TRUE(requests[i].body.empty());
    }
}

TEST(HttpGet, SendsThePathAsWrittenWithoutItsFragment) {
    LoopbackHttpServer server;
    const std::pair<const char*, const char*> paths[] = {
        {"/a/../feed.xml", "GET /a/../feed.xml HTTP/1.0"},
        {"/a/./b", "GET /a/./b HTTP/1.0"},
        {"/q?x=1#part", "GET /q?x=1 HTTP/1.0"},
        {"/my feed", "GET /my%20feed HTTP/1.0"},
    };
    for (const auto& [path, requestLine] : paths) {
        HttpGetText("FeedInfo", Endpoint(server, path), QuickLimits());
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), std::size(paths));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].requestLine, paths[i].second) << paths[i].first;
    }
}

TEST(HttpGet, IgnoresTheProxyOfTheEnvironment) {
    LoopbackHttpServer server;
    server.Serve("/direct", HttpResponse(200, "direct"));
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    setenv("HTTP_PROXY", "http://127.0.0.1:1", 1);
    const auto text = HttpGetText("FeedInfo", Endpoint(server, "/direct"), QuickLimits());
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    EXPECT_EQ(text, "direct");
}

struct FileCase {
    const char* what;
    ScriptedResponse response;
    // The file's content afterwards; nullopt when the file must not exist.
    std::optional<std::string> file;
};

TEST(HttpGetToFile, WritesTheBodyOfA200AnswerAndNothingElse) {
    const std::string big = BinaryBody(300 * 1024);
    const FileCase cases[] = {
        {"a binary body over many reads", HttpResponse(200, big), big},
        {"a body ended by closing the connection", HttpResponse(200, big, {}, false), big},
        {"an empty body creates an empty file", HttpResponse(200, ""), ""},
        {"404 creates no file", HttpResponse(404, "<h1>Not Found</h1>"), std::nullopt},
        {"500 creates no file", HttpResponse(500, "oops"), std::nullopt},
        {"204 is not 200", HttpResponse(204, ""), std::nullopt},
        {"a connection cut halfway leaves no partial file",
         CutHalfway(HttpResponse(200, big), big.size(), false), std::nullopt},
        {"a connection reset halfway leaves no partial file",
         CutHalfway(HttpResponse(200, big), big.size(), true), std::nullopt},
        {"a reset before the status line", ResetAfter("HTTP/1.0 200 OK\r\n", 6), std::nullopt},
        {"no answer at all", ResetAfter("", 0), std::nullopt},
        {"not HTTP", ScriptedResponse{"SSH-2.0-OpenSSH\r\n"}, std::nullopt},
    };
    for (const FileCase& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/file", c.response);
        TempDir dir;
        const bool ok =
            HttpGetToFile("DirList", Endpoint(server, "/file"), dir / "out", QuickLimits());
        EXPECT_EQ(ok, c.file.has_value()) << c.what;
        EXPECT_EQ(std::filesystem::exists(dir / "out"), c.file.has_value()) << c.what;
        if (c.file && std::filesystem::exists(dir / "out")) {
            EXPECT_TRUE(testing::ReadFile(dir / "out") == *c.file) << c.what;
        }
    }
}

TEST(HttpGetToFile, LeavesAnExistingFileAloneUnlessA200Comes) {
    LoopbackHttpServer server;
    server.Serve("/missing", HttpResponse(404, "gone"));
    server.Serve("/new", HttpResponse(200, "new"));
    TempDir dir;
    testing::WriteFile(dir / "out", "old content that is longer");

    EXPECT_FALSE(
        HttpGetToFile("DirList", Endpoint(server, "/missing"), dir / "out", QuickLimits()));
    EXPECT_EQ(testing::ReadFile(dir / "out"), "old content that is longer");

    EXPECT_TRUE(HttpGetToFile("DirList", Endpoint(server, "/new"), dir / "out", QuickLimits()));
    EXPECT_EQ(testing::ReadFile(dir / "out"), "new");
}

// A socket that listens on loopback without ever answering: a redirect there must not even
// connect.
class SilentListener {
public:
    SilentListener() : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(socket_.get(), reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(socket_.get(), 4), 0);
        EXPECT_EQ(::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
    }
    uint16_t port() const { return port_; }
    bool Connected() const {
        FileDescriptor accepted(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
        return accepted.valid();
    }

private:
    FileDescriptor socket_;
    uint16_t port_ = 0;
};

TEST(HttpGetToFile, FollowsRedirectsToHttpOnly) {
    LoopbackHttpServer server;
    SilentListener ftpServer;
    ScriptedResponse movedWithBody =
        HttpResponse(301, "<html>moved</html>", {"Location: " + server.Url("/here")});
    ScriptedResponse movedWithUnendedBody =
        HttpResponse(302, "<html>moved</html>", {"Location: " + server.Url("/here")}, false);
    server.Serve("/moved-with-body", movedWithBody);
    server.Serve("/moved-with-unended-body", movedWithUnendedBody);
    server.Serve("/moved", Redirect(server.Url("/here")));
    server.Serve("/here", HttpResponse(200, "arrived"));
    server.Serve("/to-missing", Redirect(server.Url("/nothing")));
    server.Serve("/to-file", Redirect("file:///etc/passwd"));
    server.Serve("/to-ftp", Redirect("ftp://127.0.0.1:" + std::to_string(ftpServer.port()) + "/x"));
    server.Serve("/loop", Redirect(server.Url("/loop")));
    TempDir dir;

    EXPECT_TRUE(HttpGetToFile("DirList", Endpoint(server, "/moved"), dir / "a", QuickLimits()));
    EXPECT_EQ(testing::ReadFile(dir / "a"), "arrived");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].requestLine, "GET /here HTTP/1.0");
    EXPECT_EQ(requests[1].Header("User-Agent"), "DirList");

    // The redirect's own body is never written.
    for (const char* path : {"/moved-with-body", "/moved-with-unended-body"}) {
        EXPECT_TRUE(HttpGetToFile("DirList", Endpoint(server, path), dir / "c", QuickLimits()))
            << path;
        EXPECT_EQ(testing::ReadFile(dir / "c"), "arrived") << path;
    }

    for (const char* path : {"/to-missing", "/to-file", "/to-ftp", "/loop"}) {
        EXPECT_FALSE(HttpGetToFile("DirList", Endpoint(server, path), dir / "b", QuickLimits()))
            << path;
        EXPECT_FALSE(std::filesystem::exists(dir / "b")) << path;
    }
    EXPECT_FALSE(ftpServer.Connected());
}

TEST(HttpGetToFile, GivesUpOnAStalledServer) {
    const std::string body = BinaryBody(50000);
    ScriptedResponse stalledInBody = HttpResponse(200, body);
    stalledInBody.stallAfter = stalledInBody.bytes.size() - 100;
    ScriptedResponse silent;
    silent.bytes = HttpResponse(200, body).bytes;
    silent.stallAfter = 0;

    for (const ScriptedResponse& response : {stalledInBody, silent}) {
        LoopbackHttpServer server;
        server.Serve("/slow", response);
        TempDir dir;
        EXPECT_FALSE(
            HttpGetToFile("DirList", Endpoint(server, "/slow"), dir / "out", QuickLimits()));
        EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    }
}

TEST(HttpGet, EndsATransferAtItsTotalLimitHoweverSteadilyItMoves) {
    // 40 s at two bytes a second: the stall limit never fires, only the total limit can.
    LoopbackHttpServer server;
    server.Serve("/drip", TricklingResponse(std::string(80, 'd')));
    TempDir dir;
    EXPECT_FALSE(
        HttpGetToFile("DirList", Endpoint(server, "/drip"), dir / "out", QuickTotalLimits()));
    // The file existed from the first byte of the body on and is gone again.
    EXPECT_TRUE(testing::FolderEntries(dir.path()).empty());
    EXPECT_EQ(HttpGetText("FeedInfo", Endpoint(server, "/drip"), QuickTotalLimits()), std::nullopt);
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST(HttpLimits, BoundEveryTransferInTotal) {
    // The feed fetch and the version query use the defaults; the list download its own.
    EXPECT_EQ(HttpLimits{}.totalTimeout, std::chrono::seconds(60));
    EXPECT_EQ(DirListHttpLimits().totalTimeout, std::chrono::minutes(15));
    EXPECT_EQ(DirListHttpLimits().stallTimeout, HttpLimits{}.stallTimeout);
}

TEST(HttpGetToFile, RefusesABodyAboveTheLimit) {
    HttpLimits limits = QuickLimits();
    limits.maxBodyBytes = 4096;
    const std::string fits(4096, 'x');
    const std::string tooBig(4097, 'x');
    LoopbackHttpServer server;
    server.Serve("/fits", HttpResponse(200, fits, {}, false));
    server.Serve("/announced", HttpResponse(200, tooBig));
    server.Serve("/unannounced", HttpResponse(200, tooBig, {}, false));
    TempDir dir;

    EXPECT_TRUE(HttpGetToFile("DirList", Endpoint(server, "/fits"), dir / "out", limits));
    for (const char* path : {"/announced", "/unannounced"}) {
        std::filesystem::remove(dir / "out");
        EXPECT_FALSE(HttpGetToFile("DirList", Endpoint(server, path), dir / "out", limits)) << path;
        EXPECT_FALSE(std::filesystem::exists(dir / "out")) << path;
    }
}

TEST(HttpGetToFile, FailsWhenTheFileCannotBeCreatedOrNoServerListens) {
    LoopbackHttpServer server;
    server.Serve("/file", HttpResponse(200, "body"));
    TempDir dir;
    EXPECT_FALSE(HttpGetToFile("DirList", Endpoint(server, "/file"), dir / "no-such-dir" / "out",
                               QuickLimits()));

    uint16_t closedPort = 0;
    {
        LoopbackHttpServer gone;
        closedPort = gone.port();
    }
    const auto endpoint =
        MakeHttpEndpoint(false, "127.0.0.1:" + std::to_string(closedPort), "/file");
    ASSERT_TRUE(endpoint);
    EXPECT_FALSE(HttpGetToFile("DirList", *endpoint, dir / "out", QuickLimits()));
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

struct TextCase {
    const char* what;
    ScriptedResponse response;
    std::optional<std::string> text;
};

TEST(HttpGetText, GivesTheFirstBlockOfA200Body) {
    const std::string long_body = BinaryBody(5000);
    std::string printable(3000, 'a');
    for (size_t i = 0; i < printable.size(); ++i) {
        printable[i] = static_cast<char>('a' + i % 26);
    }
    // A server that sends the first block and then nothing more: the block is all that is read.
    ScriptedResponse stallsAfterTheBlock = HttpResponse(200, printable);
    stallsAfterTheBlock.stallAfter = stallsAfterTheBlock.bytes.size() - printable.size() + 1024;
    ScriptedResponse cutBeforeTheBlock = HttpResponse(200, printable);
    cutBeforeTheBlock.cutAfter = cutBeforeTheBlock.bytes.size() - printable.size() + 500;

    const TextCase cases[] = {
        {"a long body gives exactly 1024 bytes", HttpResponse(200, printable),
         printable.substr(0, 1024)},
        {"a short body gives all of it", HttpResponse(200, "<Version>2.1</Version>"),
         "<Version>2.1</Version>"},
        {"a body of exactly 1024 bytes", HttpResponse(200, printable.substr(0, 1024), {}, false),
         printable.substr(0, 1024)},
        {"the text ends at the first zero byte", HttpResponse(200, std::string("ab\0cd", 5)), "ab"},
        {"a zero byte first gives an empty text", HttpResponse(200, long_body), ""},
        {"an empty body gives an empty text", HttpResponse(200, ""), ""},
        {"the block is taken without waiting for the rest", stallsAfterTheBlock,
         printable.substr(0, 1024)},
        {"404", HttpResponse(404, printable), std::nullopt},
        {"the download cap does not apply to the block", HttpResponse(200, std::string(5000, 'z')),
         std::string(1024, 'z')},
        {"a body cut before the block is full", cutBeforeTheBlock, std::nullopt},
    };
    HttpLimits smallCap = QuickLimits();
    smallCap.maxBodyBytes = 4096;
    for (const TextCase& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/text", c.response);
        EXPECT_EQ(HttpGetText("FeedInfo", Endpoint(server, "/text"), smallCap), c.text) << c.what;
    }
}

TEST(HttpGetStream, HandsOnTheBodyWithItsHeadUntilTheReceiverHasEnough) {
    LoopbackHttpServer server;
    server.Serve("/old", Redirect(server.Url("/new")));
    server.Serve("/new", HttpResponse(200, std::string(200000, 'b'),
                                      {"Content-Type: text/xml; charset=KOI8-R"}));
    std::string received;
    HttpResponseHead seen;
    const HttpStreamOutcome outcome = HttpGetStream(
        "FeedInfo", Endpoint(server, "/old"),
        [&](const HttpResponseHead& head, std::string_view bytes) {
            seen = head;
            received += bytes;
            return received.size() < 10;
        },
        QuickLimits());
    EXPECT_EQ(outcome.failure, HttpFailure::kNone);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(seen.contentType, "text/xml; charset=KOI8-R");
    EXPECT_EQ(seen.finalUrl, server.Url("/new"));
    EXPECT_EQ(outcome.head.finalUrl, server.Url("/new"));
    // The first piece was enough: the rest never came.
    EXPECT_GE(received.size(), 10u);
    EXPECT_LT(received.size(), 200000u);
}

TEST(HttpGetStream, SaysWhyARequestFailed) {
    LoopbackHttpServer server;
    server.Serve("/drip", TricklingResponse(std::string(80, 'd')));
    const auto keepAll = [](const HttpResponseHead&, std::string_view) { return true; };

    const HttpStreamOutcome missing =
        HttpGetStream("FeedInfo", Endpoint(server, "/missing"), keepAll, QuickLimits());
    EXPECT_EQ(missing.failure, HttpFailure::kStatus);
    EXPECT_EQ(missing.status, 404);

    EXPECT_EQ(
        HttpGetStream("FeedInfo", Endpoint(server, "/drip"), keepAll, QuickTotalLimits()).failure,
        HttpFailure::kTimedOut);

    std::optional<HttpEndpoint> closed;
    {
        LoopbackHttpServer gone;
        closed = Endpoint(gone, "/x");
    }
    EXPECT_EQ(HttpGetStream("FeedInfo", *closed, keepAll, QuickLimits()).failure,
              HttpFailure::kCouldNotConnect);
}

}  // namespace
}  // namespace feedcaster
