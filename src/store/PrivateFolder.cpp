#include "store/PrivateFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "store/FileIo.h"

namespace feedcaster {

namespace {

constexpr mode_t kOwnerOnly = 0700;

// Takes the group's and others' permissions from `path` (not a link); the first error is kept.
void RemoveOthersAccess(const std::filesystem::path& path, SaveError& firstError) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (!firstError) {
            firstError = SystemError(path, errno);
        }
        return;
    }
    if (S_ISLNK(info.st_mode) || (info.st_mode & 077) == 0) {
        return;
    }
    if (::chmod(path.c_str(), info.st_mode & 07700) != 0 && !firstError) {
        firstError = SystemError(path, errno);
    }
}

}  // namespace

SaveError CreatePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.has_parent_path()) {
        std::filesystem::create_directories(folder.parent_path(), error);
        if (error) {
            return SystemError(folder.parent_path(), error.value());
        }
    }
    if (::mkdir(folder.c_str(), kOwnerOnly) != 0) {
        if (errno == EEXIST && std::filesystem::is_directory(folder, error)) {
            return std::nullopt;
        }
        return SystemError(folder, errno == EEXIST ? ENOTDIR : errno);
    }
    // mkdir applies the umask, which may take more but never gives more; a umask that takes the
    // owner's own bits would leave a folder the program cannot use.
    if (::chmod(folder.c_str(), kOwnerOnly) != 0) {
        return SystemError(folder, errno);
    }
    return std::nullopt;
}

SaveError MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
        return CreatePrivateFolder(folder);
    }
    SaveError firstError;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, error))) {
        return SystemError(folder, ENOTDIR);
    }
    if (::chmod(folder.c_str(), kOwnerOnly) != 0) {
        firstError = SystemError(folder, errno);
    }
    // Links to folders are not entered (the iterator does not follow them unless told to).
    for (auto entry = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
        RemoveOthersAccess(entry->path(), firstError);
    }
    if (error && !firstError) {
        firstError = SystemError(folder, error.value());
    }
    return firstError;
}

}  // namespace feedcaster
