#include "model/ProfileFileKeeper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

FeedProfileStore StoreOf(std::initializer_list<std::string> urls) {
    FeedProfileStore store;
    for (const std::string& url : urls) {
        FeedProfile profile;
        profile.feedUrl = url;
        profile.emailAddress = "ann@example.org";
        store.profiles.push_back(profile);
    }
    return store;
}

// Makes saves to `file` fail: a folder with content stands in its place, which no rename can
// replace (for root as for anyone).
void BlockSaves(const std::filesystem::path& file) {
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    WriteFile(file / "keep", "x");
}

TEST(ProfileFileKeeper, WritesEachChangeAtOnceAndOnlyWhatChanged) {
    TempDir dir;
    const auto file = dir / "FeedInfo.dat";
    FeedProfileStore store = StoreOf({"http://a/"});
    WriteFile(file, SerializeFeedProfiles(store));
    ProfileFileKeeper keeper(file, store, true);
    EXPECT_FALSE(keeper.HasUnsavedChanges(store));

    // Nothing unsaved: the file is not written (the stand-in bytes stay).
    WriteFile(file, "stand-in");
    EXPECT_FALSE(keeper.SaveChanges(store));
    EXPECT_EQ(ReadFile(file), "stand-in");

    // A stored profile, a submitted mark, a deletion: each is in the file at once.
    store.profiles.push_back(StoreOf({"http://b/"}).profiles[0]);
    EXPECT_TRUE(keeper.HasUnsavedChanges(store));
    EXPECT_FALSE(keeper.SaveChanges(store));
    EXPECT_EQ(ReadFile(file), SerializeFeedProfiles(store));
    EXPECT_FALSE(keeper.HasUnsavedChanges(store));
    AddSubmittedName(store.profiles[1], "Alpha");
    EXPECT_FALSE(keeper.SaveChanges(store));
    EXPECT_EQ(ReadFile(file), SerializeFeedProfiles(store));
    store.profiles.erase(store.profiles.begin());
    EXPECT_FALSE(keeper.SaveChanges(store));
    EXPECT_EQ(ReadFile(file), SerializeFeedProfiles(store));

    // The exit's save writes whatever the file holds.
    WriteFile(file, "stand-in");
    EXPECT_FALSE(keeper.SaveAtExit(store));
    EXPECT_EQ(ReadFile(file), SerializeFeedProfiles(store));
}

TEST(ProfileFileKeeper, TellsAFailureOnceUntilASaveWorksAgain) {
    TempDir dir;
    const auto file = dir / "FeedInfo.dat";
    FeedProfileStore store = StoreOf({"http://a/"});
    ProfileFileKeeper keeper(file, store, true);
    BlockSaves(file);

    store.profiles.push_back(StoreOf({"http://b/"}).profiles[0]);
    const auto first = keeper.SaveChanges(store);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->icon, UserMessage::Icon::kWarning);
    EXPECT_EQ(
        first->text.rfind("The feed profiles could not be saved to " + file.string() + ": ", 0), 0u)
        << first->text;
    EXPECT_TRUE(keeper.HasUnsavedChanges(store));
    // The same failure at the next changes: not told again, still unsaved.
    store.profiles.push_back(StoreOf({"http://c/"}).profiles[0]);
    EXPECT_FALSE(keeper.SaveChanges(store));
    EXPECT_FALSE(keeper.SaveChanges(store));
    EXPECT_TRUE(keeper.HasUnsavedChanges(store));
    const SaveError atExit = keeper.SaveAtExit(store);
    ASSERT_TRUE(atExit);
    const UserMessage question = ProfileExitSaveFailureMessage(*atExit);
    EXPECT_EQ(question.icon, UserMessage::Icon::kQuestion);
    EXPECT_EQ(question.text.rfind("The feed profiles could not be saved to " + file.string(), 0),
              0u);
    EXPECT_NE(question.text.find("Exit anyway?"), std::string::npos);

    // Saving works again: the unsaved changes go in with the next save, even without a change.
    std::filesystem::remove_all(file);
    EXPECT_FALSE(keeper.SaveChanges(store));
    EXPECT_EQ(ReadFile(file), SerializeFeedProfiles(store));
    EXPECT_FALSE(keeper.HasUnsavedChanges(store));

    // A new failure after that is told again.
    BlockSaves(file);
    store.profiles.pop_back();
    EXPECT_TRUE(keeper.SaveChanges(store));
}

TEST(ProfileFileKeeper, AFileThatCouldNotBeReadIsNeverWritten) {
    TempDir dir;
    const auto file = dir / "FeedInfo.dat";
    WriteFile(file, "unreadable at start");
    FeedProfileStore store;
    ProfileFileKeeper keeper(file, store, false);
    store = StoreOf({"http://a/"});
    EXPECT_FALSE(keeper.SaveChanges(store));
    EXPECT_FALSE(keeper.SaveAtExit(store));
    EXPECT_FALSE(keeper.HasUnsavedChanges(store));
    EXPECT_EQ(ReadFile(file), "unreadable at start");
}

}  // namespace
}  // namespace feedcaster
