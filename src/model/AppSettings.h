#pragma once

#include <cstdint>
#include <filesystem>

#include "store/FileError.h"

namespace feedcaster {

// The values kept in Setting.ini (section "RSS").
struct AppSettings {
    // "DirDate": the "adddate" of the newest directory seen; 0 when none has been.
    int32_t dirDate = 0;
};

// Reads Setting.ini. A missing or unreadable file, section or key gives 0; so does a value that
// does not start with a number, and "12abc" gives 12.
AppSettings LoadSettings(const std::filesystem::path& file);

// Writes dirDate to Setting.ini as decimal text, keeping whatever else the file holds; the file
// is replaced whole, so a failed save leaves the old one.
[[nodiscard]] SaveError SaveSettings(const std::filesystem::path& file,
                                     const AppSettings& settings);

}  // namespace feedcaster
