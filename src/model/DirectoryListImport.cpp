/*
 * Installs a directory list into the data folder and loads it into the running program.
 * ImportDirectoryList works out whether the source is plain list text or an already scrambled
 * dfs.dat. It writes the scrambled form over the data folder's dfs.dat, then reloads through
 * LoadFromDataFolder, the same path LoadArrivedDirectoryList takes for a list already in place.
 * The load works on a copy of the settings, so a list without directories changes neither settings
 * nor state.
 */
#include "model/DirectoryListImport.h"

#include <string>
#include <string_view>

#include "model/Startup.h"
#include "store/FeedProfileStore.h"
#include "store/FileIo.h"
#include "store/Scrambler.h"

namespace feedcaster {

namespace {

// Loads the data folder's dfs.dat into `state`; an error when it holds no directory, which then
// leaves `state` and `settings` as they were.
Result<ImportedList> LoadFromDataFolder(const DataFolders& folders, AppSettings& settings,
                                        AppState& state) {
    const std::filesystem::path file = DataFilePath(folders.dataDirectory, kDatabaseFileName);
    // A copy, because LoadDirectoryDatabase may move dirDate; the caller's settings take it only
    // once directories were found.
    AppSettings loaded = settings;
    DirectoryDatabase database;
    const SaveError settingsError = LoadDirectoryDatabase(
        file, DataFilePath(folders.dataDirectory, kSettingsFileName), loaded, database);
    // On this path the settings save error is dropped and only the empty list is reported.
    if (database.records.empty()) {
        return FileError{file, "holds no directories"};
    }
    settings = loaded;
    state.directoryDb = std::move(database);
    // Submitted marks come from the profile stored for the current feed URL; with no such profile
    // nothing is marked.
    if (const FeedProfile* profile = state.profileStore.FindByUrl(state.currentFeedUrl)) {
        MarkSubmittedDirectories(*profile, state.directoryDb);
    }
    return ImportedList{state.directoryDb.records.size(), settingsError};
}

}  // namespace

Result<ImportedList> ImportDirectoryList(const std::filesystem::path& source,
                                         const DataFolders& folders, AppSettings& settings,
                                         AppState& state) {
    auto bytes = ReadWholeFile(source);
    if (!bytes) {
        return bytes.error();
    }
    // A plain list text holds its elements as they are; a dfs.dat only once unscrambled.
    std::string scrambled;
    // Plain text is tried first: raw bytes that parse to directories are scrambled before writing,
    // while bytes that parse only once unscrambled are already a dfs.dat and are written as they
    // are.
    if (!ParseDirectoryDatabase(bytes.value(), 0).database.records.empty()) {
        scrambled = ScrambleBuffer(bytes.value(), kDatabaseSeed);
    } else if (!ParseDirectoryDatabase(UnscrambleBuffer(bytes.value(), kDatabaseSeed), 0)
                    .database.records.empty()) {
        scrambled = std::move(bytes.value());
    } else {
        return FileError{source, "holds no directories (neither a dfs.dat nor a list text)"};
    }
    const std::filesystem::path target = DataFilePath(folders.dataDirectory, kDatabaseFileName);
    // A failed write returns before any load, so state and settings stay as they were.
    if (SaveError error = WriteFileAtomically(target, scrambled)) {
        return *error;
    }
    // Loads back from the file just written, so the import also gets the dirDate marking and the
    // Setting.ini save.
    return LoadFromDataFolder(folders, settings, state);
}

Result<ImportedList> LoadArrivedDirectoryList(const DataFolders& folders, AppSettings& settings,
                                              AppState& state) {
    return LoadFromDataFolder(folders, settings, state);
}

}  // namespace feedcaster
