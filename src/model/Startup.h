#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/DataDirectory.h"
#include "store/DataFolderLock.h"
#include "store/FileError.h"

namespace feedcaster {

// The folders the start-up reads from: the data directory, and the executable's and the vendor
// folders, whose files stand in for missing ones (DataFileToRead).
using StartupPaths = DataFolders;

// StartupPaths of the running program.
StartupPaths ProgramStartupPaths();

// Takes the data folder for this run: its lock (one writer per folder), and, only once the lock
// is held, the leftovers of interrupted saves of FeedInfo.dat, Setting.ini and hints.ini removed
// from it, so that no save in progress of another copy is touched. A busy or failed lock removes
// nothing.
DataFolderLock ClaimDataFolder(const std::filesystem::path& dataDirectory);

// Loads the directory database, marks the directories added since settings.dirDate as new, moves
// settings.dirDate to the newest date and saves it to `settingsFile`. A missing, unreadable or
// empty database file leaves `database` empty and the settings untouched. Returns the error of a
// failed settings save.
SaveError LoadDirectoryDatabase(const std::filesystem::path& databaseFile,
                                const std::filesystem::path& settingsFile, AppSettings& settings,
                                DirectoryDatabase& database);

// What the user may need to hear after the start-up's loads; everything else is silent.
struct StartupReport {
    // FeedInfo.dat exists but could not be read. Saving over it at exit would destroy it.
    std::optional<FileError> profilesUnreadable;
    // Damaged lines of FeedInfo.dat that were left out.
    size_t droppedProfileLines = 0;
    // Setting.ini could not be written after the database load.
    SaveError settingsSaveError;
};

// The loads of start-up, in their order: settings, feed profiles, then the directory database
// (which may rewrite Setting.ini). `state` and `settings` are filled from what could be read.
StartupReport LoadApplicationData(const StartupPaths& paths, AppSettings& settings,
                                  AppState& state);

}  // namespace feedcaster
