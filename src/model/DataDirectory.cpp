#include "model/DataDirectory.h"

#include <glibmm/miscutils.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "store/PrivateFolder.h"

namespace feedcaster {

namespace {

bool IsWritableDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    return std::filesystem::is_directory(directory, error) &&
           ::access(directory.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path InstalledShareFolder(const std::filesystem::path& executableDirectory) {
    return executableDirectory.parent_path() / "share" / kDataFolderName;
}

// Anything under the name counts: a data folder's own file that cannot be read is reported, not
// hidden behind another copy.
bool Exists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::exists(file, error);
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

DataLocations ProgramDataLocations() {
    DataLocations locations;
    locations.executableDirectory = ExecutableDirectory();
    locations.userDataHome = Glib::get_user_data_dir();
    for (const std::string& folder : Glib::get_system_data_dirs()) {
        locations.systemDataDirs.emplace_back(folder);
    }
    return locations;
}

bool IsInstalledCopy(const std::filesystem::path& executableDirectory) {
    std::error_code error;
    return executableDirectory.filename() == "bin" &&
           std::filesystem::is_directory(InstalledShareFolder(executableDirectory), error);
}

std::filesystem::path ChooseDataDirectory(const DataLocations& locations) {
    if (!IsInstalledCopy(locations.executableDirectory) &&
        IsWritableDirectory(locations.executableDirectory)) {
        return locations.executableDirectory;
    }
    const std::filesystem::path userData = locations.userDataHome / kDataFolderName;
    // The folder holds the user's e-mail addresses and the browser's cookies: it is the owner's
    // only when the program makes it. A failure shows at the first save.
    (void)CreatePrivateFolder(userData);
    return userData;
}

std::vector<std::filesystem::path> DataFallbackDirectories(const DataLocations& locations) {
    std::vector<std::filesystem::path> folders;
    const auto add = [&folders](std::filesystem::path folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    };
    add(locations.executableDirectory);
    if (!locations.userDataHome.empty()) {
        add(locations.userDataHome / kDataFolderName);
    }
    for (const auto& system : locations.systemDataDirs) {
        if (!system.empty()) {
            add(system / kDataFolderName);
        }
    }
    add(InstalledShareFolder(locations.executableDirectory));
    return folders;
}

DataFolders ProgramDataFolders() {
    const DataLocations locations = ProgramDataLocations();
    std::vector<std::filesystem::path> fallbacks = DataFallbackDirectories(locations);
    // The first fallback is the executable's folder, which DataFolders names on its own.
    fallbacks.erase(fallbacks.begin());
    return {ChooseDataDirectory(locations), locations.executableDirectory, std::move(fallbacks)};
}

std::filesystem::path DataFilePath(const std::filesystem::path& dataDirectory,
                                   std::string_view fileName) {
    return dataDirectory / fileName;
}

std::optional<std::filesystem::path> FindDataFile(const DataFolders& folders,
                                                  std::string_view fileName) {
    const std::filesystem::path own = DataFilePath(folders.dataDirectory, fileName);
    if (Exists(own)) {
        return own;
    }
    const std::filesystem::path besideProgram = DataFilePath(folders.executableDirectory, fileName);
    if (Exists(besideProgram)) {
        return besideProgram;
    }
    for (const auto& vendor : folders.vendorDirectories) {
        const std::filesystem::path candidate = DataFilePath(vendor, fileName);
        if (Exists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::filesystem::path DataFileToRead(const DataFolders& folders, std::string_view fileName) {
    return FindDataFile(folders, fileName).value_or(DataFilePath(folders.dataDirectory, fileName));
}

}  // namespace feedcaster
