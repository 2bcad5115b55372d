/*
 * Decides when FeedInfo.dat is rewritten by comparing the serialized store with the bytes last
 * known to be in the file. SaveChanges and SaveAtExit both go through Write. Write updates that
 * snapshot and clears the remembered failure only when the write succeeds. After a failed save,
 * HasUnsavedChanges therefore stays true and the next SaveChanges tries again.
 */
#include "model/ProfileFileKeeper.h"

#include <utility>

#include "store/FileIo.h"

namespace feedcaster {

ProfileFileKeeper::ProfileFileKeeper(std::filesystem::path file, const FeedProfileStore& loaded,
                                     bool writable)
    : file_(std::move(file)), writable_(writable), savedBytes_(SerializeFeedProfiles(loaded)) {}

std::optional<UserMessage> ProfileFileKeeper::SaveChanges(const FeedProfileStore& store) {
    if (!writable_) {
        return std::nullopt;
    }
    std::string bytes = SerializeFeedProfiles(store);
    // After a failed write savedBytes_ still holds the older bytes, so the same store differs and
    // is retried.
    if (bytes == savedBytes_) {
        return std::nullopt;
    }
    const SaveError error = Write(std::move(bytes));
    if (!error) {
        return std::nullopt;
    }
    // A failure counts as already told only when file, error number and reason all match; any
    // difference is told again.
    const bool told = toldFailure_ && toldFailure_->file == error->file &&
                      toldFailure_->errorNumber == error->errorNumber &&
                      toldFailure_->reason == error->reason;
    if (told) {
        return std::nullopt;
    }
    toldFailure_ = *error;
    return ProfileSaveFailureMessage(*error);
}

bool ProfileFileKeeper::HasUnsavedChanges(const FeedProfileStore& store) const {
    return writable_ && SerializeFeedProfiles(store) != savedBytes_;
}

SaveError ProfileFileKeeper::SaveAtExit(const FeedProfileStore& store) {
    if (!writable_) {
        return std::nullopt;
    }
    // Unlike SaveChanges, this writes even when the bytes match the snapshot.
    return Write(SerializeFeedProfiles(store));
}

SaveError ProfileFileKeeper::Write(std::string bytes) {
    SaveError error = WriteFileAtomically(file_, bytes);
    if (!error) {
        savedBytes_ = std::move(bytes);
        toldFailure_.reset();
    }
    return error;
}

UserMessage ProfileSaveFailureMessage(const FileError& error) {
    return {"The feed profiles could not be saved to " + error.Message() +
                "\n\nThe changes stay in the program; it tries again at the next change and "
                "when it ends.",
            UserMessage::Icon::kWarning};
}

UserMessage ProfileExitSaveFailureMessage(const FileError& error) {
    return {"The feed profiles could not be saved to " + error.Message() +
                "\n\nExit anyway? The changes to the feed profiles since they were last saved "
                "will be lost.",
            UserMessage::Icon::kQuestion};
}

}  // namespace feedcaster
