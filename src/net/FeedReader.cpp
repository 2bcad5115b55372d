/*
 * Reads just enough of a downloaded document to tell what it is and, for a feed, its channel
 * header. FeedReader collects the arriving bytes in one buffer, capped at kFeedReadCap, and parses
 * nothing until kPreludeSize bytes have come or the start settles the kind and encoding. Decide
 * then picks a mode. JSON and HTML are kept whole and parsed in Finish, while XML goes chunk by
 * chunk through a libxml2 SAX parser whose callbacks fill FeedChannelInfo and stop at the first
 * item or entry. A false return from Feed tells the caller that no more bytes are wanted; Finish
 * comes last and builds the FeedDocument.
 */
#include "net/FeedReader.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "net/FeedText.h"
#include "store/AsciiCase.h"

namespace feedcaster {
namespace {

constexpr std::string_view kAtomNs = "http://www.w3.org/2005/Atom";
constexpr std::string_view kAtom03Ns = "http://purl.org/atom/ns#";
constexpr std::string_view kRdfNs = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kRss10Ns = "http://purl.org/rss/1.0/";
constexpr std::string_view kRss090Ns = "http://my.netscape.com/rdf/simple/0.9/";
constexpr std::string_view kUserlandNs = "http://backend.userland.com/rss2";
constexpr std::string_view kUserlandPrefix = "http://backend.userland.com/rss";
constexpr std::string_view kHarvardRssNs = "http://blogs.law.harvard.edu/tech/rss";
constexpr std::string_view kItunesNs = "http://www.itunes.com/dtds/podcast-1.0.dtd";
constexpr std::string_view kDcNs = "http://purl.org/dc/elements/1.1/";

// How much of the start is looked at before the document's kind and encoding are decided.
constexpr size_t kPreludeSize = 1024;

// libxml2 strings become views, with null giving an empty view, so comparisons need no null
// checks.
std::string_view View(const xmlChar* text) {
    return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

// A push parser may keep a built document in myDoc; that document is freed before the context.
struct ParserCtxtDeleter {
    void operator()(xmlParserCtxt* ctxt) const {
        if (ctxt->myDoc != nullptr) {
            xmlFreeDoc(ctxt->myDoc);
        }
        xmlFreeParserCtxt(ctxt);
    }
};
using ParserCtxt = std::unique_ptr<xmlParserCtxt, ParserCtxtDeleter>;

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

// The charset parameter of a Content-Type, unquoted; empty when none.
std::string CharsetOf(std::string_view contentType) {
    // The position found in the lowered copy is applied to the original text, so the charset keeps
    // its own letter case.
    const std::string lower = LowerText(contentType);
    const size_t at = lower.find("charset=");
    if (at == std::string::npos) {
        return {};
    }
    // 8 is the length of "charset=". The value runs to the next ";" and loses surrounding quotes
    // and spaces, e.g. `text/xml; Charset="utf-8"` gives utf-8.
    std::string_view value = std::string_view(contentType).substr(at + 8);
    value = value.substr(0, value.find(';'));
    while (!value.empty() &&
           (value.front() == '"' || value.front() == '\'' || value.front() == ' ')) {
        value.remove_prefix(1);
    }
    while (!value.empty() && (value.back() == '"' || value.back() == '\'' || value.back() == ' ')) {
        value.remove_suffix(1);
    }
    return std::string(value);
}

// The media type of a Content-Type, lower case, without parameters.
std::string MediaType(std::string_view contentType) {
    // For example "Text/HTML ; charset=x" gives "text/html". Every space is removed, not just the
    // ones at the ends.
    std::string type = LowerText(contentType.substr(0, contentType.find(';')));
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    return type;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// A byte order mark at the start: its length and the encoding it names.
std::pair<size_t, std::string> ByteOrderMark(std::string_view b) {
    // A position past the end reads as 0x100, which equals no byte, so a short buffer can never
    // match a longer mark.
    auto at = [&](size_t i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0x100u; };
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        return {3, "UTF-8"};
    }
    // Checked before UTF-16LE, because the UTF-16LE mark is the first two bytes of this one.
    if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        return {4, "UTF-32LE"};
    }
    if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        return {4, "UTF-32BE"};
    }
    if (at(0) == 0xFF && at(1) == 0xFE) {
        return {2, "UTF-16LE"};
    }
    if (at(0) == 0xFE && at(1) == 0xFF) {
        return {2, "UTF-16BE"};
    }
    return {0, {}};
}

// UTF-16 or UTF-32 without a mark, known by the zero bytes around the first characters.
std::string WideEncodingBySniffing(std::string_view b) {
    // The first character of these documents is ASCII, so in each wide form it shows as one
    // non-zero byte among zeros; the position of that byte names the form and the byte order.
    if (b.size() < 4) {
        return {};
    }
    const bool z0 = b[0] == 0, z1 = b[1] == 0, z2 = b[2] == 0, z3 = b[3] == 0;
    if (!z0 && z1 && z2 && z3) {
        return "UTF-32LE";
    }
    if (z0 && z1 && z2 && !z3) {
        return "UTF-32BE";
    }
    if (!z0 && z1 && !z2 && z3) {
        return "UTF-16LE";
    }
    if (z0 && !z1 && z2 && !z3) {
        return "UTF-16BE";
    }
    return {};
}

// The encoding an ASCII-compatible XML declaration names; empty when none.
std::string DeclaredEncoding(std::string_view b) {
    // Only the text up to "?>" is searched, or the whole buffer when there is none. The first
    // quote after "encoding" opens the value and the same kind of quote closes it, so
    // encoding='windows-1251' gives windows-1251.
    if (!b.starts_with("<?xml")) {
        return {};
    }
    const std::string_view declaration = b.substr(0, b.find("?>"));
    const size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) {
        return {};
    }
    const size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos) {
        return {};
    }
    const size_t end = declaration.find(declaration[quote], quote + 1);
    if (end == std::string_view::npos) {
        return {};
    }
    return std::string(declaration.substr(quote + 1, end - quote - 1));
}

enum class Sniffed { kXml, kHtml, kJson };

// Looks past white space, the declaration, processing instructions, comments and a doctype at the
// first element (or the first character, for JSON). Nothing while the bytes so far do not tell.
std::optional<Sniffed> SniffKind(std::string_view b, bool servedAsHtml) {
    bool htmlDoctype = false;
    size_t i = 0;
    // Each pass skips white space and then one construct of the prologue. Returning nothing asks
    // the caller to wait for more bytes.
    while (true) {
        const size_t next = b.find_first_not_of(" \t\r\n", i);
        if (next == std::string_view::npos) {
            return std::nullopt;
        }
        i = next;
        const std::string_view rest = b.substr(i);
        // A first non-blank "{" or "[" settles the kind as JSON before any markup is looked at.
        if (rest[0] == '{' || rest[0] == '[') {
            return Sniffed::kJson;
        }
        // Text that is neither JSON nor markup, or an unknown first element, counts as HTML when
        // the server said text/html or an HTML doctype came before it, and as XML otherwise.
        const Sniffed fallback = servedAsHtml || htmlDoctype ? Sniffed::kHtml : Sniffed::kXml;
        if (rest[0] != '<') {
            return fallback;
        }
        // Long enough to hold "<!doctype html" or "<rdf:RDF".
        if (rest.size() < 16) {
            return std::nullopt;
        }
        size_t skip = std::string_view::npos;
        if (rest.starts_with("<?")) {
            skip = rest.find("?>");
            skip = skip == std::string_view::npos ? skip : skip + 2;
        } else if (rest.starts_with("<!--")) {
            skip = rest.find("-->");
            skip = skip == std::string_view::npos ? skip : skip + 3;
        } else if (StartsWithIgnoringCase(rest, "<!doctype")) {
            // An HTML doctype before <rss> is a feed's mistake, not a page: the element decides.
            htmlDoctype = htmlDoctype || StartsWithIgnoringCase(rest, "<!doctype html");
            skip = rest.find('>');
            skip = skip == std::string_view::npos ? skip : skip + 1;
        } else if (rest.starts_with("<rss") || rest.starts_with("<feed") ||
                   rest.substr(0, 12).find("RDF") != std::string_view::npos) {
            return Sniffed::kXml;
        } else if (StartsWithIgnoringCase(rest, "<html")) {
            return Sniffed::kHtml;
        } else {
            return fallback;
        }
        // A construct whose end has not arrived yet leaves the kind undecided.
        if (skip == std::string_view::npos) {
            return std::nullopt;
        }
        i += skip;
    }
}

// Splits `list` on white space and compares each piece without regard to case, so rel="Alternate
// stylesheet" holds "alternate".
bool HasToken(std::string_view list, std::string_view token) {
    size_t i = 0;
    while (i < list.size()) {
        const size_t start = list.find_first_not_of(" \t\r\n", i);
        if (start == std::string_view::npos) {
            break;
        }
        const size_t end = std::min(list.find_first_of(" \t\r\n", start), list.size());
        if (EqualsIgnoringAsciiCase(list.substr(start, end - start), token)) {
            return true;
        }
        i = end;
    }
    return false;
}

// Only the media type is compared, so parameters such as a charset make no difference.
bool IsFeedType(std::string_view type) {
    const std::string media = MediaType(type);
    return media == "application/rss+xml" || media == "application/atom+xml" ||
           media == "application/feed+json" || media == "application/rdf+xml";
}

// xmlGetProp allocates the value, or returns null when the attribute is absent. The text is
// copied, then the value is freed.
std::string Property(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text(View(value));
    xmlFree(value);
    return text;
}

// Walks the siblings and, recursively, their children in document order, so the links come out in
// page order. FetchFeed reads the first of them. Links anywhere in the tree count, not only those
// in the head.
void CollectFeedLinks(xmlNode* node, std::vector<std::string>& links) {
    for (; node != nullptr; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        if (EqualsIgnoringAsciiCase(View(node->name), "link") &&
            HasToken(Property(node, "rel"), "alternate") && IsFeedType(Property(node, "type"))) {
            std::string href = CollapseWhiteSpace(Property(node, "href"));
            if (!href.empty()) {
                links.push_back(std::move(href));
            }
        }
        CollectFeedLinks(node->children, links);
    }
}

// The page is parsed leniently and without messages. The HTTP charset is passed when it is known,
// and libxml2 chooses otherwise. A page that yields no document gives no links.
std::vector<std::string> FeedLinksOfPage(std::string_view page, const std::string& charset) {
    const int options =
        HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
    Doc doc(htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr,
                           charset.empty() ? nullptr : charset.c_str(), options));
    std::vector<std::string> links;
    if (doc) {
        CollectFeedLinks(xmlDocGetRootElement(doc.get()), links);
    }
    return links;
}

std::optional<FeedChannelInfo> ReadJsonFeed(std::string_view text) {
    // With exceptions off, bad JSON gives a discarded value instead of throwing.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    const auto version = json.find("version");
    // The version must contain the JSON Feed version path, so an ordinary JSON object is not taken
    // for a feed.
    if (version == json.end() || !version->is_string() ||
        version->get<std::string>().find("jsonfeed.org/version/") == std::string::npos) {
        return std::nullopt;
    }
    auto text_of = [&](const char* key) {
        const auto value = json.find(key);
        return value != json.end() && value->is_string()
                   ? CollapseWhiteSpace(value->get<std::string>())
                   : std::string();
    };
    FeedChannelInfo info;
    info.format = FeedFormat::kJson;
    info.encoding = "UTF-8";
    info.channelTitle = text_of("title");
    info.channelDescription = HtmlToText(text_of("description"));
    info.channelLink = text_of("home_page_url");
    info.selfLink = text_of("feed_url");
    // Hubs without a string "url" are skipped. Unlike the other fields, hub addresses are kept as
    // written, without white-space collapsing.
    if (const auto hubs = json.find("hubs"); hubs != json.end() && hubs->is_array()) {
        for (const auto& hub : *hubs) {
            if (hub.is_object() && hub.contains("url") && hub["url"].is_string()) {
                info.hubs.push_back(hub["url"].get<std::string>());
            }
        }
    }
    return info;
}

// Handlers that drop libxml2's messages, so that parse errors in a feed print nothing.
void IgnoreError(void*, xmlErrorPtr) {}

void IgnoreGenericError(void*, const char*, ...) {}

}  // namespace

// Holds all of the reading state. The SAX callbacks get `this` as their user data, so the Impl
// stays at one address inside FeedReader's unique_ptr for as long as its parser context exists.
class FeedReader::Impl {
public:
    explicit Impl(std::string_view contentType)
        : charset_(CharsetOf(contentType)), servedAsHtml_(MediaType(contentType) == "text/html") {}

    // Each mode keeps every byte in kept_. XML mode also pushes the new chunk, and HTML mode
    // rescans from where the new bytes join the old ones. A false return means done_: nothing more
    // will be used.
    bool Feed(std::string_view bytes) {
        if (done_) {
            return false;
        }
        // kept_ never grows beyond kFeedReadCap, so this subtraction cannot underflow; the bytes
        // past the cap are dropped.
        bytes = bytes.substr(0, kFeedReadCap - kept_.size());
        const size_t before = kept_.size();
        kept_.append(bytes);
        if (mode_ == Mode::kUndecided) {
            // Decide pushes everything kept so far, so the chunk that triggers it is not pushed a
            // second time.
            if (kept_.size() >= kPreludeSize || PreludeTells()) {
                Decide();
            }
        } else if (mode_ == Mode::kXml) {
            PushXml(bytes, false);
        } else if (mode_ == Mode::kHtml) {
            CheckHeadEnd(before);
        }
        if (kept_.size() >= kFeedReadCap) {
            done_ = true;
        }
        return !done_;
    }

    // A reader that is still undecided decides on whatever arrived, however short it is.
    FeedDocument Finish() {
        if (mode_ == Mode::kUndecided) {
            Decide();
        }
        // The end flag goes only to a parser that was not stopped. A stopped parser takes no more
        // input.
        if (mode_ == Mode::kXml && !done_) {
            PushXml({}, true);
        }
        done_ = true;
        FeedDocument document;
        if (mode_ == Mode::kJson) {
            document.channel = ReadJsonFeed(kept_);
        } else if (mode_ == Mode::kHtml) {
            document.isHtml = true;
            document.feedLinks = FeedLinksOfPage(kept_, charset_);
        } else if (format_ != FeedFormat::kUnknown && sawChannel_) {
            info_.format = format_;
            info_.encoding = encoding_;
            // Titles and descriptions in the feed's own vocabulary win. Dublin Core and iTunes
            // values fill the gaps, and iTunes categories count only when no plain category was
            // found.
            if (!sawTitle_) {
                info_.channelTitle = fallbackTitle_;
            }
            if (!sawDescription_) {
                info_.channelDescription = fallbackDescription_;
            }
            if (!info_.hasCategory && !itunesCategories_.empty()) {
                info_.hasCategory = true;
                info_.channelCategory = itunesCategories_;
            }
            document.channel = info_;
        }
        return document;
    }

    size_t BytesTaken() const { return kept_.size(); }

private:
    enum class Mode { kUndecided, kXml, kHtml, kJson };
    enum class Field { kNone, kTitle, kDescription, kLink, kCategory };

    // Whether the start seen so far settles the document's kind and encoding.
    bool PreludeTells() const {
        // Wide encodings settle the question at once, because such a document is always read as
        // XML.
        const std::string_view body = std::string_view(kept_).substr(ByteOrderMark(kept_).first);
        if (!WideEncodingBySniffing(body).empty()) {
            return true;
        }
        // An XML declaration must be whole for its encoding to count.
        if (body.starts_with("<?xml") && body.find("?>") == std::string_view::npos) {
            return false;
        }
        return SniffKind(body, servedAsHtml_).has_value();
    }

    // Runs once. A UTF-8 mark does not make the document wide, so it is still sniffed and may turn
    // out to be JSON or HTML; UTF-16 and UTF-32 always go to XML.
    void Decide() {
        const auto [markLength, markEncoding] = ByteOrderMark(kept_);
        const std::string_view body = std::string_view(kept_).substr(markLength);
        std::string forced = markEncoding;
        if (forced.empty()) {
            forced = WideEncodingBySniffing(body);
        }
        const bool wide = !forced.empty() && forced != "UTF-8";
        const Sniffed kind = wide ? Sniffed::kXml
                                  : SniffKind(body, servedAsHtml_)
                                        .value_or(servedAsHtml_ ? Sniffed::kHtml : Sniffed::kXml);
        if (kind == Sniffed::kJson) {
            mode_ = Mode::kJson;
            // The byte order mark is dropped so that the JSON parser sees the opening bracket
            // first.
            kept_.erase(0, markLength);
            return;
        }
        if (kind == Sniffed::kHtml) {
            StartHtml();
            return;
        }
        mode_ = Mode::kXml;
        // The encoding is decided here, once: the byte order mark or the zero bytes of UTF-16/32,
        // then the declaration, then the HTTP charset, then UTF-8. The parser is told to ignore
        // the declaration, so that one naming an encoding the bytes cannot be in ("UTF-32" in
        // UTF-16, say) does not switch it mid-way.
        if (forced.empty()) {
            const std::string declared = DeclaredEncoding(body);
            // For example, with no mark, a declaration naming windows-1251 and an HTTP charset of
            // utf-8, windows-1251 wins.
            forced = !declared.empty() ? declared : !charset_.empty() ? charset_ : "UTF-8";
        }
        encoding_ = forced;
        // Zeroing the struct leaves every other handler unset. XML_SAX2_MAGIC makes libxml2 call
        // the namespace-aware start and end handlers.
        xmlSAXHandler sax;
        std::memset(&sax, 0, sizeof sax);
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &Impl::OnStart;
        sax.endElementNs = &Impl::OnEnd;
        sax.characters = &Impl::OnText;
        sax.cdataBlock = &Impl::OnCdata;
        sax.serror = &IgnoreError;
        // No bytes are given here, because the body is pushed only after the encoding has been
        // switched.
        ctxt_.reset(xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr));
        if (!ctxt_) {
            done_ = true;
            return;
        }
        xmlCtxtUseOptions(ctxt_.get(), XML_PARSE_NONET | XML_PARSE_RECOVER | XML_PARSE_NOERROR |
                                           XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC);
        // Conversion errors are reported outside the context; they are no news to anyone.
        xmlSetGenericErrorFunc(nullptr, &IgnoreGenericError);
        // For an encoding libxml2 has no handler for, no switch is made and the reported encoding
        // becomes UTF-8.
        if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(forced.c_str())) {
            xmlSwitchToEncoding(ctxt_.get(), handler);
        } else {
            encoding_ = "UTF-8";
        }
        // Pushes everything kept after the mark, not just the last chunk.
        PushXml(body, false);
    }

    void StartHtml() {
        mode_ = Mode::kHtml;
        CheckHeadEnd(0);
    }

    // A page's feed links are in its head: once it ends, the rest is not needed.
    void CheckHeadEnd(size_t from) {
        // Backs up 8 bytes so that "</head" or "<body" split across two chunks is still found;
        // from=1000, for instance, scans from 992. Only that tail is lowered each time.
        const size_t start = from > 8 ? from - 8 : 0;
        const std::string lower = LowerText(std::string_view(kept_).substr(start));
        if (lower.find("</head") != std::string::npos || lower.find("<body") != std::string::npos) {
            done_ = true;
        }
    }

    // The int cast is bounded, since chunks come from kept_, which is capped at kFeedReadCap.
    void PushXml(std::string_view bytes, bool end) {
        if (!ctxt_ || done_) {
            return;
        }
        xmlParseChunk(ctxt_.get(), bytes.data(), static_cast<int>(bytes.size()), end ? 1 : 0);
        // A root html element hands the document to HTML mode. The context is dropped and kept_,
        // which holds all bytes so far, is checked for the end of the head. done_ is cleared
        // because Stop set it.
        if (switchToHtml_) {
            ctxt_.reset();
            done_ = false;
            StartHtml();
        }
    }

    // done_ is set first so that callbacks still queued from the current chunk are ignored.
    // xmlStopParser ends the running xmlParseChunk.
    void Stop() {
        done_ = true;
        xmlStopParser(ctxt_.get());
    }

    // Podcasts write iTunes' namespace in either letter case.
    static bool IsItunesNs(std::string_view ns) { return EqualsIgnoringAsciiCase(ns, kItunesNs); }

    // An empty namespace is RSS written without xmlns.
    static bool IsRssNs(std::string_view ns) {
        // Userland's namespaces ("rss", "rss2", "rss2.1", ...) all name plain RSS.
        return ns.empty() || ns.starts_with(kUserlandPrefix) || ns == kHarvardRssNs ||
               ns == kRss10Ns || ns == kRss090Ns;
    }

    // SAX2 passes attributes in fives: local name, prefix, namespace URI, value start and value
    // end. The value is not NUL-terminated, so its length comes from the two pointers. Only
    // attributes without a namespace match.
    static std::string Attribute(int count, const xmlChar** attributes, std::string_view name) {
        for (int i = 0; i < count; ++i) {
            const xmlChar** attribute = attributes + 5 * i;
            if (View(attribute[0]) == name && attribute[2] == nullptr) {
                // Without entity substitution the parser hands "&amp;" on as "&#38;".
                return DecodeHtmlReferences(
                    std::string_view(reinterpret_cast<const char*>(attribute[3]),
                                     static_cast<size_t>(attribute[4] - attribute[3])));
            }
        }
        return {};
    }

    // Sets the format and the depth at which header elements sit: 3 under rss/channel and
    // rdf:RDF/channel, and 2 under an Atom feed. Any other root stops reading, so the document
    // yields no channel.
    void RootElement(std::string_view name, std::string_view ns, int count,
                     const xmlChar** attributes) {
        if (name == "rss" && IsRssNs(ns)) {
            const std::string version = Attribute(count, attributes, "version");
            // version="2.0" or the Userland rss2 namespace gives kRss20; "0.91", or no version at
            // all, gives kRss09x.
            format_ = version.starts_with("2") || ns == kUserlandNs ? FeedFormat::kRss20
                                                                    : FeedFormat::kRss09x;
            headerDepth_ = 3;
        } else if (name == "RDF" && ns == kRdfNs) {
            format_ = FeedFormat::kRss10;
            headerDepth_ = 3;
        } else if (name == "feed" && (ns == kAtomNs || ns == kAtom03Ns)) {
            format_ = FeedFormat::kAtom;
            headerDepth_ = 2;
            sawChannel_ = true;
        } else if (EqualsIgnoringAsciiCase(name, "html")) {
            switchToHtml_ = true;
            Stop();
        } else {
            Stop();
        }
    }

    void StartElement(std::string_view name, std::string_view ns, int count,
                      const xmlChar** attributes) {
        // depth_ is raised before any return, so that the decrement in EndElement always balances
        // it.
        ++depth_;
        if (depth_ == 1) {
            RootElement(name, ns, count, attributes);
            return;
        }
        // Inside a field, child elements add only a space between words, and their text keeps
        // flowing into text_.
        if (field_ != Field::kNone) {
            // Inline XHTML: its scripts and style sheets are no text.
            if (skipDepth_ == 0 && (name == "script" || name == "style")) {
                skipDepth_ = depth_;
            }
            text_ += ' ';
            return;
        }
        const bool atom = format_ == FeedFormat::kAtom;
        // At depth 2 of RSS only the channel matters. An item beside it, as RSS 1.0 places them,
        // ends the header once the channel has been seen.
        if (!atom && depth_ == 2) {
            if (name == "channel" && IsRssNs(ns)) {
                sawChannel_ = true;
                // A channel in the RSS 0.90 namespace turns an rdf:RDF root into 0.9x rather than
                // 1.0.
                if (ns == kRss090Ns) {
                    format_ = FeedFormat::kRss09x;
                }
            } else if (name == "item" && sawChannel_) {
                Stop();
            }
            return;
        }
        // iTunes categories count at any depth from the header down, so nested subcategories are
        // added after their parent.
        if (IsItunesNs(ns) && name == "category" && depth_ >= headerDepth_) {
            const std::string text = CollapseWhiteSpace(Attribute(count, attributes, "text"));
            if (!text.empty()) {
                itunesCategories_ += (itunesCategories_.empty() ? "" : ", ") + text;
            }
            return;
        }
        if (depth_ != headerDepth_) {
            return;
        }
        // The first item or entry at header depth ends the header, and nothing after it is read.
        if ((atom && name == "entry") || (!atom && name == "item")) {
            Stop();
            return;
        }
        // In RSS, atom:link carries the self and hub links. In Atom, a link without rel or with
        // rel="alternate" is the site's address. The first self link and the first site link are
        // kept, along with every hub.
        if ((ns == kAtomNs || (atom && ns == kAtom03Ns)) && name == "link") {
            const std::string rel = Attribute(count, attributes, "rel");
            const std::string href = CollapseWhiteSpace(Attribute(count, attributes, "href"));
            if (rel == "self" && info_.selfLink.empty()) {
                info_.selfLink = href;
            } else if (rel == "hub" && !href.empty()) {
                info_.hubs.push_back(href);
            } else if (atom && (rel.empty() || rel == "alternate") && info_.channelLink.empty()) {
                info_.channelLink = href;
            }
            return;
        }
        if (atom && (ns == kAtomNs || ns == kAtom03Ns)) {
            if (name == "category") {
                AddCategory(Attribute(count, attributes, "term"));
            } else if (name == "title" || name == "subtitle" || name == "tagline") {
                const std::string type = Attribute(count, attributes, "type");
                // An Atom type of html marks escaped HTML to be reduced to text. Other types,
                // xhtml among them, are read as plain text, with child elements turning into
                // spaces.
                BeginField(name == "title" ? Field::kTitle : Field::kDescription,
                           type == "html" || type == "text/html");
            }
            return;
        }
        if (!atom && IsRssNs(ns)) {
            if (name == "title") {
                BeginField(Field::kTitle, false);
            } else if (name == "description") {
                // RSS descriptions are always treated as HTML.
                BeginField(Field::kDescription, true);
            } else if (name == "link") {
                BeginField(Field::kLink, false);
            } else if (name == "category") {
                BeginField(Field::kCategory, false);
            }
        } else if (!atom && ns == kDcNs && name == "subject") {
            BeginField(Field::kCategory, false);
        } else if (!atom && ns == kDcNs && name == "title") {
            BeginField(Field::kTitle, false, true);
        } else if (IsItunesNs(ns) && (name == "subtitle" || name == "summary")) {
            BeginField(Field::kDescription, true, true);
        }
    }

    // Only one field is collected at a time, starting at the current depth. Fallback fields go to
    // fallbackTitle_ and fallbackDescription_ instead of info_.
    void BeginField(Field field, bool html, bool fallback = false) {
        field_ = field;
        fieldIsFallback_ = fallback;
        fieldDepth_ = depth_;
        fieldIsHtml_ = html;
        fieldHadCdata_ = false;
        text_.clear();
    }

    // Empty names are skipped. The rest are joined with ", " in the order they arrive.
    void AddCategory(std::string_view raw) {
        const std::string category = CollapseWhiteSpace(raw);
        if (category.empty()) {
            return;
        }
        info_.channelCategory += (info_.hasCategory ? ", " : "") + category;
        info_.hasCategory = true;
    }

    void EndElement(std::string_view name, std::string_view ns) {
        if (skipDepth_ == depth_) {
            skipDepth_ = 0;
        }
        // A field closes only at the depth where it opened, so end tags of nested inline elements
        // do not end it.
        if (field_ != Field::kNone && depth_ == fieldDepth_) {
            // Text in a CDATA section is often written as HTML, references and all.
            const std::string value = fieldIsHtml_     ? HtmlToText(text_)
                                      : fieldHadCdata_ ? DecodeHtmlReferences(text_)
                                                       : CollapseWhiteSpace(text_);
            // A fallback keeps the first value that arrives while it is still empty. Clearing
            // field_ makes the switch below do nothing.
            if (fieldIsFallback_) {
                std::string& fallback =
                    field_ == Field::kTitle ? fallbackTitle_ : fallbackDescription_;
                if (fallback.empty()) {
                    fallback = value;
                }
                field_ = Field::kNone;
            }
            switch (field_) {
                case Field::kTitle:
                    // The first title wins even when it is empty, and marks the title as seen, so
                    // the fallbacks are not used.
                    if (!sawTitle_) {
                        info_.channelTitle = value;
                        sawTitle_ = true;
                    }
                    break;
                case Field::kDescription:
                    if (!sawDescription_) {
                        info_.channelDescription = value;
                        sawDescription_ = true;
                    }
                    break;
                case Field::kLink:
                    if (info_.channelLink.empty()) {
                        info_.channelLink = value;
                    }
                    break;
                case Field::kCategory:
                    AddCategory(value);
                    break;
                case Field::kNone:
                    break;
            }
            field_ = Field::kNone;
        }
        --depth_;
        // Closing the RSS channel ends the header, and depth 0 means that the root closed.
        if (format_ != FeedFormat::kAtom && depth_ == 1 && name == "channel" && IsRssNs(ns)) {
            Stop();
        } else if (depth_ == 0) {
            Stop();
        }
    }

    // SAX2 callbacks: each one casts the user data back to Impl and ignores events that arrive
    // after Stop.
    static void OnStart(void* self, const xmlChar* name, const xmlChar*, const xmlChar* ns, int,
                        const xmlChar**, int count, int, const xmlChar** attributes) {
        auto& impl = *static_cast<Impl*>(self);
        if (!impl.done_) {
            impl.StartElement(View(name), View(ns), count, attributes);
        }
    }

    static void OnEnd(void* self, const xmlChar* name, const xmlChar*, const xmlChar* ns) {
        auto& impl = *static_cast<Impl*>(self);
        if (!impl.done_) {
            impl.EndElement(View(name), View(ns));
        }
    }

    static void OnText(void* self, const xmlChar* text, int length) {
        auto& impl = *static_cast<Impl*>(self);
        // text_ stops growing at kFeedReadCap, so even a huge field stays within the download cap.
        if (!impl.done_ && impl.field_ != Field::kNone && impl.skipDepth_ == 0 &&
            impl.text_.size() < kFeedReadCap) {
            impl.text_.append(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
        }
    }

    // CDATA marks the field so that HTML references in its text get decoded.
    static void OnCdata(void* self, const xmlChar* text, int length) {
        static_cast<Impl*>(self)->fieldHadCdata_ = true;
        OnText(self, text, length);
    }

    std::string charset_;
    bool servedAsHtml_;
    Mode mode_ = Mode::kUndecided;
    bool done_ = false;
    bool switchToHtml_ = false;
    std::string kept_;
    ParserCtxt ctxt_;
    std::string encoding_;

    FeedFormat format_ = FeedFormat::kUnknown;
    bool sawChannel_ = false;
    int depth_ = 0;
    // 3 suits RSS. RootElement sets the depth for each format.
    int headerDepth_ = 3;
    Field field_ = Field::kNone;
    int fieldDepth_ = 0;
    // The depth of the script or style element being skipped inside a field; 0 when there is none.
    int skipDepth_ = 0;
    // Where no title or description of the feed's own vocabulary is found, Dublin Core's title
    // and iTunes' subtitle or summary stand in.
    bool fieldIsFallback_ = false;
    std::string fallbackTitle_;
    std::string fallbackDescription_;
    bool fieldIsHtml_ = false;
    bool fieldHadCdata_ = false;
    std::string text_;
    bool sawTitle_ = false;
    bool sawDescription_ = false;
    std::string itunesCategories_;
    FeedChannelInfo info_;
};

// The Impl lives on the heap, so the callbacks' pointer to it stays valid.
FeedReader::FeedReader(std::string_view contentType) : impl_(std::make_unique<Impl>(contentType)) {}

FeedReader::~FeedReader() = default;

bool FeedReader::Feed(std::string_view bytes) {
    return impl_->Feed(bytes);
}

FeedDocument FeedReader::Finish() {
    return impl_->Finish();
}

size_t FeedReader::BytesTaken() const {
    return impl_->BytesTaken();
}

// Reads a whole buffer in one go; bytes past kFeedReadCap are ignored.
FeedDocument ReadFeedDocument(std::string_view bytes, std::string_view contentType) {
    FeedReader reader(contentType);
    reader.Feed(bytes);
    return reader.Finish();
}

}  // namespace feedcaster
