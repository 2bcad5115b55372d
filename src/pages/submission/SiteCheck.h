#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace feedcaster {

// Which pages belong to a directory's own site, so that the automatic fill never hands the
// user's details to another site that a redirect or a page's script has led the browser to.
//
// Two web addresses (http or https) are on the same site when their hosts have the same
// registrable domain under the Public Suffix List ("www.example.co.uk" and "join.example.co.uk"
// are, "a.github.io" and "b.github.io" are not). Hosts compare without regard to letter case,
// international names in their ASCII form, a final dot ignored; ports do not matter. IP
// addresses, "localhost" and hosts that are a public suffix themselves compare as exact hosts.
// A change from http to https stays on the site; one from https to http leaves it. A file page
// is on the site only when the submission address is a file page too (on the same host, which is
// normally none). Every other address (data:, about:, javascript:, unreadable text) is on no
// site.
class SiteCheck {
public:
    explicit SiteCheck(std::string_view submitUrl);

    // Whether the page at `pageAddress` is on the directory's site.
    bool Covers(std::string_view pageAddress) const;

    // What the status bar says about the page at `pageAddress`: its host ("local file" for a
    // file page, the scheme for an address without a host), followed by a note when it is not
    // on the directory's site; empty for no page or about:blank.
    std::string StatusText(std::string_view pageAddress) const;

private:
    struct Site {
        // "http" or "https" for web pages, "file" for file pages.
        std::string scheme;
        // What two addresses of one site share: the registrable domain, or the exact host.
        std::string key;
    };
    static std::optional<Site> SiteOf(std::string_view address);

    std::optional<Site> site_;
};

// The note that StatusText appends for a page on another site.
inline constexpr std::string_view kOtherSiteNote = " (not the directory's site: no auto-fill)";

}  // namespace feedcaster
