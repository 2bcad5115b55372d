/*
 * Checks the addresses built from build-time settings: the vendor's pages and the feed validator
 * address with the feed URL percent-encoded. It also checks which update server a run uses, with
 * Setting.ini ranked over the environment and the environment over the built-in host. Finally, it
 * confirms that the program's own settings saves keep a hand-set [Update] Host.
 */
#include "model/VendorAddresses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using namespace std::string_literals;

TEST(VendorAddresses, PagesAreOnTheVendorSite) {
    const std::string site = "http://" FEEDCASTER_VENDOR_SITE;
    EXPECT_EQ(VendorSiteAddress(), site + "/");
    EXPECT_EQ(HelpPageAddress(), site + "/help-feedcaster.htm");
    EXPECT_EQ(ContactPageAddress(), site + "/contact.htm");
}

TEST(ValidationAddress, CarriesTheFeedUrlPercentEncodedAsTheQueryValue) {
    const std::string checkPage = "http://" FEEDCASTER_VALIDATOR_HOST "/check.cgi?url=";
    struct Case {
        std::string feedUrl;
        std::string encoded;
    };
    // Only letters, digits and -._~ pass unchanged; every other byte, including space, %, +, NUL
    // and bytes from 0x7F up whether or not they form UTF-8, becomes % and two uppercase hex
    // digits. The s suffix keeps the NUL inside its string.
    const Case cases[] = {
        {"http://example.org/feed.xml", "http%3A%2F%2Fexample.org%2Ffeed.xml"},
        {"http://a.example/rss?x=1&y=2#top", "http%3A%2F%2Fa.example%2Frss%3Fx%3D1%26y%3D2%23top"},
        {"my feed", "my%20feed"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"caf\xE9", "caf%E9"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"%41+/", "%2541%2B%2F"},
        {"a\0b\x7F"s, "a%00b%7F"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValidationAddress(c.feedUrl), checkPage + c.encoded);
    }
}

// The update server of a run: built in, overridden by the environment variable, overridden by
// Setting.ini's [Update] Host, where an empty value switches the update off. Each row is a real
// Setting.ini (or none) and a value of the environment variable (or none).
TEST(ChooseUpdateServer, SettingOverridesEnvironmentOverridesBuild) {
    const std::string builtIn = FEEDCASTER_DEFAULT_UPDATE_HOST;
    struct Case {
        const char* what;
        std::optional<std::string> settingsFile;
        const char* environment;
        std::string host;
        bool fromSettings;
    };
    // Host is trimmed of spaces and of the CR in CRLF files, so "Host = own.example:81 " gives
    // own.example:81 and "Host=   " gives an empty host, which switches updates off.
    const Case cases[] = {
        {"built in", std::nullopt, nullptr, builtIn, false},
        {"no [Update] group", "[RSS]\nDirDate=5\n", nullptr, builtIn, false},
        {"group without Host", "[Update]\nOther=x\n", nullptr, builtIn, false},
        {"environment", "[RSS]\nDirDate=5\n", "127.0.0.1:8080", "127.0.0.1:8080", false},
        {"empty environment counts as unset", std::nullopt, "", builtIn, false},
        {"setting over the build", "[Update]\nHost=lists.example.org\n", nullptr,
         "lists.example.org", true},
        {"setting over the environment", "[RSS]\nDirDate=5\n[Update]\nHost = own.example:81 \n",
         "127.0.0.1:8080", "own.example:81", true},
        {"empty setting: off", "[Update]\nHost=\n", "127.0.0.1:8080", "", true},
        {"blank setting: off", "[Update]\r\nHost=   \r\n", nullptr, "", true},
    };
    for (const auto& c : cases) {
        testing::TempDir dir;
        if (c.settingsFile) {
            testing::WriteFile(dir / "Setting.ini", *c.settingsFile);
        }
        // Each row sets or clears the variable afresh, so no row inherits the one before.
        if (c.environment) {
            ::setenv("FEEDCASTER_UPDATE_HOST", c.environment, 1);
        } else {
            ::unsetenv("FEEDCASTER_UPDATE_HOST");
        }
        // With no Setting.ini, the loaded settings hold no Host, so the built-in or environment
        // host stands.
        const UpdateServer server =
            ChooseUpdateServer(BuiltInOrEnvironmentUpdateHost(), LoadSettings(dir / "Setting.ini"));
        EXPECT_EQ(server.host, c.host) << c.what;
        EXPECT_EQ(server.fromSettings, c.fromSettings) << c.what;
        EXPECT_EQ(server.switchedOff(), c.host.empty()) << c.what;
    }
    ::unsetenv("FEEDCASTER_UPDATE_HOST");
}

// The program writes only [RSS] DirDate: an [Update] Host set by hand survives its saves.
TEST(ChooseUpdateServer, TheSettingSurvivesTheProgramsSaves) {
    testing::TempDir dir;
    testing::WriteFile(dir / "Setting.ini", "[RSS]\nDirDate=1\n\n[Update]\nHost=\n");
    AppSettings settings = LoadSettings(dir / "Setting.ini");
    settings.dirDate = 300;
    ASSERT_FALSE(SaveSettings(dir / "Setting.ini", settings));
    const AppSettings again = LoadSettings(dir / "Setting.ini");
    EXPECT_EQ(again.dirDate, 300);
    // An empty Host is kept as a present empty value, distinct from no Host at all, and it still
    // switches the update off.
    EXPECT_EQ(again.updateHost, std::optional<std::string>(""));
    EXPECT_TRUE(ChooseUpdateServer("built.example", again).switchedOff());
}

}  // namespace
}  // namespace feedcaster
