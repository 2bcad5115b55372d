/*
 * Gives the stores their POSIX file access: reading a file whole or in pieces, replacing a file
 * atomically, and removing the temporary copies that interrupted replacements leave behind.
 * FileDescriptor owns each descriptor, so an early return closes it through its destructor.
 * FileReader reuses one 64 KiB buffer for every Next call, and ReadWholeFile drains it into a
 * string reserved to the size seen at opening. WriteFileAtomically and IsTemporaryFileName both
 * build names with TemporaryNamePattern, so the cleanup matches the names a save creates. Failures
 * come back as FileError values carrying the errno and its text.
 */
#include "store/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace feedcaster {

namespace {

// Big enough that a read costs little next to copying its bytes, small enough to stay in the
// cache while the caller takes them from it.
constexpr size_t kPieceSize = 64 << 10;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take fewer bytes than offered; the loop sends the rest until none remain.
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The letters mkostemp puts in place of "XXXXXX".
constexpr size_t kUniqueLetters = 6;

std::string TemporaryNamePattern(std::string_view fileName) {
    std::string name = ".";
    name.append(fileName).append(".").append(kUniqueLetters, 'X');
    return name;
}

// Flushes the directory entry of a rename to disk. File systems that cannot flush a directory
// (EINVAL) keep their entries by other means.
int SyncDirectory(const std::filesystem::path& directory) {
    // O_DIRECTORY makes the open fail with ENOTDIR when the path is not a directory; the result is
    // 0 on success, else the errno.
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return errno;
    }
    if (::fsync(fd.get()) != 0 && errno != EINVAL) {
        return errno;
    }
    return 0;
}

}  // namespace

std::string ErrnoText(int error) {
    return std::strerror(error);
}

FileError SystemError(const std::filesystem::path& file, int error) {
    return FileError{file, ErrnoText(error), error};
}

bool FileDescriptor::Close() {
    if (fd_ < 0) {
        return true;
    }
    const int rc = ::close(fd_);
    // The descriptor is given up even when close fails, so the destructor never closes it a second
    // time.
    fd_ = -1;
    return rc == 0;
}

// The buffer is allocated once per reader and overwritten by each Next call, which is why a
// returned piece is valid only until the next one.
FileReader::FileReader(std::filesystem::path file, FileDescriptor fd, size_t sizeHint)
    : file_(std::move(file)),
      fd_(std::move(fd)),
      sizeHint_(sizeHint),
      buffer_(new char[kPieceSize]) {}

Result<FileReader> FileReader::Open(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return SystemError(file, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return SystemError(file, errno);
    }
    // Opening a directory read-only succeeds, so it is rejected here with EISDIR rather than
    // failing later on read.
    if (S_ISDIR(info.st_mode)) {
        return SystemError(file, EISDIR);
    }
    return FileReader(file, std::move(fd),
                      info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
}

Result<std::string_view> FileReader::Next() {
    for (;;) {
        // A read of zero bytes at the end of the file gives an empty view, which ReadWholeFile
        // takes as the end.
        const ssize_t got = ::read(fd_.get(), buffer_.get(), kPieceSize);
        if (got >= 0) {
            return std::string_view(buffer_.get(), static_cast<size_t>(got));
        }
        if (errno != EINTR) {
            return SystemError(file_, errno);
        }
    }
}

Result<std::string> ReadWholeFile(const std::filesystem::path& file) {
    auto reader = FileReader::Open(file);
    if (!reader) {
        return reader.error();
    }
    std::string bytes;
    // Reserving the size seen at opening lets a typical file fit in one allocation; a file that
    // grew meanwhile still reads whole as the string grows.
    bytes.reserve(reader->SizeHint());
    for (;;) {
        const auto piece = reader->Next();
        if (!piece) {
            return piece.error();
        }
        if (piece->empty()) {
            return bytes;
        }
        bytes.append(*piece);
    }
}

SaveError WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                              NewFileAccess access) {
    // A bare file name has no parent path, so the current directory holds the temporary file and
    // is the one flushed.
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // A hidden name beside the file: ".FeedInfo.dat.XXXXXX".
    std::string pattern = (directory / TemporaryNamePattern(file.filename().string())).string();
    // mkostemp creates the file exclusively and writes its chosen letters over the X's in
    // `pattern`, which then names the temporary file.
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) {
        return SystemError(file, errno);
    }
    const std::filesystem::path temporary = pattern;
    // Every failure before the rename goes through here: the temporary file is closed and
    // unlinked, and the target file is left as it was.
    auto fail = [&](int error) -> SaveError {
        fd.Close();
        ::unlink(temporary.c_str());
        return SystemError(file, error);
    };

    // mkostemp creates the file private (0600); an existing file keeps its own permissions, a new
    // shared one gets the usual ones for the user's umask.
    struct stat old {};
    mode_t mode = 0600;
    if (::stat(file.c_str(), &old) == 0) {
        // The mask keeps the permission and setuid, setgid and sticky bits, dropping the file-type
        // bits of st_mode.
        mode = old.st_mode & 07777;
    } else if (access == NewFileAccess::kShared) {
        // The umask can only be read by setting it, so it is set to 0 and put straight back.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd.get(), mode) != 0) {
        return fail(errno);
    }
    if (!WriteAll(fd.get(), bytes)) {
        return fail(errno);
    }
    // Flushing before the rename keeps the new name from pointing at bytes not yet on disk.
    if (::fsync(fd.get()) != 0) {
        return fail(errno);
    }
    // The close result is checked because a close can report a deferred write error.
    if (!fd.Close()) {
        return fail(errno);
    }
    // The temporary file lies in the same directory, so the rename replaces the target in one
    // step.
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return fail(errno);
    }
    // After the rename the temporary name no longer exists, so the error is returned without
    // calling fail.
    if (const int error = SyncDirectory(directory)) {
        return SystemError(file, error);
    }
    return std::nullopt;
}

bool IsTemporaryFileName(std::string_view entryName, std::string_view fileName) {
    const std::string pattern = TemporaryNamePattern(fileName);
    // For "FeedInfo.dat" the pattern is ".FeedInfo.dat.XXXXXX", twenty bytes, and its first
    // fourteen, ".FeedInfo.dat.", must match exactly.
    const size_t prefix = pattern.size() - kUniqueLetters;
    if (entryName.size() != pattern.size() ||
        entryName.substr(0, prefix) != pattern.substr(0, prefix)) {
        return false;
    }
    const std::string_view unique = entryName.substr(prefix);
    // The last six bytes must be letters or digits: ".FeedInfo.dat.a1B2c3" passes,
    // ".FeedInfo.dat.a1B2c!" does not.
    return std::all_of(unique.begin(), unique.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::vector<std::filesystem::path> RemoveLeftoverTemporaryFiles(
    const std::filesystem::path& directory, const std::vector<std::string_view>& fileNames) {
    std::vector<std::filesystem::path> removed;
    struct CloseFolder {
        void operator()(DIR* folder) const { ::closedir(folder); }
    };
    std::unique_ptr<DIR, CloseFolder> folder(::opendir(directory.c_str()));
    // A directory that cannot be opened gives an empty list rather than an error.
    if (!folder) {
        return removed;
    }
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        const bool ours =
            std::any_of(fileNames.begin(), fileNames.end(),
                        [&](std::string_view file) { return IsTemporaryFileName(name, file); });
        if (!ours) {
            continue;
        }
        const std::filesystem::path path = directory / name;
        // Never follows a link, never removes a folder.
        struct stat info {};
        // lstat reports a symbolic link as a link rather than as its target, so a matching link
        // fails S_ISREG and is kept; a file whose unlink fails is not listed.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(path.c_str()) == 0) {
            removed.push_back(path);
        }
    }
    return removed;
}

}  // namespace feedcaster
