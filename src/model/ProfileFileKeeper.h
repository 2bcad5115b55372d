#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/UserMessage.h"
#include "store/FeedProfileStore.h"
#include "store/FileError.h"

namespace feedcaster {

// Keeps FeedInfo.dat in step with the profile store: the file is written as soon as the store
// changes (a stored profile, a deletion, a "Submitted" tick), and once more when the program
// ends. It decides what is unsaved (the store differs from the bytes last written or loaded) and
// what the user hears about a failed save: once per failure, not at every change after it.
class ProfileFileKeeper {
public:
    // `loaded` is the store as read from `file` at start. `writable` is false when the file
    // exists but could not be read: it is then never written, so that it is not destroyed.
    ProfileFileKeeper(std::filesystem::path file, const FeedProfileStore& loaded, bool writable);

    // The store may have changed: written at once when it differs from the file. A message for the
    // user when the save failed and that failure is news (the first one, or another reason than
    // the one last told); nothing when the file was written, nothing was unsaved, or the same
    // failure was told already. A later save that works ends the failure.
    std::optional<UserMessage> SaveChanges(const FeedProfileStore& store);

    // Whether `store` holds changes that are not in the file (a save failed since, say).
    bool HasUnsavedChanges(const FeedProfileStore& store) const;

    // The save when the program ends: the file is written whatever it holds. Nothing when it was
    // written (or may not be), the error otherwise.
    [[nodiscard]] SaveError SaveAtExit(const FeedProfileStore& store);

    const std::filesystem::path& file() const { return file_; }
    bool writable() const { return writable_; }

private:
    SaveError Write(std::string bytes);

    std::filesystem::path file_;
    bool writable_;
    // What the file holds as far as this run knows: the bytes last written, or the loaded store's.
    std::string savedBytes_;
    // The failure last told to the user, until a save works again.
    std::optional<FileError> toldFailure_;
};

// The message for a save after a change that failed: the file, the reason, and that the changes
// are kept in the window and saved again at the next change and at the end.
UserMessage ProfileSaveFailureMessage(const FileError& error);

// The question when the save at the end failed: the file, the reason, and whether to end anyway,
// losing the changes since the profiles were last saved.
UserMessage ProfileExitSaveFailureMessage(const FileError& error);

}  // namespace feedcaster
