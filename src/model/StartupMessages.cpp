/*
 * Turns start-up outcomes into user messages and keeps a backup of a damaged profiles file.
 * StartupMessages checks the report's three fields in a fixed order, giving unreadable profiles,
 * damaged lines, then the failed settings save, each at most once. An empty vector means there is
 * nothing to tell. The damaged-lines text depends on whether KeepDamagedProfilesCopy succeeded, so
 * the copy is attempted before the messages are built.
 */
#include "model/StartupMessages.h"

#include <string>
#include <system_error>

namespace feedcaster {

UserMessage FolderInUseMessage(const std::filesystem::path& dataDirectory) {
    return {"Orvanta Feedcaster is already running on the data folder " + dataDirectory.string() +
                ".\n\nOnly one copy at a time can use a data folder, so that neither overwrites "
                "the other's feed profiles. Use the window that is already open.",
            UserMessage::Icon::kWarning};
}

std::vector<UserMessage> StartupMessages(const StartupReport& report, bool damagedCopyKept) {
    std::vector<UserMessage> messages;
    if (report.profilesUnreadable) {
        messages.push_back(
            {"The feed profiles could not be read from " + report.profilesUnreadable->Message() +
                 "\n\nThe file is left as it is: feed profiles entered in this session will not "
                 "be saved over it.",
             UserMessage::Icon::kWarning});
    }
    if (report.droppedProfileLines > 0) {
        messages.push_back(
            {std::to_string(report.droppedProfileLines) +
                 (report.droppedProfileLines == 1 ? " damaged line" : " damaged lines") +
                 " of the feed profiles could not be read and were left out." +
                 (damagedCopyKept ? " A copy of the file as it was is kept as FeedInfo.dat.bak."
                                  : " They will be lost when the profiles are saved at exit."),
             UserMessage::Icon::kWarning});
    }
    if (report.settingsSaveError) {
        messages.push_back({"The settings could not be saved to " +
                                report.settingsSaveError->Message() +
                                "\n\nThe directories marked new now will be marked new again at "
                                "the next start.",
                            UserMessage::Icon::kWarning});
    }
    return messages;
}

std::optional<std::filesystem::path> KeepDamagedProfilesCopy(const std::filesystem::path& file) {
    std::filesystem::path copy = file;
    // Appends to the whole name, so FeedInfo.dat becomes FeedInfo.dat.bak instead of losing its
    // extension.
    copy += ".bak";
    std::error_code error;
    // An older backup is replaced, and the error_code overload reports a failure rather than
    // throwing it.
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        return std::nullopt;
    }
    return copy;
}

}  // namespace feedcaster
