#include "model/DataDirectory.h"

#include <glibmm/miscutils.h>
#include <unistd.h>

#include <system_error>

#include "store/PrivateFolder.h"

namespace feedcaster {

namespace {

constexpr std::string_view kUserDataFolderName = "orvanta-feedcaster";

bool IsWritableDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    return std::filesystem::is_directory(directory, error) &&
           ::access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        // Without procfs there is no reliable way to find the executable; the working directory
        // is the last resort.
        return std::filesystem::current_path(error);
    }
    return executable.parent_path();
}

std::filesystem::path ChooseDataDirectory(const std::filesystem::path& executableDirectory) {
    if (IsWritableDirectory(executableDirectory)) {
        return executableDirectory;
    }
    const std::filesystem::path userData =
        std::filesystem::path(Glib::get_user_data_dir()) / kUserDataFolderName;
    // The folder holds the user's e-mail addresses and the browser's cookies: it is the owner's
    // only when the program makes it. A failure shows at the first save.
    (void)CreatePrivateFolder(userData);
    return userData;
}

std::filesystem::path DataDirectory() {
    return ChooseDataDirectory(ExecutableDirectory());
}

std::filesystem::path DataFilePath(const std::filesystem::path& dataDirectory,
                                   std::string_view fileName) {
    return dataDirectory / fileName;
}

std::filesystem::path DataFileToRead(const std::filesystem::path& dataDirectory,
                                     const std::filesystem::path& executableDirectory,
                                     std::string_view fileName) {
    const std::filesystem::path own = DataFilePath(dataDirectory, fileName);
    std::error_code error;
    if (dataDirectory == executableDirectory || std::filesystem::exists(own, error)) {
        return own;
    }
    const std::filesystem::path installed = DataFilePath(executableDirectory, fileName);
    return std::filesystem::exists(installed, error) ? installed : own;
}

}  // namespace feedcaster
