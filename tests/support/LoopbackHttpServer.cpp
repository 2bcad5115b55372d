#include "support/LoopbackHttpServer.h"
#include "store/AsciiCase.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

namespace feedcaster::testing {

namespace {

using Clock = std::chrono::steady_clock;

// A head not terminated within 64 KiB ends the connection, and a declared body over 16 MiB is
// refused.
constexpr size_t kMaxHead = 64 << 10;
constexpr size_t kMaxBody = 16 << 20;
constexpr std::string_view kHeadEnd = "\r\n\r\n";

// A descriptor just opened, or the error that kept it from opening.
FileDescriptor Opened(int fd, const char* what) {
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), what);
    }
    return FileDescriptor(fd);
}

void Check(int rc, const char* what) {
    if (rc != 0) {
        throw std::system_error(errno, std::generic_category(), what);
    }
}

enum class Woken { kReady, kStopped, kTimedOut };

// The moment `wait` from now; a wait too long for the clock never ends.
Clock::time_point After(std::chrono::milliseconds wait) {
    const Clock::time_point now = Clock::now();
    if (wait >=
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now)) {
        return Clock::time_point::max();
    }
    return now + wait;
}

// Waits until `fd` is ready for `events`, the server stops or `deadline` passes; with fd < 0 only
// the stop or the deadline ends the wait. The stop wins when both come together.
Woken WaitFor(int fd, short events, int stopEvent, Clock::time_point deadline) {
    while (true) {
        // -1 makes `poll` block with no timeout.
        int timeout = -1;
        if (deadline != Clock::time_point::max()) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
        }
        // The stop event sits in slot 0 so it is checked first. With fd < 0 only that slot is
        // polled.
        pollfd watched[2] = {{stopEvent, POLLIN, 0}, {fd, events, 0}};
        const int ready = ::poll(watched, fd < 0 ? 1 : 2, timeout);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // A `poll` failure other than `EINTR` is treated as a stop, so callers simply give up.
        if (ready < 0 || watched[0].revents != 0) {
            return Woken::kStopped;
        }
        if (ready > 0) {
            return Woken::kReady;
        }
        // A timeout from `poll` before the deadline, possible after clamping to `INT_MAX`, waits
        // again.
        if (Clock::now() >= deadline) {
            return Woken::kTimedOut;
        }
    }
}

// Appends what the peer sends next; false at the end of its stream, on an error or when the
// server stops.
bool ReceiveSome(int socket, int stopEvent, std::string& into) {
    while (WaitFor(socket, POLLIN, stopEvent, Clock::time_point::max()) == Woken::kReady) {
        char buffer[16 << 10];
        // `MSG_DONTWAIT` keeps a spurious readiness from blocking. `EAGAIN` goes back to waiting.
        // The function returns after one chunk, so callers loop.
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            into.append(buffer, static_cast<size_t>(got));
            return true;
        }
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return false;
        }
    }
    return false;
}

// False when the peer is gone or the server stops before every byte is handed to the kernel.
bool SendAll(int socket, int stopEvent, std::string_view bytes) {
    while (!bytes.empty()) {
        if (WaitFor(socket, POLLOUT, stopEvent, Clock::time_point::max()) != Woken::kReady) {
            return false;
        }
        const ssize_t sent =
            ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Waits until the peer has acknowledged every byte sent: a reset drops whatever is still queued.
void WaitUntilDelivered(int socket, int stopEvent) {
    int queued = 0;
    // `TIOCOUTQ` counts bytes not yet acknowledged by the peer. The queue is checked every
    // millisecond, and an `ioctl` failure ends the wait.
    while (::ioctl(socket, TIOCOUTQ, &queued) == 0 && queued > 0) {
        if (WaitFor(-1, 0, stopEvent, After(std::chrono::milliseconds(1))) == Woken::kStopped) {
            return;
        }
    }
}

// The request line and the header lines of a head without its closing empty line; nothing when
// the request line is not "METHOD TARGET HTTP/x" or a header line has no name.
std::optional<ReceivedRequest> ParseHead(std::string_view head) {
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        // The head excludes its final CRLF, so the last line ends at `npos`, and `lines` always
        // holds at least one entry.
        const size_t end = head.find("\r\n", start);
        lines.emplace_back(head.substr(start, end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 2;
    }
    const std::string& requestLine = lines.front();
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
    // Requires a non-empty method and target separated by single spaces, exactly two spaces, and a
    // version starting with "HTTP/". For example, "GET /a HTTP/1.1" passes, but "GET  /a HTTP/1.1"
    // fails because the target is empty.
    if (firstSpace == 0 || firstSpace == std::string::npos || secondSpace == std::string::npos ||
        secondSpace == firstSpace + 1 ||
        requestLine.find(' ', secondSpace + 1) != std::string::npos ||
        requestLine.compare(secondSpace + 1, 5, "HTTP/") != 0) {
        return std::nullopt;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t colon = lines[i].find(':');
        // A header line needs a non-empty name before its colon.
        if (colon == 0 || colon == std::string::npos) {
            return std::nullopt;
        }
    }
    ReceivedRequest request;
    request.requestLine = std::move(lines.front());
    request.headerLines.assign(std::make_move_iterator(lines.begin() + 1),
                               std::make_move_iterator(lines.end()));
    return request;
}

// How many body bytes follow the head; nothing for a body this server does not read: a chunked
// one, an unreadable length or one over the cap.
std::optional<size_t> BodyLength(const ReceivedRequest& request) {
    // Any Transfer-Encoding is refused, since only length-delimited bodies are read.
    if (request.HasHeader("Transfer-Encoding")) {
        return std::nullopt;
    }
    const std::string length = request.Header("Content-Length");
    if (length.empty()) {
        // No Content-Length means no body, but one that is present with an empty value is refused.
        return request.HasHeader("Content-Length") ? std::nullopt : std::optional<size_t>(0);
    }
    size_t value = 0;
    for (const char digit : length) {
        // Only digits are accepted. Checking the cap before each multiply keeps `value` at most 16
        // MiB before multiplying, so `value * 10 + 9` cannot overflow. "16777217" ends up over the
        // cap and is refused.
        if (digit < '0' || digit > '9' || value > kMaxBody) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<size_t>(digit - '0');
    }
    if (value > kMaxBody) {
        return std::nullopt;
    }
    return value;
}

std::string_view TrimSpaces(std::string_view text) {
    // Only spaces and tabs are trimmed, and an all-blank value gives an empty view.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string_view ReasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 304:
            return "Not Modified";
        case 307:
            return "Temporary Redirect";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

}  // namespace

ScriptedResponse HttpResponse(int status, std::string body, std::vector<std::string> extraHeaders,
                              bool withLength) {
    // HTTP/1.0, so without `withLength` the body ends when the connection closes. Extra headers
    // follow Content-Length in the given order.
    std::string bytes = "HTTP/1.0 " + std::to_string(status) + " ";
    bytes += ReasonPhrase(status);
    bytes += "\r\n";
    if (withLength) {
        bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    for (const std::string& line : extraHeaders) {
        bytes += line + "\r\n";
    }
    bytes += "\r\n";
    bytes += body;
    return ScriptedResponse{.bytes = std::move(bytes)};
}

ScriptedResponse Redirect(std::string location) {
    return HttpResponse(302, "", {"Location: " + location});
}

ScriptedResponse TricklingResponse(std::string body) {
    const size_t bodySize = body.size();
    ScriptedResponse response = HttpResponse(200, std::move(body));
    // The head length, so the head goes out at once and the body one byte every 500 ms.
    response.trickleFrom = response.bytes.size() - bodySize;
    response.trickleEvery = std::chrono::milliseconds(500);
    return response;
}

std::string ReceivedRequest::Target() const {
    // The text between the first and the second space. `ParseHead` guarantees both spaces exist in
    // recorded requests.
    const size_t start = requestLine.find(' ') + 1;
    return requestLine.substr(start, requestLine.find(' ', start) - start);
}

std::string ReceivedRequest::Header(std::string_view name) const {
    // The first line whose name matches without regard to ASCII case wins. An absent header and an
    // empty one both give "", which is why `HasHeader` exists.
    for (const std::string& line : headerLines) {
        const std::string_view text = line;
        const size_t colon = text.find(':');
        if (colon != std::string_view::npos &&
            EqualsIgnoringAsciiCase(text.substr(0, colon), name)) {
            return std::string(TrimSpaces(text.substr(colon + 1)));
        }
    }
    return {};
}

bool ReceivedRequest::HasHeader(std::string_view name) const {
    return std::any_of(headerLines.begin(), headerLines.end(), [name](std::string_view line) {
        const size_t colon = line.find(':');
        return colon != std::string_view::npos &&
               EqualsIgnoringAsciiCase(line.substr(0, colon), name);
    });
}

LoopbackHttpServer::LoopbackHttpServer()
    : listener_(Opened(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0), "socket")),
      stopEvent_(Opened(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK), "eventfd")) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which `getsockname` then reads back.
    address.sin_port = 0;
    Check(::bind(listener_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
          "bind 127.0.0.1");
    Check(::listen(listener_.get(), SOMAXCONN), "listen");
    socklen_t size = sizeof address;
    Check(::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &size),
          "getsockname");
    port_ = ntohs(address.sin_port);
    // Started last, after `port_` is set and the listener is ready.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const uint64_t stop = 1;
    // The eventfd counter is never read, so it stays readable and every `WaitFor` in every thread
    // returns `kStopped` from now on.
    if (::write(stopEvent_.get(), &stop, sizeof stop) != sizeof stop) {
        // Without the stop event no waiting connection would ever end.
        std::perror("LoopbackHttpServer: cannot signal the stop");
        std::abort();
    }
    // Joining the accept thread first means no connection can be added after the list is taken.
    acceptThread_.join();
    std::list<Connection> remaining;
    {
        std::lock_guard lock(mutex_);
        // Joined outside the lock because an ending connection thread takes `mutex_` to set its
        // flag, and joining under the lock would deadlock.
        remaining.swap(connections_);
    }
    for (Connection& connection : remaining) {
        connection.thread.join();
    }
}

std::string LoopbackHttpServer::hostAndPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
    return "http://" + hostAndPort() + std::string(path);
}

void LoopbackHttpServer::Serve(std::string path, ScriptedResponse response) {
    std::lock_guard lock(mutex_);
    responses_.insert_or_assign(std::move(path), std::move(response));
}

std::vector<ReceivedRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t LoopbackHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool LoopbackHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock before waiting. The result is false if `limit`
    // passes first.
    return requestArrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

void LoopbackHttpServer::AcceptLoop() {
    while (WaitFor(listener_.get(), POLLIN, stopEvent_.get(), Clock::time_point::max()) ==
           Woken::kReady) {
        // The accepted socket is blocking, but all I/O on it waits in `poll` first and uses
        // `MSG_DONTWAIT`.
        const int socket = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept (the client gave up, a signal) leaves the next one to try.
        if (socket >= 0) {
            StartConnection(FileDescriptor(socket));
        }
    }
}

void LoopbackHttpServer::StartConnection(FileDescriptor socket) {
    std::list<Connection> finished;
    {
        std::lock_guard lock(mutex_);
        // Threads that have ended are collected here, at each new connection, and joined outside
        // the lock for the same reason as in the destructor.
        for (auto it = connections_.begin(); it != connections_.end();) {
            const auto next = std::next(it);
            if (it->finished) {
                finished.splice(finished.end(), connections_, it);
            }
            it = next;
        }
        // The thread cannot mark itself finished before this lock is released, and list nodes
        // keep their address, so the reference it holds stays valid until it is joined.
        Connection& connection = connections_.emplace_back();
        connection.thread = std::thread([this, &connection, socket = std::move(socket)]() mutable {
            HandleConnection(std::move(socket));
            std::lock_guard lock(mutex_);
            connection.finished = true;
        });
    }
    for (Connection& connection : finished) {
        connection.thread.join();
    }
}

void LoopbackHttpServer::HandleConnection(FileDescriptor socket) {
    const int fd = socket.get();
    const int stop = stopEvent_.get();
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);

    std::string received;
    size_t headEnd = 0;
    while ((headEnd = received.find(kHeadEnd)) == std::string::npos) {
        // The cap is checked before each read, so the last chunk can carry the head past it. That
        // case is caught once the end is found.
        if (received.size() >= kMaxHead || !ReceiveSome(fd, stop, received)) {
            return;
        }
    }
    const size_t bodyStart = headEnd + kHeadEnd.size();
    std::optional<ReceivedRequest> request =
        ParseHead(std::string_view(received).substr(0, headEnd));
    if (bodyStart > kMaxHead || !request) {
        return;
    }
    const std::optional<size_t> bodyLength = BodyLength(*request);
    if (!bodyLength) {
        return;
    }
    // "100 Continue" is sent only when the body is still owed, and only if the client asked for
    // it.
    if (received.size() - bodyStart < *bodyLength &&
        EqualsIgnoringAsciiCase(request->Header("Expect"), "100-continue") &&
        !SendAll(fd, stop, "HTTP/1.1 100 Continue\r\n\r\n")) {
        return;
    }
    while (received.size() - bodyStart < *bodyLength) {
        if (!ReceiveSome(fd, stop, received)) {
            return;
        }
    }
    // Bytes past the body, such as a pipelined request, are ignored.
    request->body = received.substr(bodyStart, *bodyLength);

    // The request is recorded before any byte of the answer goes out.
    const ScriptedResponse response = Answer(std::move(*request));
    if (response.pauseBeforeSend.count() > 0 &&
        WaitFor(-1, 0, stop, After(response.pauseBeforeSend)) == Woken::kStopped) {
        return;
    }
    const std::string_view bytes = response.bytes;
    // Only the prefix before the earlier of the stall and the cut is sent. For example, a 100-byte
    // response with `stallAfter` 40 and a larger `cutAfter` sends 40 bytes, then stalls.
    const std::string_view sent = bytes.substr(0, std::min(response.stallAfter, response.cutAfter));
    if (response.trickleEvery.count() > 0) {
        const size_t atOnce = std::min(response.trickleFrom, sent.size());
        if (!SendAll(fd, stop, sent.substr(0, atOnce))) {
            return;
        }
        // Each byte past `trickleFrom` waits one interval before it is sent.
        for (size_t i = atOnce; i < sent.size(); ++i) {
            if (WaitFor(-1, 0, stop, After(response.trickleEvery)) == Woken::kStopped ||
                !SendAll(fd, stop, sent.substr(i, 1))) {
                return;
            }
        }
    } else if (!SendAll(fd, stop, sent)) {
        return;
    }
    // A stall within the response that comes no later than the cut holds the connection open until
    // the server stops.
    if (response.stallAfter <= bytes.size() && response.stallAfter <= response.cutAfter) {
        WaitFor(-1, 0, stop, Clock::time_point::max());
    } else if (response.cutAfter <= bytes.size() && response.resetOnCut) {
        WaitUntilDelivered(fd, stop);
        // A zero linger timeout makes the close send a reset. Waiting for delivery first keeps the
        // reset from discarding bytes still queued.
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    // Closing the socket ends the answer: after the whole of it, after a plain cut, or after a
    // stall once the server stops.
}

ScriptedResponse LoopbackHttpServer::Answer(ReceivedRequest request) {
    std::lock_guard lock(mutex_);
    // Matched on the target exactly, query included. An unscripted target gets a 404.
    const auto scripted = responses_.find(request.Target());
    ScriptedResponse response = scripted != responses_.end()
                                    ? scripted->second
                                    : HttpResponse(404, "No such path on this test server.\n");
    // Recorded under the same lock as the lookup. `notify_all` wakes every `WaitForRequests` call,
    // each of which checks its own count.
    requests_.push_back(std::move(request));
    requestArrived_.notify_all();
    return response;
}

}  // namespace feedcaster::testing
