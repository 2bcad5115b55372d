/*
 * Sanitises profile text and keeps a profile's list of submitted directory names, comparing names
 * in their sanitised form so that adding and removing match what the list holds.
 */
#include "store/FeedProfile.h"

#include <algorithm>

namespace feedcaster {

std::string SanitizeProfileText(std::string_view text) {
    std::string safe;
    safe.reserve(text.size());
    for (const char c : text) {
        // Dropping these bytes before the check below means a CR separated from its LF only by
        // them still counts as preceding it.
        if (c == '\x03' || c == '\x04') {
            continue;
        }
        // Only a line feed not already after a CR gets one: "a\nb" becomes "a\r\nb", while
        // "a\r\nb" stays as is.
        if (c == '\n' && (safe.empty() || safe.back() != '\r')) {
            safe.push_back('\r');
        }
        safe.push_back(c);
    }
    return safe;
}

void AddSubmittedName(FeedProfile& profile, std::string_view dirName) {
    std::string name = SanitizeProfileText(dirName);
    auto& names = profile.submittedDirs;
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(std::move(name));
    }
}

void RemoveSubmittedName(FeedProfile& profile, std::string_view dirName) {
    auto& names = profile.submittedDirs;
    const std::string name = SanitizeProfileText(dirName);
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) {
        names.erase(found);
    }
}

}  // namespace feedcaster
