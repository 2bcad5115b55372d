/*
 * Specifies SiteCheck, which is built from a directory's submit address and judges whether a later
 * page belongs to the same site. Coverage goes by registrable domain under public suffix rules,
 * including multi-label, private, wildcard and exception rules. IP addresses and single-label
 * hosts must match exactly, and file pages only go with a file submit address. Non-web schemes,
 * malformed hosts and a move from https down to http are refused. The second test checks the
 * status line: the page's host in lower-case ASCII, a note appended when the page left the site,
 * and empty text when no real page is loaded.
 */
#include "pages/submission/SiteCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace feedcaster {
namespace {

// One row per scenario: what names the row in failure output and sameSite is the expected result
// of Covers.
struct SiteCase {
    const char* what;
    const char* submitUrl;
    const char* page;
    bool sameSite;
};

// An http submit address covers http and https pages, but an https submit address refuses plain
// http; ports never matter, while scheme, host and suffix rules do.
TEST(SiteCheck, PagesOnTheRegistrableDomainOfTheSubmitAddressAreCovered) {
    // Sibling subdomains and the bare domain share a site, while suffix or prefix look-alikes and
    // a host-like user name before the at sign do not. Under co.uk and github.io the site is the
    // label just below the suffix, so two github.io users differ and a suffix alone covers only
    // itself. The last rows refuse empty input, an address without a host and a host containing a
    // space.
    const SiteCase cases[] = {
        {"the submit address itself", "http://dir.example.com/submit.php",
         "http://dir.example.com/submit.php", true},
        {"another page of the host", "http://dir.example.com/submit.php",
         "http://dir.example.com/thanks?x=1#top", true},
        {"a sibling subdomain", "http://dir.example.com/submit", "http://www.example.com/form",
         true},
        {"the bare domain", "http://www.example.com/", "http://example.com/", true},
        {"another domain", "http://dir.example.com/", "http://dir.example.org/", false},
        {"a look-alike suffix", "http://example.com/", "http://example.com.evil.net/", false},
        {"a look-alike prefix", "http://example.com/", "http://notexample.com/", false},
        {"a two-label public suffix", "http://www.shop.co.uk/add", "http://join.shop.co.uk/", true},
        {"two sites under co.uk", "http://www.shop.co.uk/", "http://www.other.co.uk/", false},
        {"the public suffix itself is only itself", "http://co.uk/", "http://shop.co.uk/", false},
        {"two pages of a private suffix", "http://alice.github.io/", "http://bob.github.io/",
         false},
        {"one private-suffix site", "http://alice.github.io/a", "http://www.alice.github.io/b",
         true},
        {"a wildcard rule", "http://a.b.c.kawasaki.jp/", "http://x.b.c.kawasaki.jp/", true},
        {"an exception to a wildcard rule", "http://a.city.kawasaki.jp/",
         "http://b.city.kawasaki.jp/", true},
        {"letter case", "HTTP://Dir.EXAMPLE.com/Submit", "http://www.example.COM/", true},
        {"a final dot", "http://dir.example.com./", "http://www.example.com/", true},
        {"an international name and its ASCII form", "http://www.bücher.de/",
         "http://shop.xn--bcher-kva.de/", true},
        {"a user name that looks like a host", "http://example.com/",
         "http://example.com@evil.net/", false},
        {"ports do not matter", "http://example.com:8080/", "http://www.example.com:9090/", true},
        {"http to https", "http://dir.example.com/", "https://dir.example.com/ok", true},
        {"https to https on a subdomain", "https://dir.example.com/", "https://www.example.com/",
         true},
        {"https to plain http", "https://dir.example.com/", "http://dir.example.com/", false},
        {"the same IP address", "http://127.0.0.1:8000/a", "http://127.0.0.1:9000/b", true},
        {"IP addresses are exact", "http://127.0.0.1/", "http://127.0.0.2/", false},
        {"IP addresses share no domain", "http://10.0.0.1/", "http://20.0.0.1/", false},
        {"an IP address and localhost", "http://127.0.0.1/", "http://localhost/", false},
        {"localhost and localhost", "http://localhost:80/", "http://LOCALHOST:81/", true},
        {"IPv6 literals", "http://[::1]:8000/", "http://[::1]:9000/", true},
        {"an IPv6 literal is not its IPv4 twin", "http://[::1]/", "http://127.0.0.1/", false},
        {"a single-label host", "http://intranet/", "http://intranet/x", true},
        {"two single-label hosts", "http://intranet/", "http://other/", false},
        {"a file page for a file address", "file:///usr/share/forms/a.html",
         "file:///home/user/b.html", true},
        {"file://localhost is this machine", "file:///forms/a.html",
         "file://localhost/forms/b.html", true},
        {"a file page for a web address", "http://example.com/", "file:///etc/passwd", false},
        {"a web page for a file address", "file:///forms/a.html", "http://example.com/", false},
        {"a data page", "http://example.com/", "data:text/html,<input name=rss>", false},
        {"about:blank", "http://example.com/", "about:blank", false},
        {"a script address", "javascript:alert(1)", "javascript:alert(1)", false},
        {"an ftp page", "ftp://example.com/", "ftp://example.com/", false},
        {"an http page for an ftp address", "ftp://example.com/", "http://example.com/", false},
        {"a blob page", "http://example.com/", "blob:http://example.com/1234", false},
        {"no page", "http://example.com/", "", false},
        {"no submit address", "", "http://example.com/", false},
        {"an address without a host", "http:/example.com", "http:/example.com", false},
        {"a host with a space", "http://exa mple.com/", "http://exa mple.com/", false},
    };
    // A fresh SiteCheck is built for every row, so no state carries from one case to the next.
    for (const SiteCase& c : cases) {
        EXPECT_EQ(SiteCheck(c.submitUrl).Covers(c.page), c.sameSite) << c.what;
    }
}

// text is the exact expected StatusText, with the other-site note already appended where one
// belongs.
struct StatusCase {
    const char* what;
    const char* page;
    std::string text;
};

TEST(SiteCheck, TheStatusNamesThePagesHostAndSaysWhenItLeftTheSite) {
    // One check shared by all rows, built from a submit address on a subdomain, so any host under
    // the same registrable domain counts as on the site.
    const SiteCheck check("http://dir.example.com/submit");
    // The note is appended directly after the host with no separator, so it must supply its own
    // leading spacing.
    const std::string note(kOtherSiteNote);
    // The host is lowercased and its port dropped, and an international name shows its ASCII form.
    // A file page shows "local file", a data page shows only its scheme, and no page or the blank
    // page gives empty text with no note.
    const StatusCase cases[] = {
        {"on the site", "http://www.Example.com:8080/form", "www.example.com"},
        {"another site", "https://collector.example.net/x", "collector.example.net" + note},
        {"an international name shows its ASCII form", "http://bücher.de/",
         "xn--bcher-kva.de" + note},
        {"an IP address", "http://127.0.0.1:4000/", "127.0.0.1" + note},
        {"a file page", "file:///tmp/form.html", "local file" + note},
        {"a data page", "data:text/html,x", "data:" + note},
        {"no page yet", "", ""},
        {"the empty page", "about:blank", ""},
    };
    for (const StatusCase& c : cases) {
        EXPECT_EQ(check.StatusText(c.page), c.text) << c.what;
    }
    // A file page under a file submit address is covered, so it shows "local file" without the
    // note.
    EXPECT_EQ(SiteCheck("file:///forms/a.html").StatusText("file:///forms/b.html"), "local file");
}

}  // namespace
}  // namespace feedcaster
