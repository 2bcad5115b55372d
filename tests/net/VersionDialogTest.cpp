/*
 * Checks DecideVersionDialog, which turns the running version and an update answer into the
 * dialog's lines and an optional download link. The first table shows that versions are compared
 * as exact text, that an empty version stands for the running one, and that no answer gives a
 * fixed message with no link. The second table shows which download addresses may become the link.
 */
#include <gtest/gtest.h>

#include "net/VersionCheck.h"

namespace feedcaster {
namespace {

// answer gives the version, download address and answered flag, as the case names show; linkTarget
// is expected empty whenever no link is shown.
struct DialogCase {
    const char* what;
    LatestVersion answer;
    const char* latestLine;
    bool showLink;
    const char* linkTarget;
};

TEST(DecideVersionDialog, ComparesTheVersionsAsText) {
    // "2.00" and "1.9" both count as different from the running "2.0", so neither numeric value
    // nor order matters, only unequal text.
    const DialogCase cases[] = {
        {"same version",
         {"2.0", "http://example.com/get", true},
         "The latest version is 2.0",
         false,
         ""},
        {"newer version",
         {"2.1", "http://example.com/get", true},
         "The latest version is 2.1",
         true,
         "http://example.com/get"},
        {"older version also differs",
         {"1.9", "http://example.com/get", true},
         "The latest version is 1.9",
         true,
         "http://example.com/get"},
        {"written differently",
         {"2.00", "http://example.com/get", true},
         "The latest version is 2.00",
         true,
         "http://example.com/get"},
        {"an answer without a version counts as the running version",
         {"", "http://example.com/get", true},
         "The latest version is 2.0",
         false,
         ""},
        {"a leading blank differs",
         {" 2.0", "https://example.com/get", true},
         "The latest version is  2.0",
         true,
         "https://example.com/get"},
        {"no download address: no link", {"3.0", "", true}, "The latest version is 3.0", false, ""},
        {"no answer is said, never shown as the running version",
         {"", "", false},
         "Could not reach the update server.",
         false,
         ""},
        {"no answer offers nothing even with values",
         {"2.1", "http://example.com/get", false},
         "Could not reach the update server.",
         false,
         ""},
    };
    for (const DialogCase& c : cases) {
        // The expected running line shows kAppVersion is 2.0, which the same-version and
        // empty-version cases rely on.
        const VersionDialogContent shown = DecideVersionDialog(kAppVersion, c.answer);
        EXPECT_EQ(shown.runningLine, "You are currently running version 2.0") << c.what;
        EXPECT_EQ(shown.latestLine, c.latestLine) << c.what;
        EXPECT_EQ(shown.showLink, c.showLink) << c.what;
        EXPECT_EQ(shown.linkTarget, c.linkTarget) << c.what;
    }
}

// Every case has a newer version and an answer, so the address alone decides. http or https in any
// letter case, with a host after the two slashes, is offered. Other schemes, a missing host,
// scheme-relative or relative forms, a leading blank and empty text are refused.
TEST(DecideVersionDialog, OffersOnlyWebAddresses) {
    const struct {
        const char* address;
        bool offered;
    } cases[] = {
        {"http://example.com/get", true},
        {"https://example.com/feedcaster-2.1.tar.gz?from=dialog#top", true},
        {"HTTPS://EXAMPLE.COM/GET", true},
        {"http://127.0.0.1:8080/get", true},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript:alert(1)", false},
        {"file:///home/user/.bashrc", false},
        {"file://example.com/share/setup", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"ftp://example.com/get", false},
        {"feedcaster-update://install", false},
        {"vbscript:msgbox", false},
        {"http:get", false},
        {"http:///get", false},
        {"//example.com/get", false},
        {"/download.htm", false},
        {"example.com/get", false},
        {" javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const VersionDialogContent shown =
            DecideVersionDialog(kAppVersion, {"2.1", c.address, true});
        EXPECT_EQ(shown.latestLine, "The latest version is 2.1") << c.address;
        EXPECT_EQ(shown.showLink, c.offered) << c.address;
        // A refused address is not passed on as the target; it becomes empty.
        EXPECT_EQ(shown.linkTarget, c.offered ? c.address : "") << c.address;
    }
}

}  // namespace
}  // namespace feedcaster
