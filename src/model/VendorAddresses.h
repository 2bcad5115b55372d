#pragma once

#include <string>
#include <string_view>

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

}  // namespace feedcaster
