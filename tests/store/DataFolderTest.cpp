// What keeps a data folder whole and private: the leftovers of interrupted saves, and the lock
// that lets one process at a time write the folder.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "store/DataFolderLock.h"
#include "store/FileIo.h"
#include "store/PrivateFolder.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A temporary name is a dot, the base name in its exact case, a dot, then exactly six letters or
// digits; five or seven characters, a hyphen or a dot in the suffix, a missing leading dot or a
// prefix all fail, while even a literal "XXXXXX" passes.
TEST(TemporaryFileName, MatchesOnlyTheSaveOwnPattern) {
    struct Case {
        std::string_view entry;
        bool matches;
    };
    const Case cases[] = {
        {".FeedInfo.dat.a1B2c3", true},  {".FeedInfo.dat.XXXXXX", true},
        {".FeedInfo.dat.000000", true},  {"FeedInfo.dat", false},
        {".FeedInfo.dat", false},        {".FeedInfo.dat.", false},
        {".FeedInfo.dat.a1B2c", false},  {".FeedInfo.dat.a1B2c34", false},
        {".FeedInfo.dat.a1B2c-", false}, {".FeedInfo.dat.a1B.c3", false},
        {"FeedInfo.dat.a1B2c3", false},  {"x.FeedInfo.dat.a1B2c3", false},
        {".feedinfo.dat.a1B2c3", false}, {".FeedInfo.dat.bak", false},
        {".Setting.ini.a1B2c3", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTemporaryFileName(c.entry, "FeedInfo.dat"), c.matches) << c.entry;
    }
    // The pattern follows the base name given, so the same shape holds for "Setting.ini" with a
    // mixed-case suffix.
    EXPECT_TRUE(IsTemporaryFileName(".Setting.ini.Zz09aA", "Setting.ini"));
}

TEST(RemoveLeftoverTemporaryFiles, RemovesTheCopyOfASaveThatWasKilled) {
    TempDir dir;
    WriteFile(dir / "FeedInfo.dat", "old\n");
    // The child is killed halfway through its write (SIGXFSZ at the file size limit), as a kill
    // or a power cut would stop it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With a 1024-byte file size limit, writing 65536 bytes crosses it and the kernel sends
        // SIGXFSZ, whose default action ends the process mid-write.
        struct rlimit limit {
            1024, 1024
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The core size limit of 0 keeps the killed child from writing a core file.
        struct rlimit noCore {
            0, 0
        };
        ::setrlimit(RLIMIT_CORE, &noCore);
        (void)WriteFileAtomically(dir / "FeedInfo.dat", std::string(65536, 'n'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have died by signal; a plain exit would mean the write never reached the
    // limit.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    const auto entries = FolderEntries(dir.path());
    // The folder holds the untouched original and the half-written copy; the copy's name starts
    // with '.', which sorts before 'F', so it is the set's first entry.
    ASSERT_EQ(entries.size(), 2u);
    const std::string leftover = *entries.begin();
    EXPECT_TRUE(IsTemporaryFileName(leftover, "FeedInfo.dat")) << leftover;

    // Both base names are passed, though only a "FeedInfo.dat" leftover exists, and the returned
    // list holds the full path of each file removed.
    const auto removed = RemoveLeftoverTemporaryFiles(dir.path(), {"FeedInfo.dat", "Setting.ini"});
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], dir / leftover);
    EXPECT_EQ(FolderEntries(dir.path()), std::set<std::string>{"FeedInfo.dat"});
    // The original keeps its old content because the interrupted save never replaced it.
    EXPECT_EQ(ReadFile(dir / "FeedInfo.dat"), "old\n");
}

TEST(RemoveLeftoverTemporaryFiles, RemovesOnlyRegularFilesOfTheOwnPattern) {
    TempDir dir;
    const std::set<std::string> leftovers = {".FeedInfo.dat.Ab12Cd", ".FeedInfo.dat.zzzzzz",
                                             ".Setting.ini.0a0B0c"};
    // Each kept name misses the pattern in one way: no leading dot, a ".bak" suffix, a
    // five-character suffix, an unlisted base name, or text before the dot.
    const std::set<std::string> kept = {"FeedInfo.dat",      "Setting.ini",
                                        ".FeedInfo.dat.bak", ".FeedInfo.dat.Ab12C",
                                        ".dfs.dat.Ab12Cd",   "notes.FeedInfo.dat.Ab12Cd"};
    for (const auto& name : leftovers) {
        WriteFile(dir / name, "old profiles");
    }
    for (const auto& name : kept) {
        WriteFile(dir / name, "keep");
    }
    // A folder and a link of the pattern stay, and the link's target is not touched.
    std::filesystem::create_directory(dir / ".FeedInfo.dat.Folder");
    WriteFile(dir / ".FeedInfo.dat.Folder" / "inside", "keep");
    TempDir elsewhere;
    WriteFile(elsewhere / "target", "keep");
    // A link named by the pattern, pointing at a file outside the folder.
    std::filesystem::create_symlink(elsewhere / "target", dir / ".Setting.ini.Linked");
    // Nothing under a sub-folder is looked at.
    std::filesystem::create_directory(dir / "browser");
    WriteFile(dir / "browser" / ".FeedInfo.dat.Ab12Cd", "keep");

    const auto removed = RemoveLeftoverTemporaryFiles(dir.path(), {"FeedInfo.dat", "Setting.ini"});

    std::set<std::string> removedNames;
    for (const auto& path : removed) {
        removedNames.insert(path.filename().string());
    }
    // Only the three regular files of the pattern are reported removed.
    EXPECT_EQ(removedNames, leftovers);
    std::set<std::string> expected = kept;
    // The folder, the link and the sub-folder named "browser" all survive beside the kept files.
    expected.insert({".FeedInfo.dat.Folder", ".Setting.ini.Linked", "browser"});
    EXPECT_EQ(FolderEntries(dir.path()), expected);
    // The link's target is not touched, though the link's own name matches.
    EXPECT_EQ(ReadFile(elsewhere / "target"), "keep");
    EXPECT_EQ(ReadFile(dir / "browser" / ".FeedInfo.dat.Ab12Cd"), "keep");
    // A missing folder is nothing to clean.
    EXPECT_TRUE(RemoveLeftoverTemporaryFiles(dir / "missing", {"FeedInfo.dat"}).empty());
}

TEST(DataFolderLock, OneHolderAtATimeInOneProcess) {
    TempDir dir;
    {
        const DataFolderLock first = DataFolderLock::Acquire(dir.path());
        ASSERT_EQ(first.status(), DataFolderLock::Status::kHeld);
        // A second open file description of the same lock file: flock refuses it.
        const DataFolderLock second = DataFolderLock::Acquire(dir.path());
        EXPECT_EQ(second.status(), DataFolderLock::Status::kBusy);
        // A busy lock is not a failure: error() stays empty, so a caller can tell another holder
        // from a lock file that could not be made.
        EXPECT_FALSE(second.error());
        EXPECT_EQ(first.file(), dir / ".feedcaster.lock");
        struct stat info {};
        ASSERT_EQ(::stat(first.file().c_str(), &info), 0);
        // The lock file is made readable and writable by its owner alone.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
    // Released with its holder; the file stays.
    EXPECT_TRUE(std::filesystem::exists(dir / ".feedcaster.lock"));
    // The first holder released the lock when it went out of scope; this temporary holder keeps it
    // only until the end of the expression.
    EXPECT_TRUE(DataFolderLock::Acquire(dir.path()).held());
}

TEST(DataFolderLock, AnotherProcessIsRefusedUntilItsHolderIsKilled) {
    TempDir dir;
    // The pipe lets the child report that it has tried the lock before the parent tries.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const DataFolderLock lock = DataFolderLock::Acquire(dir.path());
        const char held = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    // The read blocks until the child has written, so the parent's own attempt cannot run before
    // the child holds the lock.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(held, 'y');

    EXPECT_EQ(DataFolderLock::Acquire(dir.path()).status(), DataFolderLock::Status::kBusy);
    // A holder that is killed cannot save any more, and its lock goes with it.
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Once waitpid has reaped the child its open files are closed, and the lock with them.
    EXPECT_TRUE(DataFolderLock::Acquire(dir.path()).held());
}

TEST(DataFolderLock, AFolderThatCannotHoldTheLockFileIsAFailure) {
    TempDir dir;
    // A missing folder gives a failure, not a busy lock, and the error names the lock file that
    // could not be opened, with ENOENT.
    const DataFolderLock missing = DataFolderLock::Acquire(dir / "missing");
    EXPECT_EQ(missing.status(), DataFolderLock::Status::kFailed);
    ASSERT_TRUE(missing.error());
    EXPECT_EQ(missing.error()->errorNumber, ENOENT);
    EXPECT_EQ(missing.error()->file, dir / "missing" / ".feedcaster.lock");
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    // lstat reports the entry itself, so a link's own mode would be read rather than its target's.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(PrivateFolder, ANewFolderIsTheOwnersOnlyWhateverTheUmask) {
    TempDir dir;
    // The umasks range from none to one that removes all group and other bits; the folder must be
    // 0700 under each.
    for (const mode_t umask : {0, 022, 077}) {
        // The "made-N" parent does not exist either, so the call must create the missing folders
        // above it too.
        const auto folder = dir / ("made-" + std::to_string(umask)) / "data";
        // umask returns the previous mask, put back right after so the rest of the test keeps it.
        const mode_t mask = ::umask(umask);
        const SaveError created = CreatePrivateFolder(folder);
        // A second call on the folder just made is not an error.
        const SaveError again = CreatePrivateFolder(folder);
        ::umask(mask);
        EXPECT_FALSE(created);
        EXPECT_FALSE(again);
        EXPECT_EQ(ModeOf(folder), 0700u) << "umask " << umask;
    }
    // An existing folder keeps its mode; a file in the way is an error.
    std::filesystem::create_directory(dir / "existing");
    ::chmod((dir / "existing").c_str(), 0755);
    EXPECT_FALSE(CreatePrivateFolder(dir / "existing"));
    // An existing folder keeps its 0755 mode; only a folder this call creates gets 0700.
    EXPECT_EQ(ModeOf(dir / "existing"), 0755u);
    WriteFile(dir / "file", "");
    const SaveError inTheWay = CreatePrivateFolder(dir / "file");
    ASSERT_TRUE(inTheWay);
    // A regular file where the folder should be fails with ENOTDIR.
    EXPECT_EQ(inTheWay->errorNumber, ENOTDIR);
}

TEST(PrivateFolder, AnExistingFolderAndItsContentBecomeTheOwnersOnly) {
    TempDir dir;
    const auto browser = dir / "browser";
    std::filesystem::create_directories(browser / "data" / "storage");
    WriteFile(browser / "cookies.sqlite", "cookies");
    WriteFile(browser / "data" / "storage" / "local.db", "site data");
    WriteFile(browser / "script.sh", "#!/bin/sh\n");
    ::chmod((browser / "cookies.sqlite").c_str(), 0644);
    ::chmod((browser / "data" / "storage" / "local.db").c_str(), 0666);
    ::chmod((browser / "script.sh").c_str(), 0775);
    ::chmod((browser / "data" / "storage").c_str(), 0777);
    ::chmod((browser / "data").c_str(), 0755);
    ::chmod(browser.c_str(), 0755);
    // A link out of the folder is neither followed nor changed.
    TempDir outside;
    WriteFile(outside / "shared.txt", "shared");
    ::chmod((outside / "shared.txt").c_str(), 0644);
    std::filesystem::create_symlink(outside / "shared.txt", browser / "link");
    std::filesystem::create_directory_symlink(outside.path(), browser / "folder-link");

    // Every folder under browser becomes 0700 and every file 0600, except that a file with owner
    // execute keeps it and becomes 0700.
    EXPECT_FALSE(MakePrivateFolder(browser));

    EXPECT_EQ(ModeOf(browser), 0700u);
    EXPECT_EQ(ModeOf(browser / "data"), 0700u);
    EXPECT_EQ(ModeOf(browser / "data" / "storage"), 0700u);
    EXPECT_EQ(ModeOf(browser / "cookies.sqlite"), 0600u);
    EXPECT_EQ(ModeOf(browser / "data" / "storage" / "local.db"), 0600u);
    // The script's 0775 becomes 0700: group and other bits go, owner execute stays.
    EXPECT_EQ(ModeOf(browser / "script.sh"), 0700u);
    // The file behind the link keeps 0644, so links are not followed.
    EXPECT_EQ(ModeOf(outside / "shared.txt"), 0644u);
    EXPECT_EQ(ReadFile(browser / "cookies.sqlite"), "cookies");

    // A missing folder is made private.
    EXPECT_FALSE(MakePrivateFolder(dir / "new-browser"));
    EXPECT_EQ(ModeOf(dir / "new-browser"), 0700u);
}

}  // namespace
}  // namespace feedcaster
