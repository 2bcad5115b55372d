#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "net/HttpEndpoint.h"

namespace feedcaster {

// How long a request may take and how much it may bring. The defaults are the program's for the
// feed fetch and the version query; the list download uses DirListHttpLimits(). Tests shorten
// them.
struct HttpLimits {
    std::chrono::seconds connectTimeout{60};
    // The transfer is abandoned when it moves less than one byte per second for this long.
    std::chrono::seconds stallTimeout{30};
    // The whole request, connection and redirects included, is abandoned after this long however
    // steadily it moves, so a server that trickles two bytes a second cannot hold a worker (and a
    // half-written file) for hours.
    std::chrono::seconds totalTimeout{60};
    uint64_t maxBodyBytes = uint64_t{64} << 20;
    long maxRedirects = 10;
    // A request that is stopped here is abandoned within about a second, as a failed transfer
    // (a file form leaves no file). A worker's WorkerGroup hands it its token.
    std::stop_token stop;
};

// The limits of the directory list download and of its signature: the defaults, but 15 minutes in
// total, time enough for a list of the full 64 MiB on a slow line.
inline HttpLimits DirListHttpLimits() {
    HttpLimits limits;
    limits.totalTimeout = std::chrono::minutes(15);
    return limits;
}

// The most HttpGetText gives: the first block of a body.
inline constexpr size_t kHttpTextLimit = 1024;

// The one GET routine of the program, in two forms. Each sends an HTTP/1.0 GET with `agent` as
// its user agent and no header of its own beyond it, over a direct connection (no proxy).
// Redirects to http and https addresses are followed; only a final status of 200 counts as
// success. Both block the calling thread and report nothing to the user.

// Streams the body into `file`, which is created (or truncated) only once a 200 answer has come,
// and created empty when the body is. True when the whole body was written. Any other answer
// leaves `file` alone; a transfer that fails once the file exists (cut connection, stall, the
// total time limit, a body above the limit, a failed write) removes it again, so false never
// leaves a partial file.
bool HttpGetToFile(std::string_view agent, const HttpEndpoint& endpoint,
                   const std::filesystem::path& file, const HttpLimits& limits = {});

// The whole body, for small files such as a signature: nothing for any answer but 200, a transfer
// that fails, or a body above limits.maxBodyBytes.
std::optional<std::string> HttpGetBody(std::string_view agent, const HttpEndpoint& endpoint,
                                       const HttpLimits& limits = {});

// The first kHttpTextLimit bytes of the body (fewer only when the body is shorter), cut at its
// first zero byte. Nothing for any answer but 200 or a transfer that fails before the body ends
// or the block is full. The body cap does not apply: only the block is ever read.
std::optional<std::string> HttpGetText(std::string_view agent, const HttpEndpoint& endpoint,
                                       const HttpLimits& limits = {});

// What a streamed answer says about itself, known from its first body byte on.
struct HttpResponseHead {
    // The Content-Type header as sent ("text/xml; charset=windows-1251"); empty when none.
    std::string contentType;
    // The address the body came from, after redirects.
    std::string finalUrl;
};

// Why a streamed request gave no (whole) body.
enum class HttpFailure {
    kNone,
    kStatus,  // an answer other than 200: see HttpStreamOutcome::status
    kTimedOut,
    kCouldNotConnect,  // the name did not resolve or the connection was refused
    kStopped,          // HttpLimits::stop
    kTransfer,         // anything else: a cut connection, a bad answer, a TLS failure
};

struct HttpStreamOutcome {
    HttpFailure failure = HttpFailure::kNone;
    // The final answer's status (0 when none came).
    long status = 0;
    HttpResponseHead head;
};

// Takes the body piece by piece as it arrives; answering false ends the transfer there, as a
// success (the reader has what it needs).
using HttpBodyReceiver = std::function<bool(const HttpResponseHead&, std::string_view)>;

// The streaming form: the body of a 200 answer goes to `receiver` as it arrives, with the
// answer's head. The body cap does not apply: the receiver says when it has enough.
HttpStreamOutcome HttpGetStream(std::string_view agent, const HttpEndpoint& endpoint,
                                const HttpBodyReceiver& receiver, const HttpLimits& limits = {});

}  // namespace feedcaster
