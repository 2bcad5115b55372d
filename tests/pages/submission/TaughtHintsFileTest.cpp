// hints.ini and its keeper: the fields the user taught, in a real file in a temporary folder.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "pages/submission/TaughtHintsFile.h"
#include "pages/submission/TaughtHintsKeeper.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::FolderEntries;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

unsigned ModeOf(const std::filesystem::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 07777;
}

FormElement Input(const std::string& name, const std::string& id = "",
                  const std::string& type = "text") {
    return {"INPUT", type, name, "", id};
}

TEST(TaughtHintsFile, KeepsOneGroupPerDirectoryAndOneKeyPerKind) {
    TaughtHints hints;
    hints.Teach("Gamma", HintKind::kEmail, "contact_email");
    hints.Teach("Gamma", HintKind::kTags, "keywords");
    hints.Teach("Alpha", HintKind::kFeedUrl, "rss");
    EXPECT_EQ(TaughtHintsFileText(hints),
              "[Alpha]\nFeedUrl=rss\n\n[Gamma]\nEmail=contact_email\nTags=keywords\n");
}

TEST(TaughtHintsFile, WhatIsSavedLoadsAsItWas) {
    TaughtHints hints;
    // Names the key file cannot hold as they are: brackets, a percent sign, bytes of a list
    // written on Windows, spaces at the ends, comment and separator characters.
    const std::string names[] = {"Gamma",    "Dir [beta] 100%", "Caf\xC3\xA9", "Caf\xE9",
                                 " spaced ", "#hash;semi=eq",   "tab\there"};
    const std::string fields[] = {"email",  "field with spaces",        " lead", "a\nb\\c",
                                  "x=y;z#", "\xE5\x90\x8D\xE5\x89\x8D", "kw[]"};
    for (size_t i = 0; i < std::size(names); ++i) {
        hints.Teach(names[i], kAllHintKinds[i % kAllHintKinds.size()], fields[i]);
        hints.Teach(names[i], HintKind::kAuthor, "who");
    }
    TempDir dir;
    const auto file = dir / "hints.ini";
    ASSERT_FALSE(SaveTaughtHints(file, hints));
    const std::string text = ReadFile(file);
    EXPECT_TRUE(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr));
    const auto loaded = LoadTaughtHints(file);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->damagedLines, 0u);
    EXPECT_EQ(loaded->hints, hints);
}

TEST(TaughtHintsFile, ADamagedFileGivesWhatCanBeReadAndCountsTheRest) {
    const std::string bytes =
        "\xEF\xBB\xBF"
        "Email=before any group\r\n"  // damaged: no group yet
        "[Gamma]\r\n"
        "Email=contact\r\n"
        "stray text\r\n"      // damaged
        "Author=caf\xE9\r\n"  // damaged: not UTF-8
        "Tags=\\q\r\n"        // damaged: no such escape
        "FeedTitle=\r\n"      // empty: nothing taught
        "[Broken]x]\r\n"      // damaged: text after the group's end
        "Description=lost with its group\r\n"
        "[Bad%zzName]\r\n"  // damaged: not an escape, with its one key
        "FeedUrl=f\r\n"
        "[Alpha]\r\n"
        "; a Windows comment\r\n"  // damaged
        "WebsiteUrl=site\r\n";
    const TaughtHintsRead read = ParseTaughtHints(bytes);
    EXPECT_EQ(read.damagedLines, 9u);
    EXPECT_EQ(read.hints.For("Gamma").kinds,
              (std::map<HintKind, std::string>{{HintKind::kEmail, "contact"}}));
    EXPECT_EQ(read.hints.For("Alpha").kinds,
              (std::map<HintKind, std::string>{{HintKind::kWebsiteUrl, "site"}}));
    EXPECT_EQ(read.hints.directories().size(), 2u);
    // Not a key file at all: nothing read, every line damaged.
    EXPECT_EQ(ParseTaughtHints("\x01\x02\nzz\n").damagedLines, 2u);
    EXPECT_EQ(ParseTaughtHints("").damagedLines, 0u);
}

TEST(TaughtHintsFile, UnknownKindsAreIgnoredAndKeptForTheNextSave) {
    const TaughtHintsRead read =
        ParseTaughtHints("[Gamma]\nEmail=mail\nPhone=tel\n[Delta]\nFax=f\n");
    EXPECT_EQ(read.damagedLines, 0u);
    EXPECT_EQ(TaughtKinds(read.hints, "Gamma"), std::set<HintKind>{HintKind::kEmail});
    EXPECT_FALSE(read.hints.HasHints("Delta"));
    DirectoryRecord listed;
    listed.dirName = "Delta";
    listed.emailTag = "e";
    EXPECT_EQ(EffectiveRecord(listed, read.hints), listed);
    const std::string saved = TaughtHintsFileText(read.hints);
    EXPECT_NE(saved.find("Phone=tel\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Delta]\nFax=f\n"), std::string::npos) << saved;

    // A key written twice, also in a second group of the same directory, is one key, as a kind's.
    const TaughtHintsRead twice =
        ParseTaughtHints("[Gamma]\nPhone=1\nEmail=a\nPhone=2\n[%47amma]\nPhone=3\nEmail=b\n");
    const DirectoryHints& gamma = twice.hints.For("Gamma");
    EXPECT_EQ(gamma.otherKeys, (std::vector<std::pair<std::string, std::string>>{{"Phone", "3"}}));
    EXPECT_EQ(gamma.kinds, (std::map<HintKind, std::string>{{HintKind::kEmail, "b"}}));
    EXPECT_EQ(ParseTaughtHints(TaughtHintsFileText(twice.hints)).hints, twice.hints);

    // The key file format's "Encoding" is no kind: kept, it would make the saved file unreadable
    // once its group came first.
    const TaughtHintsRead encoding = ParseTaughtHints("[b]\nEmail=e\n[a]\nEncoding=latin1\n");
    EXPECT_EQ(encoding.damagedLines, 1u);
    EXPECT_EQ(ParseTaughtHints(TaughtHintsFileText(encoding.hints)).hints, encoding.hints);
}

TEST(TaughtHintsFile, ASaveIsWholeAndPrivateAndAFailedOneLeavesTheOldFile) {
    TempDir dir;
    const auto file = dir / "hints.ini";
    TaughtHints hints;
    hints.Teach("Gamma", HintKind::kEmail, "mail");
    ASSERT_FALSE(SaveTaughtHints(file, hints));
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(FolderEntries(dir.path()), std::set<std::string>{"hints.ini"});

    // A read-only folder: the temporary file cannot be made, the old file stays whole.
    const std::string before = ReadFile(file);
    hints.Teach("Gamma", HintKind::kAuthor, "who");
    ::chmod(dir.path().c_str(), 0500);
    const SaveError error = SaveTaughtHints(file, hints);
    ::chmod(dir.path().c_str(), 0700);
    if (::geteuid() != 0) {
        ASSERT_TRUE(error);
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_EQ(FolderEntries(dir.path()), std::set<std::string>{"hints.ini"});
    }
}

TEST(TaughtHintsKeeper, TeachesForgetsAndSavesEachChangeAtOnce) {
    TempDir dir;
    const auto file = dir / "hints.ini";
    TaughtHintsKeeper keeper(file);
    EXPECT_FALSE(keeper.LoadMessage());

    RememberOutcome outcome =
        keeper.Remember("Gamma", MenuCommand::kRememberEmail, Input("contact_email"));
    EXPECT_EQ(outcome.status, "Remembered: \"contact_email\" is the E-mail field of Gamma.");
    EXPECT_FALSE(outcome.message);
    EXPECT_EQ(ReadFile(file), "[Gamma]\nEmail=contact_email\n");
    EXPECT_EQ(ModeOf(file), 0600u);
    // A field without a name is remembered by its id.
    keeper.Remember("Gamma", MenuCommand::kRememberTags, Input("", "tag-box"));
    EXPECT_EQ(TaughtHintsKeeper(file).hints().For("Gamma").kinds,
              (std::map<HintKind, std::string>{{HintKind::kEmail, "contact_email"},
                                               {HintKind::kTags, "tag-box"}}));

    // "Forget this field" takes back what finds the field, by name or by id.
    outcome = keeper.Remember("Gamma", MenuCommand::kForgetField, Input("other", "tag-box"));
    EXPECT_EQ(outcome.status,
              "Forgotten: \"other\" on Gamma; the directory list's fields count again.");
    EXPECT_EQ(ReadFile(file), "[Gamma]\nEmail=contact_email\n");
    outcome = keeper.Remember("Gamma", MenuCommand::kForgetField, Input("unknown"));
    EXPECT_EQ(outcome.status, "Nothing was taught for \"unknown\" on Gamma.");
    keeper.Remember("Gamma", MenuCommand::kForgetField, Input("CONTACT_EMAIL"));
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_FALSE(keeper.hints().HasHints("Gamma"));
}

TEST(TaughtHintsKeeper, WritesNothingForAFieldThatCannotBeTaught) {
    TempDir dir;
    const auto file = dir / "hints.ini";
    TaughtHintsKeeper keeper(file);
    const std::optional<FormElement> refused[] = {
        std::nullopt,
        FormElement{"BODY", "", "", "", ""},
        Input("agree", "", "checkbox"),
        FormElement{"SELECT", "", "country", "", ""},
        Input("", ""),
    };
    for (const auto& focused : refused) {
        const RememberOutcome outcome =
            keeper.Remember("Gamma", MenuCommand::kRememberAuthor, focused);
        ASSERT_TRUE(outcome.message);
        EXPECT_NE(outcome.message->text.find("Nothing was remembered."), std::string::npos);
        EXPECT_EQ(outcome.status, "");
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(keeper.hints().HasHints("Gamma"));
}

TEST(TaughtHintsKeeper, ADamagedFileIsCopiedBeforeItsFirstRewrite) {
    TempDir dir;
    const auto file = dir / "hints.ini";
    const std::string damaged = "[Gamma]\nEmail=mail\nstray\n";
    WriteFile(file, damaged);
    TaughtHintsKeeper keeper(file);
    EXPECT_EQ(ReadFile(dir / "hints.ini.bak"), damaged);
    ASSERT_TRUE(keeper.LoadMessage());
    EXPECT_NE(keeper.LoadMessage()->text.find("1 damaged line of"), std::string::npos);
    EXPECT_NE(keeper.LoadMessage()->text.find("kept as hints.ini.bak"), std::string::npos);
    EXPECT_FALSE(keeper.Remember("Gamma", MenuCommand::kRememberAuthor, Input("who")).message);
    EXPECT_EQ(ReadFile(file), "[Gamma]\nAuthor=who\nEmail=mail\n");
    EXPECT_EQ(ReadFile(dir / "hints.ini.bak"), damaged);
}

TEST(TaughtHintsKeeper, AFileThatCannotBeKeptSafeIsNeverWritten) {
    // Damaged, and no copy can be made (a folder is where the copy would go).
    TempDir dir;
    const auto file = dir / "hints.ini";
    const std::string damaged = "[Gamma]\nEmail=mail\nstray\n";
    WriteFile(file, damaged);
    std::filesystem::create_directory(dir / "hints.ini.bak");
    WriteFile(dir / "hints.ini.bak" / "keep", "x");
    {
        TaughtHintsKeeper keeper(file);
        EXPECT_FALSE(keeper.writable());
        EXPECT_NE(keeper.LoadMessage()->text.find("No copy of it could be kept"),
                  std::string::npos);
        const RememberOutcome outcome =
            keeper.Remember("Gamma", MenuCommand::kRememberAuthor, Input("who"));
        // Taught for this session, said to be unsaved.
        EXPECT_TRUE(keeper.hints().HasHints("Gamma"));
        EXPECT_EQ(keeper.hints().For("Gamma").kinds.at(HintKind::kAuthor), "who");
        ASSERT_TRUE(outcome.message);
        EXPECT_NE(outcome.message->text.find("not saved"), std::string::npos);
        EXPECT_EQ(ReadFile(file), damaged);
    }
    // Unreadable: a folder in the file's place.
    const auto folder = dir / "folder.ini";
    std::filesystem::create_directory(folder);
    TaughtHintsKeeper keeper(folder);
    EXPECT_FALSE(keeper.writable());
    ASSERT_TRUE(keeper.LoadMessage());
    EXPECT_NE(keeper.LoadMessage()->text.find("could not be read"), std::string::npos);
    EXPECT_TRUE(keeper.Remember("Gamma", MenuCommand::kRememberAuthor, Input("who")).message);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(TaughtHintsKeeper, AFailedSaveIsToldAndTheNextChangeSavesEverything) {
    TempDir dir;
    const auto file = dir / "hints.ini";
    TaughtHintsKeeper keeper(file);
    // A folder with content in the file's place: no rename can replace it.
    std::filesystem::create_directory(file);
    WriteFile(file / "keep", "x");
    const RememberOutcome outcome =
        keeper.Remember("Gamma", MenuCommand::kRememberAuthor, Input("who"));
    ASSERT_TRUE(outcome.message);
    EXPECT_NE(outcome.message->text.find("could not be saved to " + file.string()),
              std::string::npos);
    std::filesystem::remove_all(file);
    EXPECT_FALSE(keeper.Remember("Gamma", MenuCommand::kRememberEmail, Input("mail")).message);
    EXPECT_EQ(ReadFile(file), "[Gamma]\nAuthor=who\nEmail=mail\n");
}

}  // namespace
}  // namespace feedcaster
