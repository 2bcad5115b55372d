#include <gtest/gtest.h>

#include "net/VersionCheck.h"

namespace feedcaster {
namespace {

struct DialogCase {
    const char* what;
    LatestVersion answer;
    const char* latestLine;
    bool showLink;
    const char* linkTarget;
};

TEST(DecideVersionDialog, ComparesTheVersionsAsText) {
    const DialogCase cases[] = {
        {"same version", {"2.0", "http://example.com/get"}, "The latest version is 2.0", false, ""},
        {"newer version",
         {"2.1", "http://example.com/get"},
         "The latest version is 2.1",
         true,
         "http://example.com/get"},
        {"older version also differs",
         {"1.9", "http://example.com/get"},
         "The latest version is 1.9",
         true,
         "http://example.com/get"},
        {"written differently", {"2.00", ""}, "The latest version is 2.00", true, ""},
        {"no answer counts as the running version",
         {"", "http://example.com/get"},
         "The latest version is 2.0",
         false,
         ""},
        {"a leading blank differs", {" 2.0", "u"}, "The latest version is  2.0", true, "u"},
        {"no download address: the link opens nothing",
         {"3.0", ""},
         "The latest version is 3.0",
         true,
         ""},
    };
    for (const DialogCase& c : cases) {
        const VersionDialogContent shown = DecideVersionDialog(kAppVersion, c.answer);
        EXPECT_EQ(shown.runningLine, "You are currently running version 2.0") << c.what;
        EXPECT_EQ(shown.latestLine, c.latestLine) << c.what;
        EXPECT_EQ(shown.showLink, c.showLink) << c.what;
        EXPECT_EQ(shown.linkTarget, c.linkTarget) << c.what;
    }
}

}  // namespace
}  // namespace feedcaster
