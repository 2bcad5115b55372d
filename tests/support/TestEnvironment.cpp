/*
 * Gives the tests a private home for the whole run, folders for single tests inside it, and
 * helpers that read, write and list files. PrivateHome is registered with googletest as a global
 * environment, so its SetUp runs before any test and fills the path that TestHome returns. TempDir
 * builds on that path, so it can only be made while tests run. TearDown removes the whole home,
 * including any TempDir that was not cleaned up.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace feedcaster::testing {

namespace {

std::filesystem::path& TestHome() {
    // A function-local static, so the path exists before the static registration below and is
    // shared by SetUp, TearDown and TempDir.
    static std::filesystem::path home;
    return home;
}

std::filesystem::path MakeTemporaryFolder(const std::filesystem::path& parent,
                                          std::string_view stem) {
    // mkdtemp replaces the six X's in place, turning .../case-XXXXXX into a fresh name, and
    // creates the folder with mode 0700.
    std::string pattern = (parent / (std::string(stem) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        // Aborts the whole test binary instead of throwing.
        std::abort();
    }
    return pattern;
}

// Points HOME and every XDG folder at a private temporary home, so that no test reads or writes
// the user's real one, and removes it when the run ends.
class PrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        // TMPDIR is used when it is set; otherwise /tmp.
        TestHome() = MakeTemporaryFolder(tmp != nullptr ? tmp : "/tmp", "feedcaster-test-home");
        const auto set = [](const char* name, const std::filesystem::path& value) {
            // Each folder is created before its variable is set, so programs started by the tests
            // find it already there.
            std::filesystem::create_directories(value);
            ::setenv(name, value.c_str(), 1);
        };
        set("HOME", TestHome());
        set("XDG_DATA_HOME", TestHome() / ".local/share");
        set("XDG_CONFIG_HOME", TestHome() / ".config");
        set("XDG_CACHE_HOME", TestHome() / ".cache");
        set("XDG_STATE_HOME", TestHome() / ".local/state");
        set("XDG_RUNTIME_DIR", TestHome() / "runtime");
        // Narrowed to owner-only access, which XDG requires of the runtime folder.
        std::filesystem::permissions(TestHome() / "runtime", std::filesystem::perms::owner_all);
    }
    void TearDown() override {
        std::error_code error;
        // The error_code overload, so a failed cleanup never throws out of TearDown.
        std::filesystem::remove_all(TestHome(), error);
    }
};

// googletest takes ownership of the environment; the pointer is kept only so that the registration
// runs during static initialization.
const auto* const kPrivateHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);

}  // namespace

TempDir::TempDir() : path_(MakeTemporaryFolder(TestHome(), "case")) {}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A fatal assertion in a void helper returns from WriteFile only, not from the calling test.
    ASSERT_TRUE(out.good()) << "cannot write " << file;
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A non-fatal failure: the test goes on with an empty string.
    EXPECT_TRUE(in.good()) << "cannot read " << file;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::filesystem::path BuiltProgramDirectory() {
    // Linux only: /proc/self/exe resolves to the running test binary.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

}  // namespace feedcaster::testing
