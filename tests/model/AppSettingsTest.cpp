/*
 * Tests LoadSettings and SaveSettings against real files, each in a fresh temporary folder.
 * Loading must take dirDate from the DirDate key of the [RSS] section and give 0 when the file,
 * section, key or digits are missing. It must also read past lines a Windows profile file may
 * hold. Saving must round-trip every value, give a new file mode 0600 but keep an existing file's
 * mode, and leave an unchanged file untouched. It must keep unrelated content with \n line ends,
 * and report failures with the path and errno while leaving old files as they were.
 */
#include "model/AppSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using namespace std::string_literals;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Each case writes its content, or nothing, to Setting.ini and checks the loaded dirDate. Digits
// are read as far as they go, so "12abc" gives 12, and a value past 32 bits clamps to INT32_MAX.
TEST(LoadSettings, ReadsDirDateOrZero) {
    struct Case {
        const char* what;
        std::optional<std::string> content;  // no file when empty
        int32_t dirDate;
    };
    // The last cases show that a DirDate outside [RSS] never counts: one before the first section
    // or after an "[Other] x" line is ignored, and a file with no section line at all gives 0.
    const Case cases[] = {
        {"missing file", std::nullopt, 0},
        {"empty file", "", 0},
        {"plain", "[RSS]\nDirDate=20240101\n", 20240101},
        {"negative", "[RSS]\nDirDate=-7\n", -7},
        {"blanks around the equals sign", "[RSS]\nDirDate = 42\n", 42},
        {"missing section", "[Other]\nDirDate=5\n", 0},
        {"missing key", "[RSS]\nOther=5\n", 0},
        {"key in another section", "[RSS]\nOther=1\n[Other]\nDirDate=5\n", 0},
        {"empty value", "[RSS]\nDirDate=\n", 0},
        {"trailing letters", "[RSS]\nDirDate=12abc\n", 12},
        {"no digits", "[RSS]\nDirDate=abc\n", 0},
        {"beyond 32 bits", "[RSS]\nDirDate=99999999999\n", std::numeric_limits<int32_t>::max()},
        {"Windows line ends", "[RSS]\r\nDirDate=123\r\n", 123},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[RSS]\r\nDirDate=31\r\n", 31},
        {"other sections around it", "# saved\n[A]\nx=1\n\n[RSS]\nDirDate=77\n[B]\ny=2\n", 77},
        // What a Windows profile file may hold and Windows reads past.
        {"semicolon comment", "; settings\n[RSS]\nDirDate=9\n", 9},
        {"stray line", "[RSS]\nDirDate=9\nstray line\n", 9},
        {"key before the first section", "DirDate=1\n[RSS]\nDirDate=9\n", 9},
        {"broken section line", "[Other\n[RSS]\nDirDate=9\n", 9},
        {"keys of a broken section line stay in it", "[RSS]\nDirDate=9\n[Other] x\nDirDate=5\n", 9},
        {"not a key file", "DirDate=5\nthis is not a key file\n", 0},
        {"binary", "\xff\xfe\x00\x01[RSS]"s, 0},
    };
    // A new TempDir per case keeps one case's file out of the next case.
    for (const auto& c : cases) {
        TempDir dir;
        if (c.content) {
            WriteFile(dir / "Setting.ini", *c.content);
        }
        // c.what names the failing case in the test output.
        EXPECT_EQ(LoadSettings(dir / "Setting.ini").dirDate, c.dirDate) << c.what;
    }
}

// A directory at the file's path cannot be read as a file, yet LoadSettings still returns 0 rather
// than failing.
TEST(LoadSettings, FolderInPlaceOfTheFileGivesZero) {
    TempDir dir;
    std::filesystem::create_directory(dir / "Setting.ini");
    EXPECT_EQ(LoadSettings(dir / "Setting.ini").dirDate, 0);
}

TEST(SaveSettings, CreatesTheFileAndRoundTripsEveryValue) {
    // The int32_t extremes check that the written decimal, including the minus sign of INT32_MIN,
    // reads back exactly.
    for (const int32_t dirDate : {0, 7, -42, 20240101, std::numeric_limits<int32_t>::max(),
                                  std::numeric_limits<int32_t>::min()}) {
        TempDir dir;
        // SaveError is false on success, so ASSERT_FALSE means the save worked.
        ASSERT_FALSE(SaveSettings(dir / "Setting.ini", AppSettings{dirDate}));
        const std::string content = ReadFile(dir / "Setting.ini");
        EXPECT_NE(content.find("[RSS]\n"), std::string::npos) << content;
        EXPECT_NE(content.find("DirDate=" + std::to_string(dirDate) + "\n"), std::string::npos)
            << content;
        EXPECT_EQ(LoadSettings(dir / "Setting.ini").dirDate, dirDate);
    }
}

TEST(SaveSettings, ANewFileIsTheOwnersOnlyAndAnOldOneKeepsItsMode) {
    TempDir dir;
    // With umask 022, a plain 0666 create would give 0644, so an expected 0600 must come from the
    // save itself. The old mask is restored at once so later tests see it unchanged.
    const mode_t mask = ::umask(022);
    const SaveError created = SaveSettings(dir / "Setting.ini", AppSettings{1});
    ::umask(mask);
    ASSERT_FALSE(created);
    struct stat info {};
    ASSERT_EQ(::stat((dir / "Setting.ini").c_str(), &info), 0);
    // Masking with 07777 drops the file-type bits and keeps only permission and special bits.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // Widening the mode by hand and saving again checks that a rewrite keeps the existing mode
    // instead of reapplying 0600.
    ASSERT_EQ(::chmod((dir / "Setting.ini").c_str(), 0644), 0);
    ASSERT_FALSE(SaveSettings(dir / "Setting.ini", AppSettings{2}));
    ASSERT_EQ(::stat((dir / "Setting.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(SaveSettings, LeavesAFileThatAlreadySaysTheSameAlone) {
    TempDir dir;
    const auto file = dir / "Setting.ini";
    // The inode number shows whether the path still names the same file: a save that renames a new
    // file over the old one gives a new inode.
    const auto inode = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        return info.st_ino;
    };
    ASSERT_FALSE(SaveSettings(file, AppSettings{20261101}));
    const ino_t first = inode();
    // The same date again: no new file is renamed over the old one.
    ASSERT_FALSE(SaveSettings(file, AppSettings{20261101}));
    EXPECT_EQ(inode(), first);
    // Another date is written, as a new file.
    ASSERT_FALSE(SaveSettings(file, AppSettings{20261102}));
    EXPECT_NE(inode(), first);
    EXPECT_EQ(LoadSettings(file).dirDate, 20261102);
}

// Each case starts from a hand-written file and saves 5. Every kept fragment must survive with \n
// line ends, the old DirDate=1 must be gone, and no \r may remain.
TEST(SaveSettings, KeepsEverythingElseInTheFile) {
    struct Case {
        const char* what;
        std::string before;
        std::vector<std::string_view> kept;
    };
    // The "section missing" case shows that the save adds an [RSS] section when the file has none.
    const Case cases[] = {
        {"other groups, keys and comments",
         "# written by hand\n[Window]\nWidth=640\n\n[RSS]\n# the newest date\nDirDate=1\n"
         "Other=x\n",
         {"# written by hand\n", "[Window]\nWidth=640\n", "# the newest date\n", "Other=x\n"}},
        {"Windows line ends",
         "[RSS]\r\nDirDate=1\r\n[Window]\r\nWidth=640\r\n",
         {"[Window]\nWidth=640\n"}},
        {"section missing", "[Window]\nWidth=640\n", {"[Window]\nWidth=640\n"}},
        {"lines a key file cannot hold",
         "; by hand\r\n[RSS]\r\nDirDate=1\r\nstray\r\n[Window]\r\nWidth=640\r\n",
         {"; by hand\n", "stray\n", "[Window]\nWidth=640\n"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir / "Setting.ini", c.before);
        ASSERT_FALSE(SaveSettings(dir / "Setting.ini", AppSettings{5})) << c.what;
        const std::string after = ReadFile(dir / "Setting.ini");
        for (const auto& text : c.kept) {
            EXPECT_NE(after.find(text), std::string::npos) << c.what << ": " << text;
        }
        EXPECT_EQ(after.find("DirDate=1"), std::string::npos) << c.what;
        EXPECT_EQ(after.find('\r'), std::string::npos) << c.what;
        EXPECT_EQ(LoadSettings(dir / "Setting.ini").dirDate, 5) << c.what;
    }
}

// Three paths fail for different reasons: a parent folder that does not exist, a folder with
// content at the path, and a 250-character name.
TEST(SaveSettings, FailedSaveReportsAndKeepsWhatWasThere) {
    TempDir dir;
    // A name so long that no temporary file can be made beside it, with an old file under it.
    const std::filesystem::path longName = dir / std::string(250, 's');
    const std::string old = "[RSS]\nDirDate=1\n";
    WriteFile(longName, old);
    std::filesystem::create_directory(dir / "Setting.ini");
    WriteFile(dir / "Setting.ini" / "keep", "kept");
    const std::pair<std::filesystem::path, int> cases[] = {
        {dir / "missing" / "Setting.ini", ENOENT},
        {dir / "Setting.ini", EISDIR},
        {longName, ENAMETOOLONG},
    };
    for (const auto& [file, errorNumber] : cases) {
        const SaveError error = SaveSettings(file, AppSettings{123});
        // A failed save gives a SaveError that is true and carries the path it was given and the
        // errno of the failure.
        ASSERT_TRUE(error) << file;
        EXPECT_EQ(error->file, file);
        EXPECT_EQ(error->errorNumber, errorNumber) << file;
    }
    EXPECT_EQ(ReadFile(longName), old);
    EXPECT_EQ(ReadFile(dir / "Setting.ini" / "keep"), "kept");
    // Only the long-named file and the Setting.ini folder remain, so no failed save left a
    // temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
}

}  // namespace
}  // namespace feedcaster
