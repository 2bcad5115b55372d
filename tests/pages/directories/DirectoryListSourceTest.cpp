/*
 * Tests DirectoryListSource, which looks for a dfs.dat directory list in a data folder, the
 * program's folder and vendor folders. It explains through an EmptyListNotice why no directories
 * are shown, loads a list the user opens or a demo list, and reacts to the start and outcome of
 * the list update. Each test builds a source over fresh temporary folders plus the fixture's
 * AppSettings and AppState. It then checks the notice texts, the files left in the data folder and
 * the records that reach state_.directoryDb. Lists are written either as plain text from ListText
 * or scrambled with ScrambleBuffer and kDatabaseSeed, the form a stored dfs.dat has.
 */
#include "pages/directories/DirectoryListSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/Scrambler.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// A plain list text with the directories named, newest first from `firstDate` down.
std::string ListText(const std::vector<std::string>& names, int firstDate = 20261201) {
    // Each item gets a dirname, a submit URL built from that name, and an adddate one below the
    // item before it. For example, ListText({"A", "B"}) gives A the value 20261201 and B the value
    // 20261200.
    std::string text = "<directory>\n";
    int date = firstDate;
    for (const auto& name : names) {
        // The post-decrement in the adddate part gives the first item firstDate itself.
        text += "<item><dirname>" + name + "</dirname><submiturl>http://" + name +
                ".example/add</submiturl><adddate>" + std::to_string(date--) +
                "</adddate></item>\n";
    }
    return text + "</directory>\n";
}

// Names are collected in record order, so comparisons against them also check the order the list
// was loaded in.
std::vector<std::string> Names(const DirectoryDatabase& database) {
    std::vector<std::string> names;
    for (const auto& record : database.records) {
        names.push_back(record.dirName);
    }
    return names;
}

// A data folder, the program's folder and one vendor folder, all real and empty at first.
class DirectoryListSourceTest : public ::testing::Test {
protected:
    // The order data, program, vendor is the order the first test expects the notice to name the
    // folders in.
    DataFolders Folders() const { return {data_.path(), program_.path(), {vendor_.path()}}; }
    // The default server carries false, which the update test shows is the host built into the
    // program; true marks a host taken from Setting.ini. The tests read settings_ and state_
    // afterwards to see what the source stored and loaded.
    DirectoryListSource Source(UpdateServer server = {"lists.example", false}) {
        return DirectoryListSource(Folders(), std::move(server), settings_, state_);
    }

    TempDir data_;
    TempDir program_;
    TempDir vendor_;
    AppSettings settings_;
    AppState state_;
};

// Where the list was looked for and what was found: every row a real folder layout.
TEST_F(DirectoryListSourceTest, TheNoticeSaysWhereTheListComesFromAndWhatWasFound) {
    // arrange lays out the files for one row; each string in expected must appear somewhere in
    // notice.source.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> expected;
    };
    // Builds the folder list the notice must contain, joined with a comma and a final "and".
    const std::string folders =
        data_.path().string() + ", " + program_.path().string() + " and " + vendor_.path().string();
    const Case cases[] = {
        {"no list anywhere", [] {}, {"is read from the data folder", folders, "None of them"}},
        {"an empty list in the data folder",
         [&] { WriteFile(data_ / "dfs.dat", ""); },
         {"The directory list " + (data_ / "dfs.dat").string() + " holds no directories."}},
        {"a vendor list without items",
         [&] {
             // A scrambled list that holds a directory element but no items: it can be read, yet
             // it yields no directories.
             WriteFile(vendor_ / "dfs.dat",
                       ScrambleBuffer("<directory></directory>", kDatabaseSeed));
         },
         {(vendor_ / "dfs.dat").string() + " holds no directories."}},
        {"a list that cannot be read",
         [&] { std::filesystem::create_directory(data_ / "dfs.dat"); },
         {(data_ / "dfs.dat").string() + " could not be read: "}},
    };
    // Every row starts with no dfs.dat in any folder. remove_all also clears the dfs.dat directory
    // that the unreadable row creates.
    for (const auto& c : cases) {
        for (const auto& folder : {data_.path(), program_.path(), vendor_.path()}) {
            std::filesystem::remove_all(folder / "dfs.dat");
        }
        c.arrange();
        // A new source for each row, so the notice reflects only the files this row laid out.
        const EmptyListNotice notice = Source().Notice();
        EXPECT_EQ(notice.title, "No directories to show.") << c.what;
        for (const auto& part : c.expected) {
            // Only substrings are matched, so the row for an unreadable list ignores the system's
            // error text that follows "could not be read: ".
            EXPECT_NE(notice.source.find(part), std::string::npos)
                << c.what << ": " << notice.source << " lacks " << part;
        }
    }
}

// Whether the update server answered, as the update ends in each way.
TEST_F(DirectoryListSourceTest, TheNoticeSaysWhetherTheUpdateServerAnswered) {
    // started says whether OnUpdateStarted is called; an empty outcome means the update never
    // reports its end.
    struct Case {
        UpdateServer server;
        bool started;
        std::optional<DirListUpdateOutcome> outcome;
        std::string expected;
    };
    using O = DirListUpdateOutcome;
    const UpdateServer built{"lists.example", false};
    // A host with a port and the true flag: the notice adds "(set in Setting.ini)" after the host.
    const UpdateServer set{"own.example:81", true};
    const Case cases[] = {
        {built, false, std::nullopt,
         "The list update has not run: the update server lists.example was not asked."},
        {built, true, std::nullopt, "Asking the update server lists.example for a list…"},
        {set, true, std::nullopt,
         "Asking the update server own.example:81 (set in Setting.ini) for a list…"},
        {built, true, O::kDownloadFailed,
         "The update server lists.example did not answer, or had no list to send."},
        {built, true, O::kNotNewer,
         "The update server lists.example answered, but its list is not newer than the last "
         "one seen."},
        {built, true, O::kSignatureMissing,
         "The update server lists.example answered, but its list is not signed with the "
         "program's key (signature-missing)."},
        {built, true, O::kIncomplete,
         "The update server lists.example answered, but its list could not be used "
         "(incomplete)."},
        {built, true, O::kReplaceFailed,
         "The update server lists.example sent a list, but it could not be saved in " +
             data_.path().string() + "."},
        {{"", true},
         false,
         std::nullopt,
         "The list update is switched off: Setting.ini sets an empty Host in its [Update] "
         "group."},
    };
    // Every outcome in these rows is a failure or "not newer", and OnUpdateFinished is expected to
    // return false for each, meaning no list was loaded.
    for (const auto& c : cases) {
        DirectoryListSource source = Source(c.server);
        if (c.started) {
            // The last row never starts, yet its empty host still yields the "switched off" text
            // rather than "has not run".
            source.OnUpdateStarted();
        }
        if (c.outcome) {
            EXPECT_FALSE(source.OnUpdateFinished(*c.outcome));
        }
        EXPECT_EQ(source.Notice().update, c.expected);
    }
}

TEST_F(DirectoryListSourceTest, TheDemoIsOfferedWhereAFolderHoldsIt) {
    // With no demo folder under the vendor folder, the notice offers no demo and UseDemo fails
    // with a fixed reason.
    EXPECT_FALSE(Source().Notice().demoAvailable);
    const Result<ImportedList> none = Source().UseDemo();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().reason, "no demo list is installed");

    // The demo is looked for as demo/dfs.dat inside a vendor folder.
    std::filesystem::create_directories(vendor_ / "demo");
    WriteFile(vendor_ / "demo" / "dfs.dat", ScrambleBuffer(ListText({"Demo"}), kDatabaseSeed));
    DirectoryListSource source = Source();
    EXPECT_TRUE(source.Notice().demoAvailable);
    EXPECT_EQ(source.DemoList(), vendor_ / "demo" / "dfs.dat");
    // UseDemo copies the demo into the data folder and loads it into state_.directoryDb.
    const Result<ImportedList> taken = source.UseDemo();
    ASSERT_TRUE(taken);
    EXPECT_EQ(Names(state_.directoryDb), std::vector<std::string>{"Demo"});
    // The copy is the data folder's; the vendor's stays as it was.
    EXPECT_EQ(ReadFile(data_ / "dfs.dat"), ReadFile(vendor_ / "demo" / "dfs.dat"));
}

// A list opened by the user: a list text or a dfs.dat goes into the data folder as a dfs.dat and
// is loaded from there; anything else changes nothing.
TEST_F(DirectoryListSourceTest, AnOpenedListIsCopiedIntoTheDataFolderAfterItLoads) {
    const std::string text = ListText({"Alpha", "Bravo", "Charlie"});
    WriteFile(program_ / "list.txt", text);
    WriteFile(program_ / "packed.dat", ScrambleBuffer(ListText({"Delta"}), kDatabaseSeed));
    WriteFile(program_ / "notes.txt", "<html>no directories here</html>");
    WriteFile(program_ / "empty.dat", "");
    // The feed being worked on has already gone to Bravo.
    state_.profileStore.profiles.push_back(
        {"http://feed.example/", "", "", "", "", "", "", {"Bravo"}});
    state_.currentFeedUrl = "http://feed.example/";
    // Alpha's adddate 20261201 is above this dirDate and Bravo's 20261200 is not, which is why
    // only records[0] is expected to be new below.
    settings_.dirDate = 20261200;

    DirectoryListSource source = Source();
    // Three refused inputs: a text with no directory items, an empty file and a path that does not
    // exist. Each must fail, name the opened file and leave the data folder and the loaded records
    // empty.
    for (const char* refused : {"notes.txt", "empty.dat", "missing.dat"}) {
        const Result<ImportedList> result = source.Open(program_ / refused);
        ASSERT_FALSE(result) << refused;
        EXPECT_EQ(result.error().file, program_ / refused);
        ASSERT_TRUE(ListTakenMessage(result)) << refused;
        EXPECT_NE(ListTakenMessage(result)->text.find((program_ / refused).string()),
                  std::string::npos);
        EXPECT_TRUE(FolderEntries(data_.path()).empty()) << refused;
        EXPECT_TRUE(state_.directoryDb.records.empty()) << refused;
    }

    const Result<ImportedList> plain = source.Open(program_ / "list.txt");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->directories, 3u);
    EXPECT_FALSE(ListTakenMessage(plain));
    // Stored scrambled, as every dfs.dat is, and loaded as a start loads it.
    EXPECT_EQ(UnscrambleBuffer(ReadFile(data_ / "dfs.dat"), kDatabaseSeed), text);
    EXPECT_EQ(Names(state_.directoryDb), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    EXPECT_TRUE(state_.directoryDb.records[0].isNew);
    EXPECT_FALSE(state_.directoryDb.records[1].isNew);
    EXPECT_TRUE(state_.directoryDb.records[1].isSubmitted);
    // After loading, dirDate moves up to the highest adddate, here Alpha's 20261201. It is also
    // saved to the data folder's Setting.ini, which is why that file appears in the folder listing
    // below.
    EXPECT_EQ(settings_.dirDate, 20261201);
    EXPECT_EQ(LoadSettings(data_ / "Setting.ini").dirDate, 20261201);

    // A dfs.dat is copied as it is.
    ASSERT_TRUE(source.Open(program_ / "packed.dat"));
    // An already scrambled dfs.dat is copied byte for byte, not read and written out again.
    EXPECT_EQ(ReadFile(data_ / "dfs.dat"), ReadFile(program_ / "packed.dat"));
    EXPECT_EQ(Names(state_.directoryDb), std::vector<std::string>{"Delta"});
    // Opening a second list replaces dfs.dat; the data folder holds only it and Setting.ini.
    EXPECT_EQ(FolderEntries(data_.path()), (std::set<std::string>{"dfs.dat", "Setting.ini"}));
}

TEST_F(DirectoryListSourceTest, AFailedCopyLeavesTheListAsItWas) {
    WriteFile(program_ / "list.txt", ListText({"Alpha"}));
    // The data folder path points at a file created just below. Writing dfs.dat inside it must
    // therefore fail, and the error names that target path.
    DirectoryListSource source({data_ / "not-a-folder", program_.path(), {}},
                               {"lists.example", false}, settings_, state_);
    WriteFile(data_ / "not-a-folder", "");
    const Result<ImportedList> result = source.Open(program_ / "list.txt");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().file, data_ / "not-a-folder" / "dfs.dat");
    // The failed copy must not load the list it was copying.
    EXPECT_TRUE(state_.directoryDb.records.empty());
}

// A list the update installs while none is shown is loaded at once; one that comes while
// directories are shown waits for the next start, as every update does.
TEST_F(DirectoryListSourceTest, AListTheUpdateInstallsIsShownAtOnceOnlyWhenNoneWas) {
    // No directories are loaded when the update installs Fresh, so OnUpdateFinished returns true
    // and loads it at once.
    DirectoryListSource source = Source();
    source.OnUpdateStarted();
    WriteFile(data_ / "dfs.dat", ScrambleBuffer(ListText({"Fresh"}), kDatabaseSeed));
    EXPECT_TRUE(source.OnUpdateFinished(DirListUpdateOutcome::kInstalled));
    EXPECT_EQ(Names(state_.directoryDb), std::vector<std::string>{"Fresh"});
    EXPECT_EQ(source.updateOutcome(), DirListUpdateOutcome::kInstalled);

    WriteFile(data_ / "dfs.dat", ScrambleBuffer(ListText({"Later"}), kDatabaseSeed));
    // Now that Fresh is shown, a second installed list returns false and the shown records stay as
    // they were.
    EXPECT_FALSE(source.OnUpdateFinished(DirListUpdateOutcome::kInstalled));
    EXPECT_EQ(Names(state_.directoryDb), std::vector<std::string>{"Fresh"});
}

}  // namespace
}  // namespace feedcaster
