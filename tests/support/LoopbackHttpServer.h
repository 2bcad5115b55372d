#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "store/FileIo.h"

namespace feedcaster::testing {

// How the server answers one request.
struct ScriptedResponse {
    static constexpr size_t npos = std::string::npos;

    // Everything sent on the wire: status line, headers and body, exactly as given.
    std::string bytes;
    // Send only this many bytes of `bytes`, then close the connection. Acts when it is at most
    // the size of `bytes`: at the full size it matters only with `resetOnCut`.
    size_t cutAfter = npos;
    // Send this many bytes, then nothing more, and keep the connection open until the server
    // stops. Acts when it is at most the size of `bytes`: at the full size the whole answer goes
    // out and the connection stays open, e.g. for a body without Content-Length that never ends.
    // When both limits act, the smaller one wins; at the same count the stall does.
    size_t stallAfter = npos;
    // Wait this long before sending anything: a slow server. Stopping the server ends the wait
    // and closes the connection without an answer.
    std::chrono::milliseconds pauseBeforeSend{0};
    // Above zero: the answer goes out one byte at a time with this pause before each byte, e.g.
    // 500 ms for a server that sends two bytes a second, steady enough for any stall limit yet
    // never done in reasonable time. The first `trickleFrom` bytes (say the head) go out at once.
    // Stopping the server ends the trickle and the connection.
    std::chrono::milliseconds trickleEvery{0};
    size_t trickleFrom = 0;
    // How a cut ends the connection: false sends a plain FIN, so the peer reads an orderly end of
    // the stream after the bytes it got (a body shorter than its Content-Length); true closes with
    // SO_LINGER {1, 0}, which sends a reset, so the peer's next read fails with ECONNRESET.
    bool resetOnCut = false;
};

// A well-formed HTTP/1.0 response: "HTTP/1.0 <status> <reason>\r\n", a Content-Length header
// (unless `withLength` is false: then the body ends where the connection closes), the extra
// header lines as given (without their CRLF), an empty line and the body.
ScriptedResponse HttpResponse(int status, std::string body,
                              std::vector<std::string> extraHeaders = {}, bool withLength = true);

// A 302 whose Location header names `location`, with an empty body.
ScriptedResponse Redirect(std::string location);

// A 200 answer whose head comes at once and whose body comes at two bytes a second: a server
// that never trips a stall limit and takes body.size() / 2 seconds to finish.
ScriptedResponse TricklingResponse(std::string body);

// One request the server received.
struct ReceivedRequest {
    // E.g. "GET /dfs.dat HTTP/1.0".
    std::string requestLine;
    // The raw header lines in order, without their CRLF.
    std::vector<std::string> headerLines;
    // The body, as long as the request's Content-Length said; empty without that header.
    std::string body;

    // The request target: the second word of the request line, e.g. "/dfs.dat".
    std::string Target() const;
    // The value of the first header with that name (the name compared without regard to case),
    // without the spaces around it; "" when there is none.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

// A real HTTP server on 127.0.0.1 for the tests: it answers every request with the response
// scripted for its target and records what it received. One request per connection: after each
// answer the server closes the connection. A request head longer than 64 KiB, a malformed one, a
// body over 16 MiB or a chunked request body closes the connection without an answer and without
// a record. A request that asks "Expect: 100-continue" gets the interim "HTTP/1.1 100 Continue"
// before its body is read.
//
// Each connection is served on its own thread, so a stalled or slow answer holds up no other
// connection. Destroying the server wakes every waiting connection, closes it and joins every
// thread, also while clients are still connected.
class LoopbackHttpServer {
public:
    // Listens on a free port of 127.0.0.1; throws std::system_error when it cannot.
    LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
    ~LoopbackHttpServer();

    uint16_t port() const { return port_; }
    // "127.0.0.1:PORT".
    std::string hostAndPort() const;
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string Url(std::string_view path) const;

    // The answer for this exact request target (path and query); a later call replaces it. Any
    // other target gets a 404 with a short body.
    void Serve(std::string path, ScriptedResponse response);

    // Every request received so far, in the order they came.
    std::vector<ReceivedRequest> Requests() const;
    size_t RequestCount() const;
    // Waits until at least `count` requests have been received, for a client that runs on a
    // thread of its own; false when `limit` passed first. Only a guard against a hung test.
    bool WaitForRequests(size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(30)) const;

private:
    struct Connection {
        std::thread thread;
        bool finished = false;
    };

    void AcceptLoop();
    void StartConnection(FileDescriptor socket);
    void HandleConnection(FileDescriptor socket);
    // Records the request and picks its answer, under the lock.
    ScriptedResponse Answer(ReceivedRequest request);

    FileDescriptor listener_;
    // Written once when the server stops and never read, so that it stays readable: every poll
    // of every connection watches it.
    FileDescriptor stopEvent_;
    uint16_t port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable requestArrived_;
    std::map<std::string, ScriptedResponse, std::less<>> responses_;
    std::vector<ReceivedRequest> requests_;
    // Finished connections are joined when the next one starts, the rest when the server stops.
    std::list<Connection> connections_;

    std::thread acceptThread_;
};

}  // namespace feedcaster::testing
