/*
 * Acquire opens or creates the folder's lock file and tries a non-blocking exclusive flock. The
 * returned object keeps the descriptor only when the lock is held; busy and failed results carry a
 * descriptor of -1, and only the failed one carries an error.
 */
#include "store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace feedcaster {

DataFolderLock::DataFolderLock(std::filesystem::path file, FileDescriptor fd, Status status,
                               std::optional<FileError> error)
    : file_(std::move(file)), fd_(std::move(fd)), status_(status), error_(std::move(error)) {}

DataFolderLock DataFolderLock::Acquire(const std::filesystem::path& folder) {
    std::filesystem::path file = folder / kLockFileName;
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
    FileDescriptor fd(::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0600));
    // A file that may not be opened for writing is opened read-only, which flock accepts all the
    // same.
    if (!fd.valid() && (errno == EACCES || errno == EROFS)) {
        // A lock file that exists but may not be written (a read-only folder) locks all the same.
        fd = FileDescriptor(::open(file.c_str(), O_RDONLY | kFlags));
    }
    if (!fd.valid()) {
        FileError error = SystemError(file, errno);
        return DataFolderLock(std::move(file), FileDescriptor(-1), Status::kFailed,
                              std::move(error));
    }
    int rc = 0;
    // A signal that interrupts flock is retried rather than reported as a failure.
    do {
        rc = ::flock(fd.get(), LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        return DataFolderLock(std::move(file), std::move(fd), Status::kHeld, std::nullopt);
    }
    // EWOULDBLOCK means someone else holds the lock, so kBusy carries no error.
    if (errno == EWOULDBLOCK) {
        return DataFolderLock(std::move(file), FileDescriptor(-1), Status::kBusy, std::nullopt);
    }
    FileError error = SystemError(file, errno);
    return DataFolderLock(std::move(file), FileDescriptor(-1), Status::kFailed, std::move(error));
}

}  // namespace feedcaster
