#pragma once

#include <string>
#include <string_view>

namespace feedcaster {

// Whether a directory's submission address may be opened in the embedded browser: only when it
// begins with the scheme http, https or file (any letter case) and a colon. Script and data
// addresses (`javascript:`, `data:`), `about:` pages, addresses without a scheme and the empty
// address are refused.
bool IsNavigableAddress(std::string_view submitUrl);

// What the "Connect" pane says when the directory named `dirName` is refused.
std::string RefusedAddressText(std::string_view dirName);

}  // namespace feedcaster
