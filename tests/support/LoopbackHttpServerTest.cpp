/*
 * Tests for the response builders, for ReceivedRequest's header lookup and for the server's
 * behaviour over real TCP connections. A hand-driven Client sends raw bytes and reads the raw
 * reply, so each test can see exactly which bytes arrived and how the stream ended: orderly end,
 * reset or guard timeout. Exchange, Get and Targets cover the plain case of one request and its
 * whole answer. Because the server closes each connection after answering, reading to the end
 * gives the complete answer. That also means the request was recorded before the test's next step.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "store/FileIo.h"

namespace feedcaster::testing {
namespace {

using namespace std::chrono_literals;

// One plain TCP connection to the server, driven by hand.
class Client {
public:
    // A failed socket or connect only adds a failure and keeps the object. Later calls then fail
    // on the bad descriptor instead of aborting the test at once.
    explicit Client(uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (!socket_.valid()) {
            ADD_FAILURE() << "socket: " << std::strerror(errno);
            return;
        }
        // Only a guard against a test that would otherwise hang: no answer is that slow.
        const timeval guard{60, 0};
        ::setsockopt(socket_.get(), SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
            0) {
            ADD_FAILURE() << "connect: " << std::strerror(errno);
        }
    }

    // Sends all of `bytes`; false when the server closed the connection first.
    bool Send(std::string_view bytes) {
        // Loops because send may take only part of the bytes, and retries on EINTR. MSG_NOSIGNAL
        // makes a send to a closed peer return an error instead of raising SIGPIPE in the test
        // process. A return of 0 is also treated as a closed connection.
        while (!bytes.empty()) {
            const ssize_t sent = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) {
                continue;
            }
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    // Exactly `count` bytes; fails the test when the stream ends sooner.
    std::string ReadExactly(size_t count) {
        std::string bytes;
        while (bytes.size() < count) {
            if (!ReadSome(bytes, count - bytes.size())) {
                ADD_FAILURE() << "the stream ended after " << bytes.size() << " of " << count
                              << " bytes: " << std::strerror(lastError_);
                break;
            }
        }
        return bytes;
    }

    // Everything until the server ends the stream. `LastError()` then tells how it ended: 0 for
    // an orderly close.
    std::string ReadToEnd() {
        std::string bytes;
        // Reads 64 KiB at a time until ReadSome fails, either on an orderly end (lastError_ 0) or
        // on an error. When the 60 s SO_RCVTIMEO guard expires, recv fails with EAGAIN, and the
        // next line flags that as a hang.
        while (ReadSome(bytes, 64 << 10)) {
        }
        EXPECT_NE(lastError_, EAGAIN) << "no end of the stream within the guard time";
        return bytes;
    }

    int LastError() const { return lastError_; }

    // Closes with a reset instead of a FIN.
    void Abort() {
        // SO_LINGER with a zero timeout makes close() drop any unsent data and send a reset.
        const linger reset{1, 0};
        ::setsockopt(socket_.get(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket_.Close();
    }

private:
    // One recv of at most `most` bytes, appended to `into`; true as soon as any bytes came. A
    // return of 0 stores 0 as the last error, meaning an orderly end; an error stores errno. EINTR
    // is retried without counting as an end.
    bool ReadSome(std::string& into, size_t most) {
        std::string buffer(most, '\0');
        while (true) {
            const ssize_t got = ::recv(socket_.get(), buffer.data(), buffer.size(), 0);
            if (got > 0) {
                into.append(buffer.data(), static_cast<size_t>(got));
                return true;
            }
            if (got < 0 && errno == EINTR) {
                continue;
            }
            lastError_ = got == 0 ? 0 : errno;
            return false;
        }
    }

    FileDescriptor socket_;
    int lastError_ = 0;
};

// Sends `request` on a new connection and returns all the server sent back.
std::string Exchange(const LoopbackHttpServer& server, std::string_view request) {
    // The Send result is ignored: a server that closes early simply yields whatever ReadToEnd
    // gets, often "".
    Client client(server.port());
    client.Send(request);
    return client.ReadToEnd();
}

// A bare HTTP/1.0 GET with no header lines, ended by the empty line.
std::string Get(const LoopbackHttpServer& server, std::string_view target) {
    return Exchange(server, "GET " + std::string(target) + " HTTP/1.0\r\n\r\n");
}

// The recorded targets, in the order the server received the requests.
std::vector<std::string> Targets(const LoopbackHttpServer& server) {
    std::vector<std::string> targets;
    for (const ReceivedRequest& request : server.Requests()) {
        targets.push_back(request.Target());
    }
    return targets;
}

TEST(HttpResponse, BuildsStatusLineLengthExtraHeadersAndBody) {
    // Shows the order of the head: status line with the reason phrase for the status, then
    // Content-Length, then the extra headers as given. The second call shows an empty body still
    // gets "Content-Length: 0".
    EXPECT_EQ(HttpResponse(200, "hello", {"Content-Type: text/plain", "X-Two: 2"}).bytes,
              "HTTP/1.0 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\nX-Two: "
              "2\r\n\r\nhello");
    EXPECT_EQ(HttpResponse(503, "").bytes,
              "HTTP/1.0 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
}

TEST(HttpResponse, WithoutLengthLeavesTheBodyToTheClose) {
    // Without a length, the head is only the status line and the empty line. All the timing and
    // cut fields keep their defaults.
    const ScriptedResponse response = HttpResponse(200, "no length", {}, false);
    EXPECT_EQ(response.bytes, "HTTP/1.0 200 OK\r\n\r\nno length");
    EXPECT_EQ(response.cutAfter, ScriptedResponse::npos);
    EXPECT_EQ(response.stallAfter, ScriptedResponse::npos);
    EXPECT_EQ(response.pauseBeforeSend, 0ms);
}

TEST(Redirect, IsAFoundWithLocationAndNoBody) {
    EXPECT_EQ(Redirect("http://127.0.0.1:9/moved?x=1").bytes,
              "HTTP/1.0 302 Found\r\nContent-Length: 0\r\nLocation: "
              "http://127.0.0.1:9/moved?x=1\r\n\r\n");
}

TEST(ReceivedRequest, FindsTheFirstHeaderOfANameInAnyCase) {
    // Covers a value trimmed of its spaces and tab, and a repeated name where the first one wins.
    // "Empty:" counts as present with value "". "Hos" shows a prefix of a name does not match.
    ReceivedRequest request{"GET /a?b=c HTTP/1.1",
                            {"Host: example", "X-Twice:  first \t", "x-twice: second", "Empty:"},
                            ""};
    EXPECT_EQ(request.Target(), "/a?b=c");
    EXPECT_EQ(request.Header("x-TWICE"), "first");
    EXPECT_EQ(request.Header("host"), "example");
    EXPECT_TRUE(request.HasHeader("EMPTY"));
    EXPECT_EQ(request.Header("Empty"), "");
    EXPECT_FALSE(request.HasHeader("Hos"));
    EXPECT_FALSE(request.HasHeader("Missing"));
    EXPECT_EQ(request.Header("Missing"), "");
}

TEST(LoopbackHttpServer, NamesItsAddress) {
    LoopbackHttpServer server;
    const std::string port = std::to_string(server.port());
    EXPECT_NE(server.port(), 0);
    EXPECT_EQ(server.hostAndPort(), "127.0.0.1:" + port);
    EXPECT_EQ(server.Url("/dfs.dat?x=1"), "http://127.0.0.1:" + port + "/dfs.dat?x=1");
}

TEST(LoopbackHttpServer, ServedPathAnswersItsBytesUnaltered) {
    LoopbackHttpServer server;
    // The explicit length keeps the embedded zero byte, which constructing from a plain char
    // pointer would stop at.
    const std::string body("binary\0\r\n\xff body", 16);
    const ScriptedResponse response = HttpResponse(200, body, {"Content-Type: x/y"});
    server.Serve("/dfs.dat", response);
    // Bytes that are no HTTP at all go out just the same.
    server.Serve("/raw", ScriptedResponse{.bytes = "not\nHTTP\r\n\r\n\r\n"});

    // Asking for the same path again gets the same bytes. Each Get reads to the end before the
    // next starts, so the recorded order is fixed.
    EXPECT_EQ(Get(server, "/dfs.dat"), response.bytes);
    EXPECT_EQ(Get(server, "/raw"), "not\nHTTP\r\n\r\n\r\n");
    EXPECT_EQ(Get(server, "/dfs.dat"), response.bytes);
    EXPECT_EQ(Targets(server), (std::vector<std::string>{"/dfs.dat", "/raw", "/dfs.dat"}));
}

TEST(LoopbackHttpServer, UnknownPathGetsA404WithAShortBody) {
    LoopbackHttpServer server;
    server.Serve("/known", HttpResponse(200, "known"));
    const std::string answer = Get(server, "/unknown");
    ASSERT_TRUE(answer.starts_with("HTTP/1.0 404 Not Found\r\n")) << answer;
    // If the empty line were missing, npos + 4 wraps around to 3. The next check catches that
    // case.
    const size_t bodyStart = answer.find("\r\n\r\n") + 4;
    ASSERT_GT(bodyStart, 4u);
    // The 404's Content-Length must match the body that actually followed the head.
    const std::string length = "Content-Length: " + std::to_string(answer.size() - bodyStart);
    EXPECT_NE(answer.find(length + "\r\n"), std::string::npos) << answer;
    EXPECT_GT(answer.size(), bodyStart);
    EXPECT_EQ(Targets(server), std::vector<std::string>{"/unknown"});
}

TEST(LoopbackHttpServer, MatchesTheWholeTargetIncludingItsQuery) {
    LoopbackHttpServer server;
    server.Serve("/ping?url=a", HttpResponse(200, "pinged"));
    // Neither the bare path nor a different query matches; only the exact target and query get the
    // served answer.
    EXPECT_TRUE(Get(server, "/ping").starts_with("HTTP/1.0 404"));
    EXPECT_TRUE(Get(server, "/ping?url=b").starts_with("HTTP/1.0 404"));
    EXPECT_EQ(Get(server, "/ping?url=a"), HttpResponse(200, "pinged").bytes);
}

TEST(LoopbackHttpServer, ALaterServeReplacesTheAnswer) {
    LoopbackHttpServer server;
    server.Serve("/versioncheck.htm", HttpResponse(200, "1.0"));
    EXPECT_EQ(Get(server, "/versioncheck.htm"), HttpResponse(200, "1.0").bytes);
    // The second Serve replaces the first for the same target; the next Get sees only the
    // redirect.
    server.Serve("/versioncheck.htm", Redirect("/elsewhere"));
    EXPECT_EQ(Get(server, "/versioncheck.htm"), Redirect("/elsewhere").bytes);
}

TEST(LoopbackHttpServer, RecordsRequestLineAndHeaderLinesInOrder) {
    LoopbackHttpServer server;
    // Exchange reads to the end, so this request is recorded before the HEAD request is sent. Both
    // header lines with differently cased names are kept, in order.
    Exchange(server, "GET /dfs.dat HTTP/1.0\r\nHost: " + server.hostAndPort() +
                         "\r\nUser-Agent: Feedcaster\r\nX-Twice: a\r\nx-twice: b\r\n\r\n");
    Exchange(server, "HEAD /second HTTP/1.1\r\n\r\n");

    const std::vector<ReceivedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(requests[0].requestLine, "GET /dfs.dat HTTP/1.0");
    EXPECT_EQ(requests[0].headerLines,
              (std::vector<std::string>{"Host: " + server.hostAndPort(), "User-Agent: Feedcaster",
                                        "X-Twice: a", "x-twice: b"}));
    EXPECT_EQ(requests[0].Header("user-agent"), "Feedcaster");
    EXPECT_EQ(requests[0].Header("X-TWICE"), "a");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[1].requestLine, "HEAD /second HTTP/1.1");
    EXPECT_TRUE(requests[1].headerLines.empty());
}

TEST(LoopbackHttpServer, ReadsAndRecordsABodyOfTheGivenLength) {
    LoopbackHttpServer server;
    server.Serve("/ping", HttpResponse(200, "thanks"));
    // Content-Length 14 is "url=a" (5) plus "\r\n\r\n" (4) plus "b=c&d" (5). Since the body itself
    // holds a blank line, the server must count body bytes rather than look for an end marker. The
    // header name is also split across two sends.
    Client client(server.port());
    // The head and the body come in pieces; the body itself ends in a blank line.
    ASSERT_TRUE(client.Send("POST /ping HTTP/1.0\r\nContent-Le"));
    ASSERT_TRUE(client.Send("ngth: 14\r\n\r\nurl=a"));
    ASSERT_TRUE(client.Send("\r\n\r\nb=c&d"));
    EXPECT_EQ(client.ReadToEnd(), HttpResponse(200, "thanks").bytes);
    const std::vector<ReceivedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "url=a\r\n\r\nb=c&d");
    EXPECT_EQ(requests[0].headerLines, std::vector<std::string>{"Content-Length: 14"});
}

TEST(LoopbackHttpServer, AsksForTheBodyOfARequestThatExpectsAContinue) {
    LoopbackHttpServer server;
    server.Serve("/ping", HttpResponse(200, "thanks"));
    Client client(server.port());
    ASSERT_TRUE(
        client.Send("POST /ping HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n"));
    // The interim answer arrives before the body is sent. The count is still 0 because the request
    // is recorded only once its body is read.
    const std::string_view interim = "HTTP/1.1 100 Continue\r\n\r\n";
    EXPECT_EQ(client.ReadExactly(interim.size()), interim);
    EXPECT_EQ(server.RequestCount(), 0u);
    ASSERT_TRUE(client.Send("body"));
    EXPECT_EQ(client.ReadToEnd(), HttpResponse(200, "thanks").bytes);
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "body");
}

TEST(LoopbackHttpServer, ClosesOnAMalformedRequestWithoutAnswerOrRecord) {
    LoopbackHttpServer server;
    server.Serve("/x", HttpResponse(200, "x"));
    // Each case gets its own connection. The cases are: a request line of one word, a missing
    // version, a double space, an extra word, a wrong protocol, a header without a colon, an empty
    // name, a non-numeric length, a length of 16 MiB + 1 (16 << 20 is 16777216) and a chunked
    // body.
    for (const std::string_view head : {
             "GARBAGE\r\n\r\n",
             "GET /x\r\n\r\n",
             "GET  /x HTTP/1.0\r\n\r\n",
             "GET /x HTTP/1.0 extra\r\n\r\n",
             "GET /x FTP/1.0\r\n\r\n",
             "GET /x HTTP/1.0\r\nno colon here\r\n\r\n",
             "GET /x HTTP/1.0\r\n: no name\r\n\r\n",
             "POST /x HTTP/1.0\r\nContent-Length: 4x\r\n\r\nbody",
             "POST /x HTTP/1.0\r\nContent-Length: 16777217\r\n\r\n",
             "POST /x HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nbody\r\n0\r\n\r\n",
         }) {
        Client client(server.port());
        client.Send(head);
        // "" means the server closed the connection without answering. ReadToEnd also checks that
        // the close came before the guard timeout.
        EXPECT_EQ(client.ReadToEnd(), "") << head;
    }
    EXPECT_EQ(server.RequestCount(), 0u);
    // The same server still answers a well-formed request.
    EXPECT_EQ(Get(server, "/x"), HttpResponse(200, "x").bytes);
}

TEST(LoopbackHttpServer, TakesAHeadUpTo64KiBAndClosesOnALongerOne) {
    LoopbackHttpServer server;
    server.Serve("/x", HttpResponse(200, "x"));
    // Builds a head of exactly `size` bytes. The start is 25 bytes and the end 4, so for 64 KiB
    // (65536) the filler is 65507 bytes.
    const auto headOfSize = [](size_t size) {
        const std::string start = "GET /x HTTP/1.0\r\nX-Fill: ";
        const std::string end = "\r\n\r\n";
        return start + std::string(size - start.size() - end.size(), 'f') + end;
    };

    EXPECT_EQ(Exchange(server, headOfSize(64 << 10)), HttpResponse(200, "x").bytes);
    // One byte over the limit is refused. The unended 100 KiB head shows the server stops reading
    // rather than waiting for an empty line.
    EXPECT_EQ(Exchange(server, headOfSize((64 << 10) + 1)), "");
    // A head that never ends is cut off as well.
    EXPECT_EQ(Exchange(server, "GET /x HTTP/1.0\r\nX-Fill: " + std::string(100 << 10, 'f')), "");
    // Only the 64 KiB head was answered and recorded.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST(LoopbackHttpServer, CutDeliversExactlyThatManyBytesThenAnOrderlyEnd) {
    LoopbackHttpServer server;
    ScriptedResponse response = HttpResponse(200, std::string(1000, 'b'));
    // The cut at 60 is below the stall at 80, so it acts. LastError 0 then shows a FIN, not a
    // reset.
    response.cutAfter = 60;
    // A later stall never comes: the cut acts first.
    response.stallAfter = 80;
    server.Serve("/cut", response);

    Client client(server.port());
    ASSERT_TRUE(client.Send("GET /cut HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(client.ReadToEnd(), response.bytes.substr(0, 60));
    EXPECT_EQ(client.LastError(), 0);
}

TEST(LoopbackHttpServer, CutWithResetDeliversThatManyBytesThenAReset) {
    LoopbackHttpServer server;
    // Larger than a socket buffer, so that the reset must wait for the bytes before it.
    ScriptedResponse response = HttpResponse(200, std::string(4 << 20, 'b'));
    response.cutAfter = (3 << 20) + 7;
    response.resetOnCut = true;
    server.Serve("/reset", response);

    Client client(server.port());
    ASSERT_TRUE(client.Send("GET /reset HTTP/1.0\r\n\r\n"));
    const std::string received = client.ReadToEnd();
    EXPECT_EQ(received.size(), response.cutAfter);
    EXPECT_TRUE(received == response.bytes.substr(0, response.cutAfter));
    EXPECT_EQ(client.LastError(), ECONNRESET);
}

TEST(LoopbackHttpServer, ABodyWithoutLengthEndsWithTheConnection) {
    LoopbackHttpServer server;
    server.Serve("/open", HttpResponse(200, "until the end", {}, false));
    Client client(server.port());
    ASSERT_TRUE(client.Send("GET /open HTTP/1.0\r\n\r\n"));
    // With no length and no limits, the body ends with the server's close, read as an orderly end.
    EXPECT_EQ(client.ReadToEnd(), "HTTP/1.0 200 OK\r\n\r\nuntil the end");
    EXPECT_EQ(client.LastError(), 0);
}

TEST(LoopbackHttpServer, APausedAnswerStillComesWhole) {
    LoopbackHttpServer server;
    ScriptedResponse response = HttpResponse(200, "late");
    // A 30 ms pause only delays the answer; Get still gets all of it.
    response.pauseBeforeSend = 30ms;
    server.Serve("/slow", response);
    EXPECT_EQ(Get(server, "/slow"), response.bytes);
}

TEST(LoopbackHttpServer, StopsWhileAClientWaitsOnAStalledAnswer) {
    // Held in a unique_ptr so the server can be destroyed mid-test while the client is still
    // connected.
    auto server = std::make_unique<LoopbackHttpServer>();
    ScriptedResponse response = HttpResponse(200, std::string(500, 's'));
    // The stall at 70 is below the cut at 90, so it wins. After the stop the client sees an
    // orderly end and none of the 20 bytes up to the cut.
    response.stallAfter = 70;
    response.cutAfter = 90;
    server->Serve("/stall", response);

    Client client(server->port());
    ASSERT_TRUE(client.Send("GET /stall HTTP/1.0\r\n\r\n"));
    // Reading all 70 bytes first makes sure the stall has begun before the server stops.
    EXPECT_EQ(client.ReadExactly(70), response.bytes.substr(0, 70));
    server.reset();
    // Nothing more came: the stall held until the server stopped, and the stop closed it.
    EXPECT_EQ(client.ReadToEnd(), "");
    EXPECT_EQ(client.LastError(), 0);
}

TEST(LoopbackHttpServer, AStallAtTheFullLengthKeepsTheConnectionOpenAfterTheAnswer) {
    auto server = std::make_unique<LoopbackHttpServer>();
    ScriptedResponse response = HttpResponse(200, "never ends", {}, false);
    // A stall at the full size sends the whole answer but never closes. Only the stop below ends
    // the stream.
    response.stallAfter = response.bytes.size();
    server->Serve("/endless", response);

    Client client(server->port());
    ASSERT_TRUE(client.Send("GET /endless HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(client.ReadExactly(response.bytes.size()), response.bytes);
    server.reset();
    EXPECT_EQ(client.ReadToEnd(), "");
}

TEST(LoopbackHttpServer, ATrickledAnswerComesWholeAndStopsWithTheServer) {
    LoopbackHttpServer server;
    ScriptedResponse quick = HttpResponse(200, "drip");
    // At 1 ms per byte, the short answer still arrives whole through Get.
    quick.trickleEvery = 1ms;
    server.Serve("/drip", quick);
    EXPECT_EQ(Get(server, "/drip"), quick.bytes);

    auto slowServer = std::make_unique<LoopbackHttpServer>();
    ScriptedResponse slow = HttpResponse(200, std::string(500, 's'));
    slow.trickleEvery = 20ms;
    // The first 40 bytes go out at once. Reading 43 waits for three trickled bytes, about 60 ms,
    // so the trickle is under way when the server stops.
    slow.trickleFrom = 40;
    slowServer->Serve("/slow", slow);
    Client client(slowServer->port());
    ASSERT_TRUE(client.Send("GET /slow HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(client.ReadExactly(43), slow.bytes.substr(0, 43));
    slowServer.reset();
    // The stop ended the trickle long before the answer was out.
    EXPECT_LT(client.ReadToEnd().size(), slow.bytes.size() - 43);
}

TEST(LoopbackHttpServer, StopsWhileAnAnswerIsPaused) {
    auto server = std::make_unique<LoopbackHttpServer>();
    ScriptedResponse response = HttpResponse(200, "too late");
    // As long as the clock allows: only the stop ends it.
    response.pauseBeforeSend = std::chrono::milliseconds::max();
    server->Serve("/slow", response);

    Client client(server->port());
    ASSERT_TRUE(client.Send("GET /slow HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(server->WaitForRequests(1));
    server.reset();
    EXPECT_EQ(client.ReadToEnd(), "");
}

TEST(LoopbackHttpServer, StopsWhileAClientHasNotFinishedItsRequest) {
    auto server = std::make_unique<LoopbackHttpServer>();
    Client client(server->port());
    // The head has no empty line yet, so the connection is still being read when the stop closes
    // it.
    ASSERT_TRUE(client.Send("GET /half HTTP/1.0\r\nHost: a"));
    server.reset();
    EXPECT_EQ(client.ReadToEnd(), "");
}

TEST(LoopbackHttpServer, AStalledConnectionDoesNotHoldUpAnother) {
    LoopbackHttpServer server;
    ScriptedResponse stalled = HttpResponse(200, "half of it");
    stalled.stallAfter = 20;
    server.Serve("/stall", stalled);
    server.Serve("/quick", HttpResponse(200, "quick"));

    // The first connection stays open and stalled after 20 bytes while the second gets its whole
    // answer. /stall is recorded first because its answer had already started.
    Client first(server.port());
    ASSERT_TRUE(first.Send("GET /stall HTTP/1.0\r\n\r\n"));
    EXPECT_EQ(first.ReadExactly(20), stalled.bytes.substr(0, 20));
    EXPECT_EQ(Get(server, "/quick"), HttpResponse(200, "quick").bytes);
    EXPECT_EQ(Targets(server), (std::vector<std::string>{"/stall", "/quick"}));
}

TEST(LoopbackHttpServer, AClientThatLeavesEarlyDoesNotHurtTheServer) {
    LoopbackHttpServer server;
    // An 8 MiB body is more than the socket buffers hold, so the server is still sending when the
    // client resets. The server must still answer the next connection.
    ScriptedResponse big = HttpResponse(200, std::string(8 << 20, 'b'));
    server.Serve("/big", big);
    server.Serve("/small", HttpResponse(200, "small"));

    Client leaving(server.port());
    ASSERT_TRUE(leaving.Send("GET /big HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(server.WaitForRequests(1));
    leaving.Abort();
    EXPECT_EQ(Get(server, "/small"), HttpResponse(200, "small").bytes);
}

TEST(LoopbackHttpServer, ServesAndRecordsManyClientsAtOnce) {
    LoopbackHttpServer server;
    // Eight threads each make five Gets in turn, 40 in all. Each thread writes only its own slots
    // of `answers`, so they need no lock.
    constexpr int kClients = 8;
    constexpr int kEach = 5;
    for (int i = 0; i < kClients * kEach; ++i) {
        server.Serve("/n" + std::to_string(i), HttpResponse(200, std::to_string(i)));
    }
    std::vector<std::string> answers(kClients * kEach);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&server, &answers, c] {
            for (int i = c * kEach; i < (c + 1) * kEach; ++i) {
                answers[i] = Get(server, "/n" + std::to_string(i));
            }
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    std::set<std::string> targets;
    for (int i = 0; i < kClients * kEach; ++i) {
        EXPECT_EQ(answers[i], HttpResponse(200, std::to_string(i)).bytes);
        targets.insert("/n" + std::to_string(i));
    }
    // The order across threads is not fixed, so targets are compared as sets. The size check
    // catches a lost or doubled record.
    const std::vector<std::string> received = Targets(server);
    EXPECT_EQ(received.size(), targets.size());
    EXPECT_EQ(std::set<std::string>(received.begin(), received.end()), targets);
}

}  // namespace
}  // namespace feedcaster::testing
