/*
 * Checks how start-up loads its data: reading the scrambled directory database and marking the
 * records newer than the stored date, and loading Setting.ini, profiles and the database in that
 * order, with installed copies standing in for missing files. It also covers where data files are
 * looked up and written, choosing between the user's data folder and the executable's own, and the
 * order of fallback folders. The remaining tests cover the lock that claims a data folder and
 * finding the executable's folder. Each test builds real files in temporary folders through the
 * TestEnvironment helpers, then checks the returned values together with what is left on disk.
 */
#include "model/Startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/DataDirectory.h"
#include "store/Scrambler.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::BuiltProgramDirectory;
using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Writes a scrambled dfs.dat whose items are named D0, D1, ... and dated as given.
void WriteDatabase(const std::filesystem::path& file, const std::vector<int>& addDates) {
    std::string plain = "<directory>\n";
    // Each item has a dirname, a fixed submit URL and an adddate, and only the dates differ: {300,
    // 200, 99} gives D0 dated 300, D1 dated 200 and D2 dated 99.
    for (size_t i = 0; i < addDates.size(); ++i) {
        plain += "<item><dirname>D" + std::to_string(i) +
                 "</dirname><submiturl>http://d.example/</submiturl><adddate>" +
                 std::to_string(addDates[i]) + "</adddate></item>\n";
    }
    plain += "</directory>\n";
    // The plain text is scrambled with kDatabaseSeed, the seed every database file in these tests
    // is written with, so the loaders read it as they read a real dfs.dat.
    WriteFile(file, ScrambleBuffer(plain, kDatabaseSeed));
}

// Reduces a loaded database to its isNew flags in record order, so a whole marking compares in one
// EXPECT_EQ; for example, dates {300, 200, 99} loaded against a stored date of 100 give {true,
// true, false}.
std::vector<bool> NewMarks(const DirectoryDatabase& database) {
    std::vector<bool> marks;
    for (const auto& record : database.records) {
        marks.push_back(record.isNew);
    }
    return marks;
}

// Three lines of profile data; the test that loads it expects two profiles, the first listing D0
// among its submitted directories, and the middle line dropped as unreadable.
constexpr std::string_view kTwoProfiles =
    "http://a/\x03\x03\x03\x03\x03\x03\x03"
    "D0\x04\n"
    "damaged\x03\n"
    "http://b/\x03\x03\x03\x03\x03\x03\x03\n";

TEST(LoadDirectoryDatabase, MarksNewAndSavesTheNewestDate) {
    TempDir dir;
    WriteDatabase(dir / "dfs.dat", {300, 200, 99});
    AppSettings settings{100};
    DirectoryDatabase database;
    // A false result means no save error. The call both marks the records against settings.dirDate
    // and writes the newest date to Setting.ini.
    EXPECT_FALSE(LoadDirectoryDatabase(dir / "dfs.dat", dir / "Setting.ini", settings, database));
    EXPECT_EQ(NewMarks(database), (std::vector<bool>{true, true, false}));
    // dirDate moves from 100 to 300, the newest adddate, in memory and in the file alike.
    EXPECT_EQ(settings.dirDate, 300);
    EXPECT_EQ(LoadSettings(dir / "Setting.ini").dirDate, 300);

    // The next start finds nothing new.
    DirectoryDatabase again;
    // Against the stored 300, even D0, dated exactly 300, is not new: a record is marked only when
    // its date is greater than the stored one.
    EXPECT_FALSE(LoadDirectoryDatabase(dir / "dfs.dat", dir / "Setting.ini", settings, again));
    EXPECT_EQ(NewMarks(again), (std::vector<bool>{false, false, false}));
}

TEST(LoadDirectoryDatabase, DatabaseWithoutValidItemsWritesTheOldDateAgain) {
    TempDir dir;
    // A readable database that holds no item at all.
    WriteFile(dir / "dfs.dat", ScrambleBuffer("<directory></directory>", kDatabaseSeed));
    AppSettings settings{55};
    DirectoryDatabase database;
    EXPECT_FALSE(LoadDirectoryDatabase(dir / "dfs.dat", dir / "Setting.ini", settings, database));
    EXPECT_TRUE(database.records.empty());
    EXPECT_EQ(settings.dirDate, 55);
    // Setting.ini did not exist before the call, so reading 55 back shows the unchanged date was
    // still written out.
    EXPECT_EQ(LoadSettings(dir / "Setting.ini").dirDate, 55);
}

TEST(LoadDirectoryDatabase, MissingOrEmptyDatabaseLeavesTheSettingsAlone) {
    // The comment line makes any rewrite visible, because the file must read back byte for byte.
    const std::string settingsFile = "[RSS]\nDirDate=100\n# by hand\n";
    // All four combinations of an absent or zero-length dfs.dat with an absent or present
    // Setting.ini; unlike the empty-list case above, none of them may write the settings.
    for (const bool databaseExists : {false, true}) {
        for (const bool settingsExist : {false, true}) {
            TempDir dir;
            if (databaseExists) {
                WriteFile(dir / "dfs.dat", "");
            }
            if (settingsExist) {
                WriteFile(dir / "Setting.ini", settingsFile);
            }
            AppSettings settings{100};
            DirectoryDatabase database;
            EXPECT_FALSE(
                LoadDirectoryDatabase(dir / "dfs.dat", dir / "Setting.ini", settings, database));
            EXPECT_TRUE(database.records.empty());
            EXPECT_EQ(settings.dirDate, 100);
            if (settingsExist) {
                EXPECT_EQ(ReadFile(dir / "Setting.ini"), settingsFile);
            } else {
                EXPECT_FALSE(std::filesystem::exists(dir / "Setting.ini"));
            }
        }
    }
}

TEST(LoadDirectoryDatabase, FailedSettingsSaveIsReportedAndTheDatabaseKept) {
    TempDir dir;
    WriteDatabase(dir / "dfs.dat", {300});
    AppSettings settings{100};
    DirectoryDatabase database;
    // The settings file lies in a folder that does not exist, so its save fails. SaveError is
    // tested as a boolean and read through ->file, and the error names that settings path.
    const SaveError error =
        LoadDirectoryDatabase(dir / "dfs.dat", dir / "missing" / "Setting.ini", settings, database);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->file, dir / "missing" / "Setting.ini");
    // The load itself still succeeded: the one record, dated 300 against 100, stays in the
    // database marked new.
    EXPECT_EQ(NewMarks(database), std::vector<bool>{true});
}

TEST(LoadApplicationData, FirstRunInAnEmptyFolderCreatesNothing) {
    TempDir dir;
    AppSettings settings{99};
    AppState state;
    // The two paths are the data folder and the folder whose files stand in for missing ones, as
    // the installed-files test below shows; here both are the same empty folder.
    const StartupReport report = LoadApplicationData({dir.path(), dir.path()}, settings, state);
    // With no Setting.ini, default settings replace what the caller passed, so 99 becomes 0.
    EXPECT_EQ(settings.dirDate, 0);
    EXPECT_TRUE(state.profileStore.profiles.empty());
    EXPECT_TRUE(state.directoryDb.records.empty());
    EXPECT_TRUE(state.currentFeedUrl.empty());
    EXPECT_FALSE(report.profilesUnreadable);
    EXPECT_EQ(report.droppedProfileLines, 0u);
    EXPECT_FALSE(report.settingsSaveError);
    // Loading with nothing to load leaves the folder empty; no Setting.ini is created for the
    // unchanged date.
    EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

TEST(LoadApplicationData, LoadsSettingsThenProfilesThenTheDatabase) {
    TempDir dir;
    WriteFile(dir / "Setting.ini", "[RSS]\nDirDate=100\n");
    WriteFile(dir / "FeedInfo.dat", kTwoProfiles);
    WriteDatabase(dir / "dfs.dat", {300, 200, 50});
    AppSettings settings;
    AppState state;
    const StartupReport report = LoadApplicationData({dir.path(), dir.path()}, settings, state);

    ASSERT_EQ(state.profileStore.profiles.size(), 2u);
    EXPECT_EQ(state.profileStore.profiles[0].submittedDirs, std::vector<std::string>{"D0"});
    // Of the three profile lines, the middle one is dropped and counted.
    EXPECT_EQ(report.droppedProfileLines, 1u);
    EXPECT_FALSE(report.profilesUnreadable);
    // The database was marked against the date read from Setting.ini, then moved it on.
    EXPECT_EQ(NewMarks(state.directoryDb), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(settings.dirDate, 300);
    EXPECT_EQ(LoadSettings(dir / "Setting.ini").dirDate, 300);
    EXPECT_FALSE(report.settingsSaveError);
}

TEST(LoadApplicationData, UnreadableProfilesAreReported) {
    TempDir dir;
    // A folder in the profile file's place makes it unreadable rather than absent, and the report
    // carries its path.
    std::filesystem::create_directory(dir / "FeedInfo.dat");
    AppSettings settings;
    AppState state;
    const StartupReport report = LoadApplicationData({dir.path(), dir.path()}, settings, state);
    ASSERT_TRUE(report.profilesUnreadable);
    EXPECT_EQ(report.profilesUnreadable->file, dir / "FeedInfo.dat");
    EXPECT_TRUE(state.profileStore.profiles.empty());
}

TEST(LoadApplicationData, InstalledFilesStandInForMissingDataFiles) {
    TempDir installed;
    TempDir data;
    const std::string installedSettings = "[RSS]\nDirDate=100\n";
    WriteFile(installed / "Setting.ini", installedSettings);
    WriteFile(installed / "FeedInfo.dat", kTwoProfiles);
    WriteDatabase(installed / "dfs.dat", {300, 200, 50});
    AppSettings settings;
    AppState state;
    // The data folder is empty, so all three files come from the installed folder.
    const StartupReport report =
        LoadApplicationData({data.path(), installed.path()}, settings, state);

    EXPECT_EQ(state.profileStore.profiles.size(), 2u);
    EXPECT_EQ(NewMarks(state.directoryDb), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(report.settingsSaveError);
    // The new date goes to the data folder; the installed copy is never written.
    EXPECT_EQ(FolderEntries(data.path()), std::set<std::string>{"Setting.ini"});
    EXPECT_EQ(LoadSettings(data / "Setting.ini").dirDate, 300);
    EXPECT_EQ(ReadFile(installed / "Setting.ini"), installedSettings);

    // From then on the data folder's own files are the ones read.
    WriteDatabase(data / "dfs.dat", {400});
    AppState next;
    (void)LoadApplicationData({data.path(), installed.path()}, settings, next);
    // This time the data folder's own Setting.ini (300) and dfs.dat (400) were read, not the
    // installed ones: 400 > 300 marks the only record new and becomes the stored date.
    EXPECT_EQ(settings.dirDate, 400);
    EXPECT_EQ(NewMarks(next.directoryDb), std::vector<bool>{true});
}

// Where data files are read from: the data folder's own copy first, then the executable's
// folder, then the vendor folders in their order; the data folder's path when none has it.
TEST(DataFileToRead, DataFolderThenTheExecutablesThenTheVendorFolders) {
    TempDir data;
    TempDir executable;
    TempDir userVendor;
    TempDir systemVendor;
    WriteFile(data / "everywhere", "");
    WriteFile(executable / "everywhere", "");
    WriteFile(userVendor / "everywhere", "");
    WriteFile(systemVendor / "everywhere", "");
    WriteFile(executable / "besideProgram", "");
    WriteFile(systemVendor / "besideProgram", "");
    WriteFile(userVendor / "vendors", "");
    WriteFile(systemVendor / "vendors", "");
    WriteFile(systemVendor / "systemOnly", "");
    std::filesystem::create_directories(systemVendor / "demo");
    // Only the last vendor folder holds demo/dfs.dat, so a name with a slash is searched as a
    // relative path below each folder.
    WriteFile(systemVendor / "demo" / "dfs.dat", "");
    // The fields are the data folder, the executable's folder and the vendor folders, searched in
    // that order.
    const DataFolders installed{
        data.path(), executable.path(), {userVendor.path(), systemVendor.path()}};
    // A portable copy: its data folder is its executable's, and the vendor folders still count.
    const DataFolders portable{executable.path(), executable.path(), {systemVendor.path()}};
    // Case holds the DataFolders by reference; installed and portable outlive the table.
    struct Case {
        const char* what;
        const DataFolders& folders;
        std::string_view name;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"own copy first", installed, "everywhere", data / "everywhere"},
        {"then the program's folder", installed, "besideProgram", executable / "besideProgram"},
        {"then the vendor folders in order", installed, "vendors", userVendor / "vendors"},
        {"down to the last", installed, "systemOnly", systemVendor / "systemOnly"},
        {"a path below a folder", installed, "demo/dfs.dat", systemVendor / "demo" / "dfs.dat"},
        {"nowhere: the data folder's", installed, "nowhere", data / "nowhere"},
        {"portable, own copy", portable, "besideProgram", executable / "besideProgram"},
        {"portable, vendor copy", portable, "systemOnly", systemVendor / "systemOnly"},
        {"portable, nowhere", portable, "nowhere", executable / "nowhere"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataFileToRead(c.folders, c.name), c.expected) << c.what;
        // FindDataFile yields a value only for a copy that exists, while DataFileToRead falls back
        // to the data folder's path, so only the "nowhere" name yields no value.
        EXPECT_EQ(FindDataFile(c.folders, c.name).has_value(), c.name != "nowhere") << c.what;
    }
}

// The data folder rule on real folders: an installed copy (bin/ beside share/orvanta-feedcaster)
// keeps its data in the user's data folder even when it could write its bin/; a portable copy
// keeps it beside the executable while it may write there.
TEST(ChooseDataDirectory, InstalledCopiesUseTheUsersFolderPortableOnesTheirOwn) {
    TempDir root;
    // Stands for the user's data home; the user's data folder is the program's own folder inside
    // it, as userData shows.
    const std::filesystem::path userDataHome = root / "home-share";
    const std::filesystem::path userData = userDataHome / "orvanta-feedcaster";
    const auto makeFolders = [&](const std::vector<std::string>& folders) {
        for (const auto& folder : folders) {
            std::filesystem::create_directories(root / folder);
        }
    };
    // Bin beside the program's share folder counts as installed; a bin without share, a share
    // without the program's folder, or the program's share beside a folder not named bin does not.
    makeFolders({"usr/bin", "usr/share/orvanta-feedcaster", "portable", "build/bin", "lonely/bin",
                 "lonely/share", "tool/programs", "tool/share/orvanta-feedcaster"});
    // A plain file given as the executable folder, so a portable choice is seen to need a real
    // folder.
    WriteFile(root / "file", "");
    struct Case {
        const char* what;
        std::filesystem::path executableDirectory;
        bool installed;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"installed, bin writable", root / "usr/bin", true, userData},
        {"portable folder", root / "portable", false, root / "portable"},
        {"build tree's bin without share", root / "build/bin", false, root / "build/bin"},
        {"share without our folder", root / "lonely/bin", false, root / "lonely/bin"},
        {"our share, folder not named bin", root / "tool/programs", false, root / "tool/programs"},
        {"portable, not a folder", root / "file", false, userData},
        {"portable, missing", root / "does/not/exist", false, userData},
    };
    for (const auto& c : cases) {
        // Removing the user's folder before each case lets the check below tell whether this case
        // alone created it.
        std::filesystem::remove_all(userData);
        EXPECT_EQ(IsInstalledCopy(c.executableDirectory), c.installed) << c.what;
        // The locations are the executable's folder, the user's data home and no system data
        // folders.
        EXPECT_EQ(ChooseDataDirectory({c.executableDirectory, userDataHome, {}}), c.expected)
            << c.what;
        // The user's folder exists only when it was chosen; nothing is made elsewhere.
        EXPECT_EQ(std::filesystem::is_directory(userData), c.expected == userData) << c.what;
    }
    // The missing executable folder was not created along the way.
    EXPECT_FALSE(std::filesystem::exists(root / "does"));
    // Made by the program, the folder is the owner's only.
    struct stat info {};
    ASSERT_EQ(::stat(userData.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// A folder the program may not write makes a portable copy use the user's folder. Root may write
// anywhere, so the case runs only for other users.
TEST(ChooseDataDirectory, ReadOnlyPortableFolderUsesTheUsersFolder) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write into a read-only folder";
    }
    TempDir root;
    std::filesystem::create_directories(root / "portable");
    // Without owner write, the portable folder is not used even though it exists.
    std::filesystem::permissions(root / "portable", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // The fallback is the program's folder under the given data home, root/share here.
    EXPECT_EQ(ChooseDataDirectory({root / "portable", root / "share", {}}),
              root / "share" / "orvanta-feedcaster");
    std::filesystem::permissions(root / "portable", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

TEST(DataFallbackDirectories, ProgramFolderThenXdgFoldersThenTheInstallationsShare) {
    const DataLocations locations{"/opt/x/bin",
                                  "/home/u/.local/share",
                                  {"/usr/local/share", "/usr/share", "/usr/share/", ""}};
    // The order is the executable's folder, the user's data home, each system data folder, then
    // the share folder beside the executable's parent, /opt/x/share for /opt/x/bin; each entry but
    // the first gains the program's folder name.
    EXPECT_EQ(DataFallbackDirectories(locations),
              (std::vector<std::filesystem::path>{
                  "/opt/x/bin", "/home/u/.local/share/orvanta-feedcaster",
                  "/usr/local/share/orvanta-feedcaster", "/usr/share/orvanta-feedcaster",
                  "/opt/x/share/orvanta-feedcaster"}));
    // /usr/bin's own share is /usr/share, named once.
    const DataLocations system{"/usr/bin", "/root/.local/share", {"/usr/share"}};
    // Three entries, not four: the share beside /usr/bin keeps the place of the matching system
    // data folder and is not appended again.
    EXPECT_EQ(
        DataFallbackDirectories(system),
        (std::vector<std::filesystem::path>{"/usr/bin", "/root/.local/share/orvanta-feedcaster",
                                            "/usr/share/orvanta-feedcaster"}));
}

TEST(ClaimDataFolder, HoldsTheLockThenRemovesTheLeftoversOfInterruptedSaves) {
    TempDir dir;
    // Dot-prefixed copies of FeedInfo.dat and Setting.ini with a six-character suffix, the names
    // an interrupted save leaves; the claim must delete them.
    const std::set<std::string> leftovers = {".FeedInfo.dat.Ab12Cd", ".Setting.ini.0a0B0c"};
    // These must survive: the live files, a dot-copy of dfs.dat and a .bak copy, which the cleanup
    // does not count as leftovers.
    const std::set<std::string> kept = {"FeedInfo.dat", "Setting.ini", "dfs.dat", ".dfs.dat.Ab12Cd",
                                        ".FeedInfo.dat.bak"};
    for (const auto& name : leftovers) {
        WriteFile(dir / name, "profiles");
    }
    for (const auto& name : kept) {
        WriteFile(dir / name, "kept");
    }
    // While the claim is held, the folder also contains the lock file.
    std::set<std::string> withLock = kept;
    withLock.insert(".feedcaster.lock");
    {
        const DataFolderLock claim = ClaimDataFolder(dir.path());
        ASSERT_TRUE(claim.held());
        EXPECT_EQ(FolderEntries(dir.path()), withLock);

        // A second claim while the first holds the folder: refused, and the copy a save of the
        // holder has in progress stays.
        WriteFile(dir / ".FeedInfo.dat.Zz99Yy", "the holder's save in progress");
        // A claim from the same process counts as busy too, and a refused claim does no cleanup.
        const DataFolderLock second = ClaimDataFolder(dir.path());
        EXPECT_EQ(second.status(), DataFolderLock::Status::kBusy);
        EXPECT_TRUE(std::filesystem::exists(dir / ".FeedInfo.dat.Zz99Yy"));
    }
}

TEST(ExecutableDirectory, IsTheProgramsFolderWhateverTheWorkingDirectory) {
    // The working directory is moved elsewhere and put back right after the two calls, before any
    // check, so later tests run where they started.
    const std::filesystem::path original = std::filesystem::current_path();
    TempDir elsewhere;
    std::filesystem::current_path(elsewhere.path());
    const std::filesystem::path executableDirectory = ExecutableDirectory();
    const StartupPaths paths = ProgramStartupPaths();
    std::filesystem::current_path(original);

    EXPECT_EQ(executableDirectory, BuiltProgramDirectory());
    EXPECT_NE(executableDirectory, elsewhere.path());
    EXPECT_EQ(paths.executableDirectory, BuiltProgramDirectory());
    // The build tree is a portable copy: its bin/ is its data folder.
    EXPECT_FALSE(IsInstalledCopy(BuiltProgramDirectory()));
    EXPECT_EQ(paths.dataDirectory, BuiltProgramDirectory());
    // model_tests is this test program, so the folder found is the one holding the running
    // executable.
    EXPECT_TRUE(std::filesystem::exists(executableDirectory / "model_tests"));
}

}  // namespace
}  // namespace feedcaster
