#include "store/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace feedcaster {

namespace {

// Owns a POSIX file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and tells whether the close succeeded (a close can report a failed write).
    bool Close() {
        if (fd_ < 0) {
            return true;
        }
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

std::string ErrnoText(int error) {
    return std::strerror(error);
}

FileError SystemError(const std::filesystem::path& file, int error) {
    return FileError{file, ErrnoText(error), error};
}

Result<std::string> ReadWholeFile(const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return SystemError(file, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        return SystemError(file, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        return SystemError(file, EISDIR);
    }
    std::string bytes;
    // The size is a hint only: the file may change while it is read, and pipes report 0.
    bytes.resize(info.st_size > 0 ? static_cast<size_t>(info.st_size) : 4096);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return SystemError(file, errno);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

SaveError WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::string pattern = (directory / ("." + file.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) {
        return SystemError(file, errno);
    }
    const std::filesystem::path temporary = pattern;
    auto fail = [&](int error) -> SaveError {
        fd.Close();
        ::unlink(temporary.c_str());
        return SystemError(file, error);
    };

    // mkostemp creates the file private (0600); an existing file keeps its own permissions, a new
    // one gets the usual ones for the user's umask.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(file.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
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
    if (::fsync(fd.get()) != 0) {
        return fail(errno);
    }
    if (!fd.Close()) {
        return fail(errno);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        return fail(errno);
    }
    return std::nullopt;
}

}  // namespace feedcaster
