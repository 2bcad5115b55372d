#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "model/UserMessage.h"
#include "pages/submission/FormSnapshot.h"
#include "pages/submission/PasteMenu.h"
#include "pages/submission/TaughtHints.h"
#include "store/FileError.h"

namespace feedcaster {

// What the user hears after a command of "Remember this field as": a short note for the status
// bar, and a message box when nothing could be done or the file could not be written.
struct RememberOutcome {
    std::string status;
    std::optional<UserMessage> message;

    bool operator==(const RememberOutcome&) const = default;
};

// Keeps hints.ini in step with the fields the user teaches: loaded at start, written whole
// (atomically, owner only) after every change. A file that exists but cannot be read is never
// written, and a file with damaged lines is copied to `hints.ini.bak` before its first rewrite
// (and never rewritten when that copy fails), so that nothing it held is lost.
class TaughtHintsKeeper {
public:
    explicit TaughtHintsKeeper(std::filesystem::path file);

    const TaughtHints& hints() const { return hints_; }
    const std::filesystem::path& file() const { return file_; }
    bool writable() const { return writable_; }

    // What the user hears once the window is up about the load: damaged lines or an unreadable
    // file; nothing when it loaded whole or was missing.
    std::optional<UserMessage> LoadMessage() const;

    // The user chose `command` of "Remember this field as" with `focused` as the page's focused
    // element, on the directory named `dirName`: the field is taught for the command's kind, or
    // with "Forget this field" every kind taught for it (every taught hint that finds it) is
    // forgotten. Nothing is taught for a field that cannot hold text or when no field has the
    // focus. A change is saved at once.
    RememberOutcome Remember(const std::string& dirName, MenuCommand command,
                             const std::optional<FormElement>& focused);

private:
    // Saves a change; the message for the user when it could not be saved.
    std::optional<UserMessage> Save();

    std::filesystem::path file_;
    TaughtHints hints_;
    bool writable_ = true;
    size_t damagedLines_ = 0;
    bool damagedCopyKept_ = false;
    std::optional<FileError> unreadable_;
};

}  // namespace feedcaster
