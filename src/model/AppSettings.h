#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "store/FileError.h"

namespace feedcaster {

// The values kept in Setting.ini.
struct AppSettings {
    // [RSS] "DirDate": the "adddate" of the newest directory seen; 0 when none has been.
    int32_t dirDate = 0;
    // [Update] "Host": the update server of this installation ("host" or "host:port"), trimmed;
    // an empty value switches the list update and the version query off. None when the file does
    // not set it. Only read: the program never writes it.
    std::optional<std::string> updateHost = std::nullopt;
};

// Reads Setting.ini. A missing or unreadable file, section or key gives 0; so does a value that
// does not start with a number, and "12abc" gives 12. A missing [Update] group or Host key gives
// no updateHost.
AppSettings LoadSettings(const std::filesystem::path& file);

// Writes dirDate to Setting.ini as decimal text, keeping whatever else the file holds ([Update]
// among it); the file is replaced whole, so a failed save leaves the old one. A file that already
// holds exactly that content is left untouched.
[[nodiscard]] SaveError SaveSettings(const std::filesystem::path& file,
                                     const AppSettings& settings);

}  // namespace feedcaster
