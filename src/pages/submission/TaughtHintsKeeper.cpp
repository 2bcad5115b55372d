/*
 * Loads the taught fields once, at construction, and decides there whether the file may ever be
 * written. A missing file counts as empty, and an unreadable one is recorded and never written. A
 * file with damaged lines is copied beside itself and stays writable only if that copy succeeded.
 * LoadMessage reports that state from the fields the constructor set, without touching the disk.
 * Remember changes hints_ in memory before calling Save, so a taught or forgotten field is used
 * for the session even when Save refuses or fails; since Save writes the whole set, the next
 * successful save includes it.
 */
#include "pages/submission/TaughtHintsKeeper.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "pages/submission/FormFiller.h"
#include "pages/submission/TaughtHintsFile.h"

namespace feedcaster {
namespace {

// No escaping is done: a hint holding a double quote shows as it is.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

TaughtHintsKeeper::TaughtHintsKeeper(std::filesystem::path file) : file_(std::move(file)) {
    auto read = LoadTaughtHints(file_);
    if (!read) {
        // A missing file is an empty one; any other failure leaves the file alone for good.
        if (read.error().errorNumber != ENOENT) {
            // Kept so that LoadMessage and Save can tell this case from damaged lines; writable_
            // is set nowhere else afterwards, so the file stays unwritten for the object's life.
            unreadable_ = read.error();
            writable_ = false;
        }
        // Both the missing and the unreadable case leave hints_ empty, so the session starts with
        // nothing taught.
        return;
    }
    hints_ = std::move(read->hints);
    damagedLines_ = read->damagedLines;
    if (damagedLines_ > 0) {
        // The copy is made before anything can be saved over the file.
        std::filesystem::path copy = file_;
        // Appends to the whole name rather than replacing the extension: /data/hints.ini becomes
        // /data/hints.ini.bak.
        copy += ".bak";
        std::error_code error;
        // A .bak left by an earlier damaged load is replaced by the file as it is now.
        std::filesystem::copy_file(file_, copy, std::filesystem::copy_options::overwrite_existing,
                                   error);
        damagedCopyKept_ = !error;
        writable_ = damagedCopyKept_;
    }
}

std::optional<UserMessage> TaughtHintsKeeper::LoadMessage() const {
    if (unreadable_) {
        return UserMessage{"The fields taught for the directories could not be read from " +
                               unreadable_->Message() +
                               "\n\nThe file is left as it is: fields taught in this session are "
                               "used until the program ends, but not saved over it.",
                           UserMessage::Icon::kWarning};
    }
    // A missing file also lands here, since damagedLines_ stays 0 and unreadable_ stays empty.
    if (damagedLines_ == 0) {
        return std::nullopt;
    }
    // For 1 this gives "1 damaged line of /data/hints.ini", for 3 "3 damaged lines of
    // /data/hints.ini".
    const std::string lines = std::to_string(damagedLines_) +
                              (damagedLines_ == 1 ? " damaged line" : " damaged lines") + " of " +
                              file_.string();
    return UserMessage{
        lines + " could not be read and were left out." +
            (damagedCopyKept_
                 ? " A copy of the file as it was is kept as " + file_.filename().string() + ".bak."
                 : " No copy of it could be kept, so fields taught in this session are not saved "
                   "over it."),
        UserMessage::Icon::kWarning};
}

RememberOutcome TaughtHintsKeeper::Remember(const std::string& dirName, MenuCommand command,
                                            const std::optional<FormElement>& focused) {
    // Other menu commands give an empty outcome: no status, no message and no save.
    if (!IsRememberCommand(command)) {
        return {};
    }
    const FocusedFieldHint field = HintForFocusedField(focused);
    // An empty hint means the focused element cannot be taught; its refusal text becomes the
    // warning and the status stays empty.
    if (field.hint.empty()) {
        return {"", UserMessage{field.refusal, UserMessage::Icon::kWarning}};
    }
    RememberOutcome outcome;
    // A command with no kind is taken as forgetting.
    if (const auto kind = RememberedKind(command)) {
        // Teaching the same hint again returns before Save, so the file is not rewritten.
        if (hints_.For(dirName).kinds.contains(*kind) &&
            hints_.For(dirName).kinds.at(*kind) == field.hint) {
            return {"Already remembered: " + Quoted(field.hint) + " is the " +
                        std::string(HintKindLabel(*kind)) + " field of " + dirName + ".",
                    std::nullopt};
        }
        hints_.Teach(dirName, *kind, field.hint);
        outcome.status = "Remembered: " + Quoted(field.hint) + " is the " +
                         std::string(HintKindLabel(*kind)) + " field of " + dirName + ".";
    } else {
        // Every taught hint that finds this field goes, whatever it was taught as.
        std::vector<HintKind> forgotten;
        // Kinds are gathered first so that hints_ is not changed while its kinds are being walked.
        for (const auto& [kind, hint] : hints_.For(dirName).kinds) {
            // Each hint is matched against a one-element list holding only the focused element, so
            // a kind taught under a different text still goes if it finds this field.
            if (!FindHintedFields({*focused}, hint).empty()) {
                forgotten.push_back(kind);
            }
        }
        // Nothing matched, so nothing changed and nothing is saved.
        if (forgotten.empty()) {
            return {"Nothing was taught for " + Quoted(field.hint) + " on " + dirName + ".",
                    std::nullopt};
        }
        for (const HintKind kind : forgotten) {
            hints_.Forget(dirName, kind);
        }
        outcome.status = "Forgotten: " + Quoted(field.hint) + " on " + dirName +
                         "; the directory list's fields count again.";
    }
    // Reached only after a change; the status stays set even when Save returns a warning.
    outcome.message = Save();
    return outcome;
}

std::optional<UserMessage> TaughtHintsKeeper::Save() {
    // Warns on every change while the file is locked out, naming the cause recorded at start.
    if (!writable_) {
        return UserMessage{
            "The taught fields are used until the program ends, but not saved: " + file_.string() +
                " is left as it was, since " +
                (unreadable_ ? "it could not be read at start."
                             : "it had damaged lines and no copy of it could be kept."),
            UserMessage::Icon::kWarning};
    }
    // hints_ keeps the change, so the next successful save writes it too.
    if (const SaveError error = SaveTaughtHints(file_, hints_)) {
        return UserMessage{"The taught fields could not be saved to " + error->Message() +
                               "\n\nThey are used until the program ends, and saved with the next "
                               "field you teach.",
                           UserMessage::Icon::kWarning};
    }
    return std::nullopt;
}

}  // namespace feedcaster
