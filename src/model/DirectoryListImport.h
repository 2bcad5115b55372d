#pragma once

#include <cstddef>
#include <filesystem>

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/DataDirectory.h"
#include "store/FileError.h"

namespace feedcaster {

// A directory list taken into the data folder while the program runs (the directory page offers
// it when it has no directories to show).
struct ImportedList {
    // How many directories the list holds (at least one).
    size_t directories = 0;
    // Setting.ini could not be written after the load (the list is in use all the same).
    SaveError settingsSaveError;
};

// Takes the list in `source`: a dfs.dat or the plain text of one (as `feedcaster-tool unpack`
// writes it), read with the program's own parsers. Only a list that holds at least one directory
// is taken: it is written to the data folder's dfs.dat (scrambled, replacing any file there
// whole), then loaded from there as a start loads it (directories dated after settings.dirDate
// marked new, the newest date saved to Setting.ini), and the current feed's submitted
// directories are marked. A list that cannot be read or holds no directory changes nothing; the
// error names the file and why.
Result<ImportedList> ImportDirectoryList(const std::filesystem::path& source,
                                         const DataFolders& folders, AppSettings& settings,
                                         AppState& state);

// Loads the data folder's dfs.dat into `state` as ImportDirectoryList does after writing it: for
// a list the update has just installed while no directory was shown.
Result<ImportedList> LoadArrivedDirectoryList(const DataFolders& folders, AppSettings& settings,
                                              AppState& state);

}  // namespace feedcaster
