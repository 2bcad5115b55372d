#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <utility>
#include <vector>

#include "store/FileError.h"

namespace feedcaster {

// Owns a POSIX file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        return *this;
    }
    ~FileDescriptor() { Close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and tells whether the close succeeded (a close can report a failed write).
    bool Close();

private:
    int fd_;
};

// A file read from start to end in pieces, each into the same small buffer: for callers that
// change the bytes on their way into their own storage, which is then written only once.
class FileReader {
public:
    // Opens `file` for reading; a directory gives EISDIR.
    static Result<FileReader> Open(const std::filesystem::path& file);

    // The file's size when it was opened. A hint only: the file may change while it is read, and
    // pipes report 0.
    size_t SizeHint() const { return sizeHint_; }

    // The next piece of the file, valid until the next call; empty at the end of the file.
    Result<std::string_view> Next();

private:
    FileReader(std::filesystem::path file, FileDescriptor fd, size_t sizeHint);

    std::filesystem::path file_;
    FileDescriptor fd_;
    size_t sizeHint_;
    std::unique_ptr<char[]> buffer_;
};

// Reads a whole file as raw bytes.
Result<std::string> ReadWholeFile(const std::filesystem::path& file);

// Who may read a file that a save creates.
enum class NewFileAccess {
    // The owner only (0600): files that hold the user's details.
    kPrivate,
    // Everyone the user's umask allows (0666 & ~umask): data meant to be handed on.
    kShared,
};

// Replaces `file` with `bytes` so that the file is at every moment either the old one or the new
// one: the bytes go to a temporary file in the same directory (named as TemporaryFileName says),
// are flushed to disk and renamed over the old file, and the directory is flushed after the
// rename, so that a power cut cannot bring the old file back. An existing file keeps its
// permissions; a new one gets those of `access`. On a failure before the rename the old file is
// untouched and the temporary file removed; a failure to flush the directory afterwards is
// reported too (the file then holds the new bytes, which may not survive a power cut).
[[nodiscard]] SaveError WriteFileAtomically(const std::filesystem::path& file,
                                            std::string_view bytes,
                                            NewFileAccess access = NewFileAccess::kPrivate);

// Whether `entryName` is a name WriteFileAtomically gives the temporary copy of a file named
// `fileName`: "." + fileName + "." + six letters or digits, e.g. ".FeedInfo.dat.a1B2c3".
bool IsTemporaryFileName(std::string_view entryName, std::string_view fileName);

// Removes the temporary copies that interrupted saves of `fileNames` left in `directory`: regular
// files whose names IsTemporaryFileName accepts, nothing else (no sub-folder is entered). Only
// safe while no other process may be saving there. Returns the paths removed.
std::vector<std::filesystem::path> RemoveLeftoverTemporaryFiles(
    const std::filesystem::path& directory, const std::vector<std::string_view>& fileNames);

// The text of an errno value, and a FileError carrying it.
std::string ErrnoText(int error);
FileError SystemError(const std::filesystem::path& file, int error);

}  // namespace feedcaster
