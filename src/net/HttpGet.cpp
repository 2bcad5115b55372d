// The only file of the program that talks to libcurl.
#include "net/HttpGet.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>

#include "store/FileIo.h"

namespace feedcaster {
namespace {

// curl_global_init is not safe to race with other threads' first requests, so it runs once, under
// the guard of a function-local static. There is no matching cleanup: it would gain nothing at the
// end of the process, and a request must never find curl's globals torn down.
bool CurlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct EasyHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// Where the body of a 200 answer goes.
class BodySink {
public:
    enum class Verdict { kContinue, kEnough, kFailed };
    virtual ~BodySink() = default;
    virtual Verdict Accept(std::string_view bytes) = 0;
    // Called once before the first Accept.
    virtual void Start(const HttpResponseHead&) {}
};

struct Transfer {
    CURL* handle;
    BodySink& sink;
    // The file form's cap; the text form stops at its block anyway.
    std::optional<uint64_t> maxBodyBytes;
    uint64_t received = 0;
    bool enough = false;
    bool started = false;
    std::stop_token stop;
};

std::string InfoText(CURL* handle, CURLINFO info) {
    const char* text = nullptr;
    if (curl_easy_getinfo(handle, info, &text) != CURLE_OK || text == nullptr) {
        return {};
    }
    return text;
}

long ResponseStatus(CURL* handle) {
    long status = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) {
        return 0;
    }
    return status;
}

// Returning fewer bytes than offered makes libcurl abandon the transfer.
size_t ReceiveBody(char* data, size_t size, size_t count, void* userData) {
    auto& transfer = *static_cast<Transfer*>(userData);
    const size_t length = size * count;
    // The body of any other answer is never looked at, so it reaches neither file nor text.
    if (ResponseStatus(transfer.handle) != 200) {
        return 0;
    }
    if (transfer.maxBodyBytes && length > *transfer.maxBodyBytes - transfer.received) {
        return 0;
    }
    transfer.received += length;
    if (!transfer.started) {
        transfer.started = true;
        transfer.sink.Start({InfoText(transfer.handle, CURLINFO_CONTENT_TYPE),
                             InfoText(transfer.handle, CURLINFO_EFFECTIVE_URL)});
    }
    switch (transfer.sink.Accept({data, length})) {
        case BodySink::Verdict::kContinue:
            return length;
        case BodySink::Verdict::kEnough:
            transfer.enough = true;
            return 0;
        case BodySink::Verdict::kFailed:
            return 0;
    }
    return 0;
}

// libcurl calls this at least once a second while a transfer runs, connecting included; a
// nonzero answer abandons it.
int CheckStop(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const Transfer*>(userData)->stop.stop_requested() ? 1 : 0;
}

HttpFailure FailureOf(CURLcode code) {
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::kTimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return HttpFailure::kCouldNotConnect;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpFailure::kStopped;
        default:
            return HttpFailure::kTransfer;
    }
}

// Runs one GET and feeds the body of a 200 answer to `sink`. Succeeds (kNone) when the final
// answer was 200 and the body ended normally or the sink had enough of it.
HttpStreamOutcome PerformGet(std::string_view agent, const HttpEndpoint& endpoint,
                             const HttpLimits& limits, bool capBody, BodySink& sink) {
    HttpStreamOutcome outcome;
    outcome.failure = HttpFailure::kTransfer;
    if (!CurlReady()) {
        return outcome;
    }
    EasyHandle handle(curl_easy_init());
    if (!handle) {
        return outcome;
    }
    // An empty "Accept:" removes the header libcurl would add, leaving the user agent as the
    // program's only choice of header.
    HeaderList headers(curl_slist_append(nullptr, "Accept:"));
    if (!headers) {
        return outcome;
    }
    Transfer transfer{handle.get(),
                      sink,
                      capBody ? std::optional<uint64_t>(limits.maxBodyBytes) : std::nullopt,
                      0,
                      false,
                      false,
                      limits.stop};
    if (transfer.stop.stop_requested()) {
        outcome.failure = HttpFailure::kStopped;
        return outcome;
    }
    const std::string url = endpoint.Url();
    const std::string userAgent(agent);
    CURL* h = handle.get();
    const CURLcode options[] = {
        curl_easy_setopt(h, CURLOPT_URL, url.c_str()),
        curl_easy_setopt(h, CURLOPT_USERAGENT, userAgent.c_str()),
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get()),
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)),
        curl_easy_setopt(h, CURLOPT_PROXY, ""),
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"),
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, limits.maxRedirects),
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT,
                         static_cast<long>(limits.connectTimeout.count())),
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L),
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.stallTimeout.count())),
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::chrono::milliseconds(limits.totalTimeout).count())),
        curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE,
                         capBody ? static_cast<curl_off_t>(limits.maxBodyBytes) : curl_off_t{0}),
        // The path goes out as written, dot segments included.
        curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L),
        // Workers are plain threads: no signals for name look-up time-outs.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ReceiveBody),
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer),
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L),
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CheckStop),
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer),
    };
    for (CURLcode code : options) {
        if (code != CURLE_OK) {
            return outcome;
        }
    }
    const CURLcode result = curl_easy_perform(h);
    outcome.status = ResponseStatus(h);
    outcome.head = {InfoText(h, CURLINFO_CONTENT_TYPE), InfoText(h, CURLINFO_EFFECTIVE_URL)};
    if (result == CURLE_WRITE_ERROR && transfer.enough) {
        outcome.failure = HttpFailure::kNone;
    } else if (outcome.status != 0 && outcome.status != 200) {
        outcome.failure = HttpFailure::kStatus;
    } else if (result == CURLE_OK) {
        outcome.failure = outcome.status == 200 ? HttpFailure::kNone : HttpFailure::kTransfer;
    } else {
        outcome.failure = FailureOf(result);
    }
    return outcome;
}

bool Succeeded(const HttpStreamOutcome& outcome) {
    return outcome.failure == HttpFailure::kNone;
}

// Streams the body into a file that exists only from the first byte of a 200 answer on.
class FileSink : public BodySink {
public:
    explicit FileSink(const std::filesystem::path& file) : file_(file) {}

    Verdict Accept(std::string_view bytes) override {
        if (!fd_.valid() && !Create()) {
            return Verdict::kFailed;
        }
        while (!bytes.empty()) {
            const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return Verdict::kFailed;
            }
            bytes.remove_prefix(static_cast<size_t>(written));
        }
        return Verdict::kContinue;
    }

    // Ends the download: creates the file for an empty body, or removes a failed one.
    bool Finish(bool transferSucceeded) {
        if (transferSucceeded && !fd_.valid() && !Create()) {
            return false;
        }
        // On disk before anyone renames it into place.
        const bool synced = !fd_.valid() || !transferSucceeded || ::fdatasync(fd_.get()) == 0;
        const bool closed = !fd_.valid() || fd_.Close();
        if (transferSucceeded && synced && closed) {
            return true;
        }
        if (created_) {
            ::unlink(file_.c_str());
        }
        return false;
    }

private:
    bool Create() {
        fd_ = FileDescriptor(::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        created_ = fd_.valid();
        return created_;
    }

    std::filesystem::path file_;
    FileDescriptor fd_{-1};
    bool created_ = false;
};

// Keeps the first block of the body.
class TextSink : public BodySink {
public:
    Verdict Accept(std::string_view bytes) override {
        const size_t room = kHttpTextLimit - text_.size();
        text_.append(bytes.substr(0, room));
        return text_.size() == kHttpTextLimit ? Verdict::kEnough : Verdict::kContinue;
    }

    std::string Take() {
        const size_t zero = text_.find('\0');
        if (zero != std::string::npos) {
            text_.resize(zero);
        }
        return std::move(text_);
    }

private:
    std::string text_;
};

// Keeps the whole body; the transfer's cap bounds it.
class StringSink : public BodySink {
public:
    Verdict Accept(std::string_view bytes) override {
        body_.append(bytes);
        return Verdict::kContinue;
    }

    std::string Take() { return std::move(body_); }

private:
    std::string body_;
};

// Hands each piece to the caller's receiver.
class ReceiverSink : public BodySink {
public:
    explicit ReceiverSink(const HttpBodyReceiver& receiver) : receiver_(receiver) {}

    void Start(const HttpResponseHead& head) override { head_ = head; }

    Verdict Accept(std::string_view bytes) override {
        return receiver_(head_, bytes) ? Verdict::kContinue : Verdict::kEnough;
    }

private:
    const HttpBodyReceiver& receiver_;
    HttpResponseHead head_;
};

}  // namespace

HttpStreamOutcome HttpGetStream(std::string_view agent, const HttpEndpoint& endpoint,
                                const HttpBodyReceiver& receiver, const HttpLimits& limits) {
    ReceiverSink sink(receiver);
    return PerformGet(agent, endpoint, limits, false, sink);
}

bool HttpGetToFile(std::string_view agent, const HttpEndpoint& endpoint,
                   const std::filesystem::path& file, const HttpLimits& limits) {
    FileSink sink(file);
    const bool succeeded = Succeeded(PerformGet(agent, endpoint, limits, true, sink));
    return sink.Finish(succeeded);
}

std::optional<std::string> HttpGetBody(std::string_view agent, const HttpEndpoint& endpoint,
                                       const HttpLimits& limits) {
    StringSink sink;
    if (!Succeeded(PerformGet(agent, endpoint, limits, true, sink))) {
        return std::nullopt;
    }
    return sink.Take();
}

std::optional<std::string> HttpGetText(std::string_view agent, const HttpEndpoint& endpoint,
                                       const HttpLimits& limits) {
    TextSink sink;
    if (!Succeeded(PerformGet(agent, endpoint, limits, false, sink))) {
        return std::nullopt;
    }
    return sink.Take();
}

}  // namespace feedcaster
