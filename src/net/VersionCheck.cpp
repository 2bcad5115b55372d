#include "net/VersionCheck.h"

#include <glib.h>

#include <memory>
#include <utility>

#include "net/ContextDelivery.h"
#include "store/TagScan.h"

namespace feedcaster {

const std::string_view kAppVersion = FEEDCASTER_VERSION;

LatestVersion QueryLatestVersion(std::string_view updateHost, const HttpLimits& limits) {
    LatestVersion latest;
    const auto endpoint = MakeHttpEndpoint(false, updateHost, "/versioncheck.htm");
    if (!endpoint) {
        return latest;
    }
    const auto text = HttpGetText("VersionCheck", *endpoint, limits);
    if (!text) {
        return latest;
    }
    latest.answered = true;
    latest.version = ExtractTagValue(*text, "Version").value_or("");
    latest.downloadUrl = ExtractTagValue(*text, "DownloadURL").value_or("");
    return latest;
}

void StartVersionQuery(WorkerGroup& workers, Glib::RefPtr<Glib::MainContext> context,
                       std::string updateHost, std::function<void(const LatestVersion&)> onAnswered,
                       HttpLimits limits) {
    // Shared with the fallback below, which needs the handler when no thread starts.
    auto handler =
        std::make_shared<std::function<void(const LatestVersion&)>>(std::move(onAnswered));
    const bool started = workers.Start(
        [updateHost = std::move(updateHost), handler,
         limits](std::stop_token stop) mutable -> WorkerGroup::Result {
            limits.stop = std::move(stop);
            LatestVersion latest = QueryLatestVersion(updateHost, limits);
            return [handler = std::exchange(handler, {}), latest = std::move(latest)] {
                (*handler)(latest);
            };
        },
        context);
    if (!started) {
        // No thread to be had: answered at once as a query without an answer.
        DeliverToContext(context, [handler] { (*handler)(LatestVersion{}); });
    }
}

namespace {

struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

// Whether `address` is an absolute http or https URL with a host: the only kind the dialog hands
// to the desktop to open.
bool IsWebAddress(const std::string& address) {
    GError* rawError = nullptr;
    const std::unique_ptr<GUri, UriDeleter> uri(
        g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, &rawError));
    const std::unique_ptr<GError, ErrorDeleter> error(rawError);
    if (!uri) {
        return false;
    }
    const std::string scheme = g_uri_get_scheme(uri.get());
    const char* host = g_uri_get_host(uri.get());
    return (scheme == "http" || scheme == "https") && host && *host;
}

}  // namespace

VersionDialogContent DecideVersionDialog(std::string_view appVersion, const LatestVersion& latest) {
    const std::string_view latestVersion = latest.version.empty() ? appVersion : latest.version;
    VersionDialogContent content;
    content.runningLine = "You are currently running version " + std::string(appVersion);
    content.latestLine = "The latest version is " + std::string(latestVersion);
    // The server's address is opened by the desktop: anything but a web page (a script, a local
    // file, another program's scheme) is never offered.
    content.showLink = latestVersion != appVersion && IsWebAddress(latest.downloadUrl);
    if (content.showLink) {
        content.linkTarget = latest.downloadUrl;
    }
    return content;
}

}  // namespace feedcaster
