#pragma once

#include <glibmm/main.h>

#include <functional>
#include <string>
#include <string_view>

#include "net/HttpGet.h"
#include "net/WorkerGroup.h"

namespace feedcaster {

// The running version as the version check compares it: as text, with the server's answer. It is
// the project's version in the top CMakeLists.txt; anything that shows the version reads it here.
extern const std::string_view kAppVersion;

// What the vendor update server says about the latest release; each value empty when its
// element is missing or the request failed.
struct LatestVersion {
    std::string version;
    std::string downloadUrl;
    // Whether the server answered the query (status 200); false when it could not be reached,
    // did not answer in time or answered with another status.
    bool answered = false;
};

// Asks `updateHost` ("host" or "host:port") for "/versioncheck.htm" with the user agent
// "VersionCheck" and reads its "Version" and "DownloadURL" elements from the first block of the
// answer. Blocks.
LatestVersion QueryLatestVersion(std::string_view updateHost, const HttpLimits& limits = {});

// Runs QueryLatestVersion in `workers` and hands the answer (empty values when there is none) to
// `onAnswered` on the thread that runs `context`'s main loop, so that the window never waits for
// the server. Once `workers` has gone (which abandons the query) `onAnswered` never runs.
void StartVersionQuery(WorkerGroup& workers, Glib::RefPtr<Glib::MainContext> context,
                       std::string updateHost, std::function<void(const LatestVersion&)> onAnswered,
                       HttpLimits limits = {});

// What the version dialog shows.
struct VersionDialogContent {
    std::string runningLine;
    std::string latestLine;
    // The link "Download the latest version" appears only when the versions differ and the
    // server gave an http or https address.
    bool showLink = false;
    // What the link opens: the server's address when the link shows, else empty.
    std::string linkTarget;
};

// What the version dialog says in place of the latest version when the server gave no answer.
inline constexpr std::string_view kNoAnswerText = "Could not reach the update server.";
// What it says there when Setting.ini switches the update server off.
inline constexpr std::string_view kUpdateOffText =
    "The update server is switched off in Setting.ini.";

// The dialog's content for the running version and the query's answer. Without an answer the
// dialog says so (kNoAnswerText) and offers no link; an answer without a version counts as the
// running version. The versions are compared as whole texts, so any other version, lower or
// written differently, offers the link, when the download address is an absolute http or https
// URL; any other address (javascript:, file:, another program's scheme, none) shows no link.
VersionDialogContent DecideVersionDialog(std::string_view appVersion, const LatestVersion& latest);

}  // namespace feedcaster
