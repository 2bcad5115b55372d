#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "store/FileError.h"
#include "store/FileIo.h"

namespace feedcaster {

// The name of the lock file in a data folder.
inline constexpr std::string_view kLockFileName = ".feedcaster.lock";

// One writer per data folder: an advisory lock (flock) on the folder's lock file, held while the
// object lives. flock locks belong to an open file description, so a second lock on the same
// folder fails whether it is tried by another process or by this one; the lock goes with the
// process however it ends, so a crash never leaves a folder locked. The lock file stays in the
// folder (removing it would let two processes lock two different files).
class DataFolderLock {
public:
    enum class Status {
        // This object holds the folder's lock.
        kHeld,
        // Another process (or another lock in this one) holds it.
        kBusy,
        // The lock file could not be opened or locked; error() says why.
        kFailed,
    };

    // Tries to lock `folder` at once, without waiting. The lock file is created private (0600)
    // when missing; the descriptor is not inherited by programs the process starts.
    static DataFolderLock Acquire(const std::filesystem::path& folder);

    Status status() const { return status_; }
    bool held() const { return status_ == Status::kHeld; }
    // Why the lock could not be taken, for kFailed.
    const std::optional<FileError>& error() const { return error_; }
    const std::filesystem::path& file() const { return file_; }

private:
    DataFolderLock(std::filesystem::path file, FileDescriptor fd, Status status,
                   std::optional<FileError> error);

    std::filesystem::path file_;
    FileDescriptor fd_;
    Status status_;
    std::optional<FileError> error_;
};

}  // namespace feedcaster
