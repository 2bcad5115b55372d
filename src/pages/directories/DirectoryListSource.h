#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "model/AppSettings.h"
#include "model/AppState.h"
#include "model/DataDirectory.h"
#include "model/DirectoryListImport.h"
#include "model/UserMessage.h"
#include "model/VendorAddresses.h"
#include "net/DirListUpdate.h"

namespace feedcaster {

// What the directory page says in place of a list with no directories: where the list comes
// from, whether the update server answered, and what the user can do.
struct EmptyListNotice {
    std::string title;
    // Where the list was looked for and what was found there.
    std::string source;
    // The update server, and whether it answered, is being asked, or is switched off.
    std::string update;
    // "Use the demo list" is offered: a demo list is at hand.
    bool demoAvailable = false;
};

// What the user hears after "Open a directory list…" or "Use the demo list": why the list was not
// taken, or that Setting.ini could not be written after it was; nothing when all went well.
std::optional<UserMessage> ListTakenMessage(const Result<ImportedList>& result);

// Where the directory list comes from in this run, and the ways to get one when there is none:
// the data folder's (or a vendor folder's) dfs.dat, the update server's list, a list the user
// opens, the demo list. Toolkit-free; the directory page shows what it says.
class DirectoryListSource {
public:
    // `settings` and `state` are the window's, which outlive this.
    DirectoryListSource(DataFolders folders, UpdateServer server, AppSettings& settings,
                        AppState& state);

    const UpdateServer& server() const { return server_; }
    // The update's outcome once it has ended; none while it runs, when it is switched off or was
    // not started.
    const std::optional<DirListUpdateOutcome>& updateOutcome() const { return outcome_; }

    // The notice for a page with no directories, as things stand now.
    EmptyListNotice Notice() const;

    // The demo list ("demo/dfs.dat" in the data folder, the program's folder or a vendor folder);
    // none when no folder has one.
    std::optional<std::filesystem::path> DemoList() const;

    // "Open a directory list…": takes the list in `file` (ImportDirectoryList).
    Result<ImportedList> Open(const std::filesystem::path& file);
    // "Use the demo list": takes the demo list.
    Result<ImportedList> UseDemo();

    // The update has been started (it is not when switched off, nor in windows of tests).
    void OnUpdateStarted() { updateStarted_ = true; }
    // The update has ended. When it installed a new list while no directory is shown, that list
    // is loaded at once; true when the directories changed.
    bool OnUpdateFinished(DirListUpdateOutcome outcome);

private:
    DataFolders folders_;
    UpdateServer server_;
    AppSettings& settings_;
    AppState& state_;
    bool updateStarted_ = false;
    std::optional<DirListUpdateOutcome> outcome_;
};

}  // namespace feedcaster
