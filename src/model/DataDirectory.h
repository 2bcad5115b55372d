#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace feedcaster {

// The names of the program's data files.
inline constexpr std::string_view kSettingsFileName = "Setting.ini";
inline constexpr std::string_view kProfilesFileName = "FeedInfo.dat";
inline constexpr std::string_view kDatabaseFileName = "dfs.dat";
inline constexpr std::string_view kDownloadFileName = "dfs.new";
inline constexpr std::string_view kTaughtHintsFileName = "hints.ini";
// The demo directory list, under a vendor folder (beside it: demo/forms, its submission forms).
inline constexpr std::string_view kDemoDatabaseFileName = "demo/dfs.dat";

// The program's folder under $XDG_DATA_HOME, under each of $XDG_DATA_DIRS and under an
// installation's share/.
inline constexpr std::string_view kDataFolderName = "orvanta-feedcaster";

// The folder of the running executable, from /proc/self/exe; never the working directory.
std::filesystem::path ExecutableDirectory();

// What the data folder rule looks at: where the executable is, and the user's and the system's
// XDG data folders.
struct DataLocations {
    std::filesystem::path executableDirectory;
    // $XDG_DATA_HOME (~/.local/share by default).
    std::filesystem::path userDataHome;
    // $XDG_DATA_DIRS (/usr/local/share and /usr/share by default), in their order.
    std::vector<std::filesystem::path> systemDataDirs;
};

// The running program's locations: ExecutableDirectory() and GLib's XDG folders.
DataLocations ProgramDataLocations();

// Whether `executableDirectory` is an installed copy's: a folder named bin beside a
// share/orvanta-feedcaster/ (/usr/bin, /usr/local/bin, ~/.local/bin, /opt/x/bin).
bool IsInstalledCopy(const std::filesystem::path& executableDirectory);

// Where the data files live and are written. An installed copy keeps them in
// $XDG_DATA_HOME/orvanta-feedcaster, also when it could write its bin/ (root, or an install into
// ~/.local); a portable copy (the build tree, a folder holding the executable and its data) keeps
// them beside the executable while that folder is writable, otherwise in
// $XDG_DATA_HOME/orvanta-feedcaster. That folder is created for the owner only (0700) when it is
// chosen and missing.
std::filesystem::path ChooseDataDirectory(const DataLocations& locations);

// The folders a data file missing in the data folder is read from, in order: the executable's
// folder, then orvanta-feedcaster/ under $XDG_DATA_HOME, under each of $XDG_DATA_DIRS and under
// the installation's own share/ (beside bin/). Nothing is ever written there.
std::vector<std::filesystem::path> DataFallbackDirectories(const DataLocations& locations);

// The folders of one run: the data folder, and where missing files are read from.
struct DataFolders {
    std::filesystem::path dataDirectory;
    // The first folder read from after the data folder; the data folder itself for a portable
    // copy.
    std::filesystem::path executableDirectory;
    // The folders read from after the executable's (DataFallbackDirectories without it).
    std::vector<std::filesystem::path> vendorDirectories = {};
};

// DataFolders of the running program.
DataFolders ProgramDataFolders();

// The path of a data file in `dataDirectory`.
std::filesystem::path DataFilePath(const std::filesystem::path& dataDirectory,
                                   std::string_view fileName);

// The data file to read: the one in the data folder, or, when it lacks the file, the first copy
// in the executable's folder and then the vendor folders (as the installed vendor directory list
// is); the data folder's path when none has it. Writes always go to the data folder.
std::filesystem::path DataFileToRead(const DataFolders& folders, std::string_view fileName);

// The first copy of `fileName` in the folders DataFileToRead reads, data folder included; none
// when no folder has it.
std::optional<std::filesystem::path> FindDataFile(const DataFolders& folders,
                                                  std::string_view fileName);

}  // namespace feedcaster
