#pragma once

#include <filesystem>
#include <string_view>

namespace feedcaster {

// The names of the program's data files.
inline constexpr std::string_view kSettingsFileName = "Setting.ini";
inline constexpr std::string_view kProfilesFileName = "FeedInfo.dat";
inline constexpr std::string_view kDatabaseFileName = "dfs.dat";
inline constexpr std::string_view kDownloadFileName = "dfs.new";
inline constexpr std::string_view kTaughtHintsFileName = "hints.ini";

// The folder of the running executable, from /proc/self/exe; never the working directory.
std::filesystem::path ExecutableDirectory();

// Where the data files live: `executableDirectory` when the program may write there, otherwise
// (an installed copy in /usr/bin, say) $XDG_DATA_HOME/orvanta-feedcaster, created for the owner
// only (0700) when missing.
std::filesystem::path ChooseDataDirectory(const std::filesystem::path& executableDirectory);

// ChooseDataDirectory(ExecutableDirectory()), worked out afresh on each call.
std::filesystem::path DataDirectory();

// The path of a data file in `dataDirectory`.
std::filesystem::path DataFilePath(const std::filesystem::path& dataDirectory,
                                   std::string_view fileName);

// The data file to read: the one in `dataDirectory`, or, when the data directory is not the
// executable's own and lacks the file, the copy installed beside the executable (as the vendor's
// directory list is). Writes always go to `dataDirectory`.
std::filesystem::path DataFileToRead(const std::filesystem::path& dataDirectory,
                                     const std::filesystem::path& executableDirectory,
                                     std::string_view fileName);

}  // namespace feedcaster
