/*
 * Tests the startup warnings built from a StartupReport, the copy of a damaged profile file kept
 * beside it, and DisplayText. DisplayText passes UTF-8 through and decodes other text as
 * Windows-1252.
 */
#include "model/StartupMessages.h"

#include <gtest/gtest.h>

#include "model/DisplayText.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

TEST(StartupMessages, TellWhatTheUserMustKnowAndNothingElse) {
    // An empty report yields no messages.
    EXPECT_TRUE(StartupMessages(StartupReport{}, false).empty());

    StartupReport report;
    report.profilesUnreadable = FileError{"/data/FeedInfo.dat", "Permission denied", 13};
    report.droppedProfileLines = 2;
    report.settingsSaveError = FileError{"/data/Setting.ini", "No space left on device", 28};
    // With all three problems set, three messages come in a fixed order: unreadable profiles,
    // dropped lines, then the settings save failure.
    const auto messages = StartupMessages(report, true);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].text.find("/data/FeedInfo.dat: Permission denied"), std::string::npos);
    EXPECT_NE(messages[0].text.find("will not be saved over it"), std::string::npos);
    // When the second argument is true, the dropped-lines message points to FeedInfo.dat.bak. The
    // case with false below says the lines are lost.
    EXPECT_NE(messages[1].text.find("2 damaged lines"), std::string::npos);
    EXPECT_NE(messages[1].text.find("FeedInfo.dat.bak"), std::string::npos);
    EXPECT_NE(messages[2].text.find("/data/Setting.ini: No space left on device"),
              std::string::npos);
    for (const UserMessage& message : messages) {
        EXPECT_EQ(message.icon, UserMessage::Icon::kWarning);
    }

    StartupReport oneLine;
    oneLine.droppedProfileLines = 1;
    const auto withoutCopy = StartupMessages(oneLine, false);
    ASSERT_EQ(withoutCopy.size(), 1u);
    // The trailing space makes this match the singular "1 damaged line " and not "1 damaged
    // lines".
    EXPECT_NE(withoutCopy[0].text.find("1 damaged line "), std::string::npos);
    EXPECT_NE(withoutCopy[0].text.find("lost"), std::string::npos);
}

TEST(KeepDamagedProfilesCopy, KeepsTheFileAsItWasBesideIt) {
    testing::TempDir dir;
    testing::WriteFile(dir / "FeedInfo.dat", std::string("good\x03line\nbroken line\n"));
    // The copy is named by appending .bak and holds the original bytes unchanged. A missing source
    // gives an empty result.
    const auto copy = KeepDamagedProfilesCopy(dir / "FeedInfo.dat");
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, dir / "FeedInfo.dat.bak");
    EXPECT_EQ(testing::ReadFile(*copy), std::string("good\x03line\nbroken line\n"));
    EXPECT_FALSE(KeepDamagedProfilesCopy(dir / "missing.dat"));
}

TEST(DisplayText, ShowsUtf8AsItIsAndWindowsTextDecoded) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},  // UTF-8 stays
        {"Caf\xE9", "Caf\xC3\xA9"},      // Windows-1252 é
        {"\x80 and \x93quoted\x94", "\xE2\x82\xAC and \xE2\x80\x9Cquoted\xE2\x80\x9D"},
        {"\x81", "\xEF\xBF\xBD"},  // undefined in the code page
        {"", ""},
    };
    for (const auto& [stored, shown] : cases) {
        EXPECT_EQ(DisplayText(stored), shown) << stored;
    }
}

}  // namespace
}  // namespace feedcaster
