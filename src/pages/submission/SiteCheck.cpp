#include "pages/submission/SiteCheck.h"

#include <glib.h>
#include <libpsl.h>

#include <algorithm>
#include <memory>

#include "store/AsciiCase.h"

namespace feedcaster {
namespace {

struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
struct TextDeleter {
    void operator()(char* text) const { g_free(text); }
};
struct PslDeleter {
    void operator()(psl_ctx_t* list) const { psl_free(list); }
};

// The newest Public Suffix List at hand: the distribution's file (Debian's publicsuffix package)
// or the copy built into libpsl. Loaded once; null when neither can be had, and then every host
// compares exactly.
const psl_ctx_t* PublicSuffixList() {
    static const std::unique_ptr<psl_ctx_t, PslDeleter> list(psl_latest(nullptr));
    return list ? list.get() : psl_builtin();
}

// The parts of an address that the site rule looks at, as the browser would read them: scheme
// in lower case, host percent-decoded (a page's own address always comes normalised).
struct AddressParts {
    std::string scheme;
    std::optional<std::string> host;
};

std::optional<AddressParts> SplitAddress(std::string_view address) {
    const std::string text(address);
    GError* rawError = nullptr;
    const std::unique_ptr<GUri, UriDeleter> uri(
        g_uri_parse(text.c_str(), G_URI_FLAGS_PARSE_RELAXED, &rawError));
    const std::unique_ptr<GError, ErrorDeleter> error(rawError);
    if (!uri) {
        return std::nullopt;
    }
    AddressParts parts{g_uri_get_scheme(uri.get()), std::nullopt};
    parts.scheme = LowerText(parts.scheme);
    if (const char* host = g_uri_get_host(uri.get())) {
        parts.host = host;
    }
    return parts;
}

// The host in lower-case ASCII (international names in their xn-- form), without a final dot;
// nothing when it is not a host name or an IP address.
std::optional<std::string> NormalHost(const std::string& host) {
    if (g_hostname_is_ip_address(host.c_str())) {
        return LowerText(host);
    }
    const std::unique_ptr<char, TextDeleter> ascii(g_hostname_to_ascii(host.c_str()));
    if (!ascii) {
        return std::nullopt;
    }
    std::string name = LowerText(ascii.get());
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    if (name.empty() || name.front() == '.' || name.find("..") != std::string::npos) {
        return std::nullopt;
    }
    const bool wellFormed = std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return g_ascii_isalnum(c) || c == '-' || c == '_' || c == '.';
    });
    if (!wellFormed) {
        return std::nullopt;
    }
    return name;
}

// The registrable domain of a host name, or the host itself for an IP address, "localhost" and
// a host that is a public suffix (or unknown to a missing list).
std::string SiteKey(const std::string& host) {
    if (g_hostname_is_ip_address(host.c_str()) || host == "localhost") {
        return host;
    }
    const psl_ctx_t* list = PublicSuffixList();
    const char* domain = list ? psl_registrable_domain(list, host.c_str()) : nullptr;
    return domain ? std::string(domain) : host;
}

}  // namespace

SiteCheck::SiteCheck(std::string_view submitUrl) : site_(SiteOf(submitUrl)) {}

std::optional<SiteCheck::Site> SiteCheck::SiteOf(std::string_view address) {
    const auto parts = SplitAddress(address);
    if (!parts) {
        return std::nullopt;
    }
    if (parts->scheme == "file") {
        // A file page on this machine has an empty host (or "localhost", the same thing); the
        // key keeps any other host it names.
        auto host = parts->host ? NormalHost(*parts->host) : std::optional<std::string>("");
        if (!parts->host || parts->host->empty() || host == "localhost") {
            host = "";
        }
        if (!host) {
            return std::nullopt;
        }
        return Site{"file", *host};
    }
    if ((parts->scheme != "http" && parts->scheme != "https") || !parts->host) {
        return std::nullopt;
    }
    const auto host = NormalHost(*parts->host);
    if (!host) {
        return std::nullopt;
    }
    return Site{parts->scheme, SiteKey(*host)};
}

bool SiteCheck::Covers(std::string_view pageAddress) const {
    const auto page = SiteOf(pageAddress);
    if (!site_ || !page || page->key != site_->key) {
        return false;
    }
    if (site_->scheme == "file" || page->scheme == "file") {
        return site_->scheme == page->scheme;
    }
    // http and https are one site, except that a page over https hands nothing to its plain
    // http counterpart, which anyone on the way can read.
    return !(site_->scheme == "https" && page->scheme == "http");
}

std::string SiteCheck::StatusText(std::string_view pageAddress) const {
    if (pageAddress.empty() || pageAddress == "about:blank") {
        return "";
    }
    const auto parts = SplitAddress(pageAddress);
    std::string text;
    if (!parts) {
        text = "unknown address";
    } else if (parts->scheme == "file") {
        text = "local file";
    } else if (parts->host && !parts->host->empty()) {
        text = NormalHost(*parts->host).value_or(*parts->host);
    } else {
        text = parts->scheme + ":";
    }
    if (!Covers(pageAddress)) {
        text.append(kOtherSiteNote);
    }
    return text;
}

}  // namespace feedcaster
