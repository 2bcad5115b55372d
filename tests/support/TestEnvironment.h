#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace feedcaster::testing {

// A fresh folder under the test run's temporary home, removed with its content at the end of the
// scope.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes `bytes` to `file` exactly.
void WriteFile(const std::filesystem::path& file, std::string_view bytes);

// The exact bytes of `file`; fails the current test when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// The names of the entries of `folder`, e.g. to see that a save left no temporary file behind.
std::set<std::string> FolderEntries(const std::filesystem::path& folder);

// The folder that the test binary and the other built programs were put in.
std::filesystem::path BuiltProgramDirectory();

}  // namespace feedcaster::testing
