#pragma once

#include <string>

namespace feedcaster {

// A message box for the user; its caption is always "Orvanta Feedcaster".
struct UserMessage {
    enum class Icon { kWarning, kQuestion, kInformation };
    std::string text;
    Icon icon = Icon::kWarning;

    bool operator==(const UserMessage&) const = default;
};

}  // namespace feedcaster
