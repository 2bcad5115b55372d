/*
 * Carries out the start-up's steps: the program's folders, the claim on the data folder, and the
 * loads of settings, feed profiles and directory database in that order. LoadDirectoryDatabase is
 * shared with the directory list import. It replaces the database only after a successful read and
 * writes Setting.ini only when the read asks for the date to be saved. LoadApplicationData
 * collects what the user must hear in a StartupReport instead of stopping.
 */
#include "model/Startup.h"

#include <cerrno>

#include "model/DataDirectory.h"
#include "store/FileIo.h"

namespace feedcaster {

StartupPaths ProgramStartupPaths() {
    return ProgramDataFolders();
}

DataFolderLock ClaimDataFolder(const std::filesystem::path& dataDirectory) {
    DataFolderLock lock = DataFolderLock::Acquire(dataDirectory);
    if (lock.held()) {
        // Only after the lock is held, so that the temporary files of another copy's save are left
        // alone.
        RemoveLeftoverTemporaryFiles(dataDirectory,
                                     {kProfilesFileName, kSettingsFileName, kTaughtHintsFileName});
    }
    return lock;
}

SaveError LoadDirectoryDatabase(const std::filesystem::path& databaseFile,
                                const std::filesystem::path& settingsFile, AppSettings& settings,
                                DirectoryDatabase& database) {
    auto load = ReadDirectoryDatabase(databaseFile, settings.dirDate);
    if (!load) {
        // A failed read is silent: no error, and database and settings stay as they were.
        return std::nullopt;
    }
    database = std::move(load->database);
    if (!load->saveDirDate) {
        return std::nullopt;
    }
    settings.dirDate = load->dirDate;
    return SaveSettings(settingsFile, settings);
}

StartupReport LoadApplicationData(const StartupPaths& paths, AppSettings& settings,
                                  AppState& state) {
    auto toRead = [&](std::string_view name) { return DataFileToRead(paths, name); };
    StartupReport report;

    settings = LoadSettings(toRead(kSettingsFileName));

    auto profiles = LoadFeedProfiles(toRead(kProfilesFileName));
    if (profiles) {
        state.profileStore = std::move(profiles->store);
        report.droppedProfileLines = profiles->droppedLines;
    } else if (profiles.error().errorNumber != ENOENT) {
        report.profilesUnreadable = profiles.error();
    }

    // Runs after the settings load because it reads and may advance settings.dirDate; Setting.ini
    // is written in the data directory even when it was read from another folder.
    report.settingsSaveError = LoadDirectoryDatabase(
        toRead(kDatabaseFileName), DataFilePath(paths.dataDirectory, kSettingsFileName), settings,
        state.directoryDb);
    return report;
}

}  // namespace feedcaster
