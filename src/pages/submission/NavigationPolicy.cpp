#include "pages/submission/NavigationPolicy.h"

#include "store/AsciiCase.h"

namespace feedcaster {

bool IsNavigableAddress(std::string_view submitUrl) {
    const size_t colon = submitUrl.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string scheme = LowerText(submitUrl.substr(0, colon));
    return scheme == "http" || scheme == "https" || scheme == "file";
}

std::string RefusedAddressText(std::string_view dirName) {
    std::string text = "Not opened: ";
    text.append(dirName);
    text.append(" has no http, https or file address");
    return text;
}

}  // namespace feedcaster
