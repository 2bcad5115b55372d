#pragma once

#include <string>
#include <string_view>

#include "model/AppSettings.h"

namespace feedcaster {

// The addresses the program opens in the user's default browser. The hosts are build-time
// settings.

// The message above an address that no browser took, shown for the user to copy.
inline constexpr std::string_view kNoBrowserText =
    "No web browser could be opened. Copy this address into a browser to open it:";

// The vendor's web site (the logo link).
std::string VendorSiteAddress();
// The help page (HELP): "/help-feedcaster.htm" on the vendor's site.
std::string HelpPageAddress();
// The contact page (SUPPORT): "/contact.htm" on the vendor's site.
std::string ContactPageAddress();
// The feed validator's check page for `feedUrl`: "/check.cgi?url=" with the feed URL
// percent-encoded as the query value, so that its own "&", "#" or spaces stay part of it.
std::string ValidationAddress(std::string_view feedUrl);

// The update server of one run (the directory list update and the version query).
struct UpdateServer {
    // "host" or "host:port"; empty when the update is switched off.
    std::string host;
    // Set by Setting.ini's [Update] Host rather than the build or the environment.
    bool fromSettings = false;

    bool switchedOff() const { return host.empty(); }
};

// The host the program was built with (FEEDCASTER_UPDATE_HOST at configure time), or the
// environment variable FEEDCASTER_UPDATE_HOST when it is set and not empty.
std::string BuiltInOrEnvironmentUpdateHost();

// The update server for a run whose build and environment say `buildOrEnvironment`: Setting.ini's
// [Update] Host overrides it when the file sets one, and an empty one switches the update off.
UpdateServer ChooseUpdateServer(std::string buildOrEnvironment, const AppSettings& settings);

}  // namespace feedcaster
