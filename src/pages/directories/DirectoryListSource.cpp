/*
 * Explains why the directory list is empty and offers ways to fill it. Notice combines three
 * things: which folders were searched and what was found there, what the update server did (from
 * the started flag and the stored outcome), and whether a demo list exists. Open and UseDemo
 * import a list file into the settings and state, which are held by reference. OnUpdateFinished
 * stores the update's outcome and loads the list that arrived only when the server installed one
 * and no records are loaded. ListTakenMessage turns an import result into a message, or into
 * nothing on full success.
 */
#include "pages/directories/DirectoryListSource.h"

#include <utility>

#include "store/DirectoryDatabase.h"

namespace feedcaster {

namespace {

// The folders the list is looked for in, named in the order they are read.
std::string FolderList(const DataFolders& folders) {
    // The data folder comes first. The program folder is added only when it differs, so no folder
    // is named twice. The shared folders follow in their own order.
    std::vector<std::filesystem::path> names = {folders.dataDirectory};
    if (folders.executableDirectory != folders.dataDirectory) {
        names.push_back(folders.executableDirectory);
    }
    names.insert(names.end(), folders.vendorDirectories.begin(), folders.vendorDirectories.end());
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // Names are joined with ", " and the last one with " and ": three folders A, B, C give
            // "A, B and C", two give "A and B", one gives "A".
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i].string();
    }
    return text;
}

std::string SourceText(const DataFolders& folders) {
    const auto file = FindDataFile(folders, kDatabaseFileName);
    if (!file) {
        return "The directory list (dfs.dat) is read from the data folder, then from the "
               "program's and the shared folders: " +
               FolderList(folders) + ". None of them holds one.";
    }
    // A file that reads without error is reported as holding no directories, because this text is
    // only built for a list with none to show.
    const auto load = ReadDirectoryDatabase(*file, 0);
    if (!load) {
        return "The directory list " + file->string() +
               " could not be read: " + load.error().reason + ".";
    }
    return "The directory list " + file->string() + " holds no directories.";
}

std::string UpdateText(const UpdateServer& server, bool started,
                       const std::optional<DirListUpdateOutcome>& outcome,
                       const std::filesystem::path& dataDirectory) {
    // Checked first, so the later sentences never name an empty host.
    if (server.switchedOff()) {
        return "The list update is switched off: Setting.ini sets an empty Host in its [Update] "
               "group.";
    }
    const std::string serverName =
        "the update server " + server.host + (server.fromSettings ? " (set in Setting.ini)" : "");
    // The three states, in order: never asked, asked with no outcome yet (still running),
    // finished.
    if (!started) {
        return "The list update has not run: " + serverName + " was not asked.";
    }
    if (!outcome) {
        return "Asking " + serverName + " for a list…";
    }
    // Makes serverName start a sentence: "the update server …" becomes "The update server …". This
    // relies on serverName starting with its lower-case "t".
    const std::string name = "T" + serverName.substr(1);
    const std::string outcomeName(DirListUpdateOutcomeName(*outcome));
    switch (*outcome) {
        case DirListUpdateOutcome::kInstalled:
            return name + " sent a new list.";
        case DirListUpdateOutcome::kDownloadFailed:
            return name + " did not answer, or had no list to send.";
        case DirListUpdateOutcome::kNotNewer:
            return name + " answered, but its list is not newer than the last one seen.";
        case DirListUpdateOutcome::kReplaceFailed:
            return name + " sent a list, but it could not be saved in " + dataDirectory.string() +
                   ".";
        case DirListUpdateOutcome::kPublicKeyInvalid:
        case DirListUpdateOutcome::kSignatureMissing:
        case DirListUpdateOutcome::kSignatureInvalid:
            // All three key and signature failures share one sentence, and the outcome's name in
            // parentheses tells them apart.
            return name + " answered, but its list is not signed with the program's key (" +
                   outcomeName + ").";
        case DirListUpdateOutcome::kUnreadable:
        case DirListUpdateOutcome::kEmpty:
        case DirListUpdateOutcome::kIncomplete:
        case DirListUpdateOutcome::kNoItem:
            // Breaks out to the generic "could not be used" sentence after the switch.
            break;
    }
    return name + " answered, but its list could not be used (" + outcomeName + ").";
}

}  // namespace

std::optional<UserMessage> ListTakenMessage(const Result<ImportedList>& result) {
    if (!result) {
        // When the import fails, the user is told the list was not taken, followed by the error's
        // own message.
        return UserMessage{"The directory list was not taken. " + result.error().Message()};
    }
    // The list is already in use here, so a settings save failure is reported on its own. nullopt
    // means there is nothing to tell.
    if (result->settingsSaveError) {
        return UserMessage{"The directory list is in use, but the settings could not be saved. " +
                           result->settingsSaveError->Message()};
    }
    return std::nullopt;
}

DirectoryListSource::DirectoryListSource(DataFolders folders, UpdateServer server,
                                         AppSettings& settings, AppState& state)
    : folders_(std::move(folders)),
      server_(std::move(server)),
      settings_(settings),
      state_(state) {}

EmptyListNotice DirectoryListSource::Notice() const {
    EmptyListNotice notice;
    notice.title = "No directories to show.";
    notice.source = SourceText(folders_);
    notice.update = UpdateText(server_, updateStarted_, outcome_, folders_.dataDirectory);
    // Whether a demo list is offered depends on whether FindDataFile finds one right now.
    notice.demoAvailable = DemoList().has_value();
    return notice;
}

std::optional<std::filesystem::path> DirectoryListSource::DemoList() const {
    return FindDataFile(folders_, kDemoDatabaseFileName);
}

Result<ImportedList> DirectoryListSource::Open(const std::filesystem::path& file) {
    return ImportDirectoryList(file, folders_, settings_, state_);
}

Result<ImportedList> DirectoryListSource::UseDemo() {
    const auto demo = DemoList();
    if (!demo) {
        // Names where the demo file would sit in the data folder, even though the other folders
        // were searched too.
        return FileError{DataFilePath(folders_.dataDirectory, kDemoDatabaseFileName),
                         "no demo list is installed"};
    }
    return Open(*demo);
}

bool DirectoryListSource::OnUpdateFinished(DirListUpdateOutcome outcome) {
    outcome_ = outcome;
    // For any other outcome, or when records are already loaded, the arrived list is not loaded
    // here and false is returned. True means the new list was loaded.
    if (outcome != DirListUpdateOutcome::kInstalled || !state_.directoryDb.records.empty()) {
        return false;
    }
    return LoadArrivedDirectoryList(folders_, settings_, state_).ok();
}

}  // namespace feedcaster
