#include "store/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool FileDescriptor::Close() {
    if (fd_ < 0) {
        return true;
    }
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
}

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
    if (S_ISDIR(info.st_mode)) {
        return SystemError(file, EISDIR);
    }
    return FileReader(file, std::move(fd),
                      info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0);
}

Result<std::string_view> FileReader::Next() {
    for (;;) {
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

SaveError WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const std::filesystem::path directory =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // A hidden name beside the file: ".FeedInfo.dat.XXXXXX".
    std::string temporaryName = ".";
    temporaryName.append(file.filename().string()).append(".XXXXXX");
    std::string pattern = (directory / temporaryName).string();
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
