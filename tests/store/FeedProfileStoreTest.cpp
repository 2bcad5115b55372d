/*
 * Tests the feed-profile store and its line-based file format. Each profile is one line of seven
 * fields, each ended by byte 0x03, followed by submitted directory names each ended by 0x04, with
 * CR LF inside text stored as 0x01 0x02. Fields builds that prefix and Profile the matching
 * in-memory profile. Serialize, Parse, Save and Load are checked for exact bytes, round trips,
 * damaged lines and failed writes that must leave the old file and folder untouched. The last
 * tests cover text sanitizing, StoreProfile's add-or-update rule, the submitted-name list and
 * marking directory records submitted.
 */
#include "store/FeedProfileStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "store/FeedProfile.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using namespace std::string_literals;
using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Every text field is fixed except the URL, the description and the submitted names, so tests vary
// only those.
FeedProfile Profile(std::string_view feedUrl, std::vector<std::string> submittedDirs = {},
                    std::string_view description = "About the feed") {
    FeedProfile profile;
    profile.feedUrl = feedUrl;
    profile.authorName = "Ann Author";
    profile.emailAddress = "ann@example.org";
    profile.feedTitle = "Ann's Feed";
    profile.websiteUrl = "http://ann.example.org/";
    profile.feedDescription = description;
    profile.feedTags = "news, tech";
    profile.submittedDirs = std::move(submittedDirs);
    return profile;
}

// The file line of Profile(feedUrl, ...) up to and including the seventh separator.
std::string Fields(std::string_view feedUrl, std::string_view description = "About the feed") {
    return std::string(feedUrl) +
           "\x03"
           "Ann Author\x03"
           "ann@example.org\x03"
           "Ann's Feed\x03"
           "http://ann.example.org/\x03" +
           std::string(description) +
           "\x03"
           "news, tech\x03";
}

std::vector<std::string> Urls(const FeedProfileStore& store) {
    std::vector<std::string> urls;
    for (const auto& profile : store.profiles) {
        urls.push_back(profile.feedUrl);
    }
    return urls;
}

// Sets profiles directly, without StoreProfile and its sanitizing, so the store can hold text
// exactly as a file would load it.
FeedProfileStore Store(std::vector<FeedProfile> profiles) {
    FeedProfileStore store;
    store.profiles = std::move(profiles);
    return store;
}

TEST(FeedProfileFile, WritesTheDocumentedBytes) {
    const FeedProfileStore store = Store({
        Profile("http://a/feed", {}, "Line one\r\nLine two"),
        Profile("http://b/feed", {"Dir A", "Dir B", "Dir C"}),
    });
    // The description's CR LF is written as 0x01 0x02. A profile without names ends right after
    // its seventh separator, and each name carries its own 0x04 before the line feed.
    const std::string expected = Fields("http://a/feed", "Line one\x01\x02Line two") + "\n" +
                                 Fields("http://b/feed") + "Dir A\x04" + "Dir B\x04" +
                                 "Dir C\x04\n";
    EXPECT_EQ(SerializeFeedProfiles(store), expected);

    TempDir dir;
    // SaveFeedProfiles returns an error value that is false on success.
    ASSERT_FALSE(SaveFeedProfiles(dir / "FeedInfo.dat", store));
    EXPECT_EQ(ReadFile(dir / "FeedInfo.dat"), expected);
    const auto load = LoadFeedProfiles(dir / "FeedInfo.dat");
    ASSERT_TRUE(load.ok()) << load.error().Message();
    EXPECT_EQ(load->store, store);
    EXPECT_EQ(load->droppedLines, 0u);
}

TEST(FeedProfileFile, StorableProfilesRoundTrip) {
    // Edge cases of the format: an all-empty profile (a line of separators only), an empty name, a
    // name with CR LF, a repeated name, blank lines in a description, padded text, and a lone 0x01
    // not followed by 0x02, which must load back as itself.
    FeedProfile empty;
    FeedProfile odd = Profile("http://odd/", {"", "Name with\r\nbreak", "Same", "Same"},
                              "\r\n\r\nblank lines\r\n");
    odd.authorName = "  spaced  ";
    odd.feedTags = "\x01";
    const FeedProfileStore store = Store({empty, odd, Profile("http://plain/")});
    const FeedProfileLoad load = ParseFeedProfiles(SerializeFeedProfiles(store));
    EXPECT_EQ(load.store, store);
    EXPECT_EQ(load.droppedLines, 0u);
}

TEST(FeedProfileFile, ParsesDamagedAndForeignLines) {
    struct Case {
        const char* what;
        std::string content;
        std::vector<FeedProfile> profiles;
        size_t droppedLines;
    };
    // A line with fewer than seven separators is dropped and counted, as is every empty line:
    // "\n\n" before and "\n" after give three. A name with no closing 0x04 is lost without
    // counting the line. A line may end in CR LF or at end of text, and 0x01 0x02 turns back into
    // CR LF in both fields and names.
    const Case cases[] = {
        {"six separators",
         "a\x03"
         "b\x03"
         "c\x03"
         "d\x03"
         "e\x03"
         "f\x03\n" +
             Fields("http://next/") + "N\x04\n",
         {Profile("http://next/", {"N"})},
         1},
        {"empty lines", "\n\n" + Fields("http://x/") + "\n\n", {Profile("http://x/")}, 3},
        {"name without closing byte",
         Fields("http://x/") + "Kept\x04Lost\n",
         {Profile("http://x/", {"Kept"})},
         0},
        {"empty names", Fields("http://x/") + "\x04\x04\n", {Profile("http://x/", {"", ""})}, 0},
        {"CR LF line ends with names",
         Fields("http://x/") + "A\x04" + "B\x04\r\n",
         {Profile("http://x/", {"A", "B"})},
         0},
        {"CR LF line ends without names",
         Fields("http://x/") + "\r\n" + Fields("http://y/") + "\r\n",
         {Profile("http://x/"), Profile("http://y/")},
         0},
        {"last line without line feed",
         Fields("http://x/") + "A\x04",
         {Profile("http://x/", {"A"})},
         0},
        {"escaped line breaks in fields and names",
         Fields("http://x/",
                "1\x01\x02"
                "2") +
             "N\x01\x02M\x04\n",
         {Profile("http://x/", {"N\r\nM"}, "1\r\n2")},
         0},
    };
    for (const auto& c : cases) {
        const FeedProfileLoad load = ParseFeedProfiles(c.content);
        EXPECT_EQ(load.store.profiles, c.profiles) << c.what;
        EXPECT_EQ(load.droppedLines, c.droppedLines) << c.what;
    }
}

TEST(FeedProfileFile, DuplicateUrlsLoadAndTheFirstIsFound) {
    // Both copies of the URL load in order. FindByUrl returns the first, on the mutable and the
    // const store alike, and matches the URL exactly.
    const std::string content = Fields("http://dup/") + "First\x04\n" + Fields("http://other/") +
                                "\n" + Fields("http://dup/") + "Second\x04\n";
    FeedProfileLoad load = ParseFeedProfiles(content);
    ASSERT_EQ(Urls(load.store),
              (std::vector<std::string>{"http://dup/", "http://other/", "http://dup/"}));
    EXPECT_EQ(load.store.FindByUrl("http://dup/"), &load.store.profiles[0]);
    const FeedProfileStore& constant = load.store;
    EXPECT_EQ(constant.FindByUrl("http://other/"), &load.store.profiles[1]);
    EXPECT_EQ(load.store.FindByUrl("http://DUP/"), nullptr);
    EXPECT_EQ(load.store.FindByUrl("http://dup"), nullptr);
    EXPECT_EQ(load.store.FindByUrl(""), nullptr);
}

TEST(FeedProfileFile, EmptyStoreIsAnEmptyFile) {
    TempDir dir;
    // An old file with content must be overwritten by an empty one.
    WriteFile(dir / "FeedInfo.dat", Fields("http://old/") + "\n");
    ASSERT_FALSE(SaveFeedProfiles(dir / "FeedInfo.dat", FeedProfileStore{}));
    EXPECT_EQ(ReadFile(dir / "FeedInfo.dat"), "");
    const auto load = LoadFeedProfiles(dir / "FeedInfo.dat");
    ASSERT_TRUE(load.ok());
    EXPECT_TRUE(load->store.profiles.empty());
    EXPECT_EQ(load->droppedLines, 0u);
}

TEST(FeedProfileFile, LongLinesLoadWhole) {
    // A 100 KiB description with its CR LF at bytes 2047 and 2048, plus 300 names, gives a very
    // long field and a long name list that must both load back unchanged.
    std::string description(100 * 1024, 'd');
    description.replace(2047, 2, "\r\n");
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) {
        names.push_back("Directory number " + std::to_string(i));
    }
    const FeedProfileStore store =
        Store({Profile("http://long/", {}, description), Profile("http://many/", names)});
    TempDir dir;
    ASSERT_FALSE(SaveFeedProfiles(dir / "FeedInfo.dat", store));
    const auto load = LoadFeedProfiles(dir / "FeedInfo.dat");
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load->store, store);
}

TEST(FeedProfileFile, LoadThenSaveGivesBackTheSameBytes) {
    // Content in the exact form the writer produces, including a line of seven bare separators (an
    // all-empty profile) and a profile with one empty name, must come back byte for byte.
    const std::string content = Fields("http://a/", "x\x01\x02y") + "D1\x04" + "D2\x04\n" +
                                "\x03\x03\x03\x03\x03\x03\x03\n" + Fields("http://b/") + "\x04\n";
    TempDir dir;
    WriteFile(dir / "FeedInfo.dat", content);
    const auto load = LoadFeedProfiles(dir / "FeedInfo.dat");
    ASSERT_TRUE(load.ok());
    ASSERT_EQ(load->store.profiles.size(), 3u);
    ASSERT_FALSE(SaveFeedProfiles(dir / "FeedInfo.dat", load->store));
    EXPECT_EQ(ReadFile(dir / "FeedInfo.dat"), content);
}

TEST(FeedProfileFile, MissingFileGivesENOENT) {
    TempDir dir;
    const auto load = LoadFeedProfiles(dir / "FeedInfo.dat");
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.error().errorNumber, ENOENT);
    EXPECT_EQ(load.error().file, dir / "FeedInfo.dat");
}

TEST(FeedProfileFile, FailedSaveReportsAndLeavesEverythingAsItWas) {
    TempDir dir;
    const FeedProfileStore store = Store({Profile("http://new/", {"A"})});

    // The target's folder does not exist: nothing is created.
    const auto missingFolder = SaveFeedProfiles(dir / "missing" / "FeedInfo.dat", store);
    ASSERT_TRUE(missingFolder);
    EXPECT_EQ(missingFolder->errorNumber, ENOENT);
    EXPECT_EQ(missingFolder->file, dir / "missing" / "FeedInfo.dat");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    // The target is a folder with content: it is not replaced.
    std::filesystem::create_directory(dir / "FeedInfo.dat");
    WriteFile(dir / "FeedInfo.dat" / "keep", "kept");
    // The listing is taken before the save, so the comparison afterwards catches any file the
    // failed save leaves behind.
    const auto before = FolderEntries(dir.path());
    const auto isFolder = SaveFeedProfiles(dir / "FeedInfo.dat", store);
    ASSERT_TRUE(isFolder);
    EXPECT_NE(isFolder->errorNumber, 0);
    EXPECT_FALSE(isFolder->Message().empty());
    EXPECT_EQ(ReadFile(dir / "FeedInfo.dat" / "keep"), "kept");
    EXPECT_EQ(FolderEntries(dir.path()), before);
}

TEST(FeedProfileFile, WriteFailureHalfwayLeavesTheOldFileWhole) {
    // A file size limit makes the write fail after the first bytes, for root as for anyone.
    TempDir dir;
    const std::string old = Fields("http://old/") + "Old\x04\n";
    WriteFile(dir / "FeedInfo.dat", old);
    const auto before = FolderEntries(dir.path());
    const FeedProfileStore store = Store({Profile("http://new/", {}, std::string(8192, 'n'))});

    // RLIMIT_FSIZE caps the size of files this process may write; the 8192-byte description
    // exceeds the 1024-byte soft limit.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    // Ignoring SIGXFSZ makes the oversize write fail with EFBIG instead of ending the process. The
    // limit and the handler are restored before the checks below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const SaveError error = SaveFeedProfiles(dir / "FeedInfo.dat", store);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorNumber, EFBIG);
    EXPECT_EQ(ReadFile(dir / "FeedInfo.dat"), old);
    // No partial or temporary file may remain in the folder.
    EXPECT_EQ(FolderEntries(dir.path()), before);
}

TEST(FeedProfileFile, SavedFileKeepsTheOldPermissions) {
    TempDir dir;
    // Each pass rewrites the old file with a different mode, and the saved file must carry that
    // same mode.
    for (const auto mode : {0640, 0604, 0600, 0664}) {
        WriteFile(dir / "FeedInfo.dat", "old\n");
        ASSERT_EQ(::chmod((dir / "FeedInfo.dat").c_str(), mode), 0);
        ASSERT_FALSE(SaveFeedProfiles(dir / "FeedInfo.dat", Store({Profile("http://x/")})));
        struct stat info {};
        ASSERT_EQ(::stat((dir / "FeedInfo.dat").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(mode));
    }
    // A new file holds e-mail addresses: it is the owner's only, whatever the umask allows.
    for (const mode_t umask : {0, 022, 077}) {
        std::filesystem::remove(dir / "New.dat");
        // umask returns the previous mask, which is restored right after the save so later tests
        // are not affected.
        const mode_t mask = ::umask(umask);
        ASSERT_FALSE(SaveFeedProfiles(dir / "New.dat", Store({Profile("http://x/")})));
        ::umask(mask);
        struct stat info {};
        ASSERT_EQ(::stat((dir / "New.dat").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << "umask " << umask;
    }
}

TEST(SanitizeProfileText, MakesTextStorable) {
    // A lone LF becomes CR LF, while an existing CR LF and a lone CR stay. The 0x03 and 0x04
    // terminators are removed, so sanitized text holds neither a terminator nor a bare line feed.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"\r\n\n", "\r\n\r\n"},
        {"a\rb", "a\rb"},
        {"a\x03"
         "b\x04"
         "c",
         "abc"},
        {"\x03\x04", ""},
        {"tail\n", "tail\r\n"},
    };
    for (const auto& [text, safe] : cases) {
        EXPECT_EQ(SanitizeProfileText(text), safe) << text;
    }
}

TEST(FeedProfileStore, StoreProfileAppendsANewProfileWithoutSubmissions) {
    FeedProfileStore store = Store({Profile("http://a/", {"Dir"})});
    // The passed names and the unsafe bytes in the description and tags must not reach the store:
    // a new profile starts with no submitted names and with sanitized text.
    FeedProfile details = Profile("http://b/", {"Should not be taken"}, "one\ntwo\x03");
    details.feedTags = "x\x04y";
    FeedProfile& stored = store.StoreProfile(details);
    ASSERT_EQ(Urls(store), (std::vector<std::string>{"http://a/", "http://b/"}));
    // The returned reference is the element inside the store.
    EXPECT_EQ(&stored, &store.profiles[1]);
    FeedProfile expected = Profile("http://b/", {}, "one\r\ntwo");
    expected.feedTags = "xy";
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(store.profiles[0], Profile("http://a/", {"Dir"}));
}

TEST(FeedProfileStore, StoreProfileUpdatesAndKeepsUrlAndSubmissions) {
    // Every detail of the stored profile differs from what Profile() gives.
    const FeedProfile old{"http://a/", "o", "o", "o", "o", "o", "o", {"D1", "D2"}};
    FeedProfileStore store = Store({old, Profile("http://b/")});
    const FeedProfile details = Profile("http://a/\x03", {"Other"}, "new\ndescription");
    FeedProfile& stored = store.StoreProfile(details);
    ASSERT_EQ(Urls(store), (std::vector<std::string>{"http://a/", "http://b/"}));
    EXPECT_EQ(&stored, &store.profiles[0]);
    EXPECT_EQ(stored, Profile("http://a/", {"D1", "D2"}, "new\r\ndescription"));
    EXPECT_EQ(store.profiles[1], Profile("http://b/"));
}

TEST(FeedProfileStore, SubmittedNamesAreAddedOnceAndRemovedFirstOnly) {
    FeedProfile profile = Profile("http://a/");
    // Adding skips a name already present, so the repeated B and A leave the first-added order B,
    // A, C; names are sanitized before being stored.
    for (const char* name : {"B", "A", "B", "C", "A"}) {
        AddSubmittedName(profile, name);
    }
    EXPECT_EQ(profile.submittedDirs, (std::vector<std::string>{"B", "A", "C"}));
    AddSubmittedName(profile, "Two\nlines\x04");
    EXPECT_EQ(profile.submittedDirs.back(), "Two\r\nlines");

    // Removal takes out only the first exact match; unknown names and a different case leave the
    // list unchanged.
    profile.submittedDirs = {"X", "Y", "X", "Z"};
    RemoveSubmittedName(profile, "X");
    EXPECT_EQ(profile.submittedDirs, (std::vector<std::string>{"Y", "X", "Z"}));
    RemoveSubmittedName(profile, "Unknown");
    RemoveSubmittedName(profile, "y");
    EXPECT_EQ(profile.submittedDirs, (std::vector<std::string>{"Y", "X", "Z"}));
    RemoveSubmittedName(profile, "Z");
    EXPECT_EQ(profile.submittedDirs, (std::vector<std::string>{"Y", "X"}));
}

TEST(FeedProfileStore, MarkSubmittedDirectoriesSetsTheFoundNamesOnly) {
    DirectoryDatabase database;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
        DirectoryRecord record;
        record.dirName = name;
        database.Append(record);
    }
    // Delta is already marked and is not on the profile's list, so it shows that marking leaves
    // existing flags set.
    database.records[3].isSubmitted = true;
    // "Unknown" has no record and "alpha" differs in case, so only Gamma and Alpha are newly set.
    MarkSubmittedDirectories(Profile("http://a/", {"Gamma", "Unknown", "alpha", "Alpha"}),
                             database);
    std::vector<bool> marks;
    for (const auto& record : database.records) {
        marks.push_back(record.isSubmitted);
    }
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, true}));
}

}  // namespace
}  // namespace feedcaster
