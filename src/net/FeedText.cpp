/*
 * Turns feed text that may hold HTML into plain text. HtmlToText parses markup with libxml2 and
 * walks the tree with AppendText, or falls back to DecodeHtml when the text has no '<' or the
 * parse fails. DecodeHtml scans byte by byte, turning character references into UTF-8 through
 * ReferenceValue and AppendUtf8. Every path ends in CollapseWhiteSpace, so the spaces added at
 * tags and block elements shrink to single separators.
 */
#include "net/FeedText.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

#include "store/AsciiCase.h"

namespace feedcaster {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Zero, surrogates and values past U+10FFFF become U+FFFD, so the output stays valid UTF-8; e.g.
// 0xE9 becomes the two bytes C3 A9.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The code point of the reference `name` (without "&" and ";"), or nothing.
std::optional<uint32_t> ReferenceValue(std::string_view name) {
    // Numeric form: at most 8 digits keeps the value within uint32_t; "#x41" reads hex digits "41"
    // and yields 0x41.
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8) {
            return std::nullopt;
        }
        uint32_t value = 0;
        for (char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (hex && c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (hex && c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            }
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        }
        return value;
    }
    // Named references are looked up in libxml2's HTML entity table; "apos" is answered directly
    // without the lookup.
    if (name.empty() || name.size() > 32) {
        return std::nullopt;
    }
    if (name == "apos") {
        return 0x27;
    }
    const std::string key(name);
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(key.c_str()));
    if (entity == nullptr) {
        return std::nullopt;
    }
    return entity->value;
}

struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view candidate : names) {
        if (EqualsIgnoringAsciiCase(name, candidate)) {
            return true;
        }
    }
    return false;
}

// The text of `node` and its followers, without scripts and style sheets; elements that break
// the line part words.
void AppendText(xmlNode* node, std::string& text) {
    // Walks siblings in a loop and children by recursion, so the recursion depth follows the
    // tree's depth; comments and other non-element nodes add nothing.
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content != nullptr) {
                text += reinterpret_cast<const char*>(node->content);
            }
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        const std::string_view name = reinterpret_cast<const char*>(node->name);
        // The whole subtree of these elements is skipped, text included.
        if (IsOneOf(name, {"script", "style", "head", "template", "noscript"})) {
            continue;
        }
        const bool breaks = IsOneOf(
            name, {"br", "p",  "div", "li",      "ul",      "ol",     "h1",     "h2",         "h3",
                   "h4", "h5", "h6",  "tr",      "td",      "th",     "table",  "blockquote", "pre",
                   "hr", "dd", "dt",  "section", "article", "header", "footer", "img"});
        // Spaces go both before and after the element's text so that neighbouring words never
        // join; CollapseWhiteSpace later merges the repeats.
        if (breaks) {
            text += ' ';
        }
        AppendText(node->children, text);
        if (breaks) {
            text += ' ';
        }
    }
}

}  // namespace

std::string CollapseWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A no-break space (U+00A0 in UTF-8) counts as white space too.
        const bool noBreakSpace = c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0';
        if (IsSpace(c) || noBreakSpace) {
            // Leading white space is dropped because nothing is pending while the output is empty.
            // Trailing white space is dropped because a pending space is only written before a
            // later non-space. E.g. "  a \xC2\xA0 b " gives "a b".
            pendingSpace = !out.empty();
            i += noBreakSpace ? 1 : 0;
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        out += c;
    }
    return out;
}

namespace {

std::string DecodeHtml(std::string_view html, bool stripTags) {
    std::string text;
    text.reserve(html.size());
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<' && stripTags) {
            // A comment is skipped to its "-->"; any other tag is skipped to the next '>'. An
            // unclosed one swallows the rest of the input.
            if (html.substr(i, 4) == "<!--") {
                const size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
            } else {
                const size_t end = html.find('>', i + 1);
                i = end == std::string_view::npos ? html.size() : end + 1;
            }
            // A tag separates words ("<p>one</p><p>two</p>").
            text += ' ';
            continue;
        }
        if (c == '&') {
            const size_t end = html.find(';', i + 1);
            // The limit of 34 leaves room for a 32-character name plus its '&'. An unterminated,
            // too long or unknown reference is kept as a literal '&', e.g. "&amp;" becomes "&" but
            // "&foo;" stays as written.
            if (end != std::string_view::npos && end - i <= 34) {
                if (const auto code = ReferenceValue(html.substr(i + 1, end - i - 1))) {
                    AppendUtf8(text, *code);
                    i = end + 1;
                    continue;
                }
            }
        }
        text += c;
        ++i;
    }
    return CollapseWhiteSpace(text);
}

}  // namespace

std::string HtmlToText(std::string_view html) {
    // Without a '<' there is nothing to parse, so only the references are decoded.
    if (html.find('<') == std::string_view::npos) {
        return DecodeHtml(html, false);
    }
    // The wrapper puts the fragment inside a body of a full page; AppendText starts at the root
    // and skips head.
    const std::string page = "<html><body>" + std::string(html) + "</body></html>";
    // No network access, no error or warning output, recovery from broken markup, and no default
    // doctype.
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_RECOVER | HTML_PARSE_NODEFDTD;
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "UTF-8", options));
    if (!doc) {
        // If libxml2 returns no document, the tags are cut out by the plain byte scan instead.
        return DecodeHtml(html, true);
    }
    std::string text;
    AppendText(xmlDocGetRootElement(doc.get()), text);
    return CollapseWhiteSpace(text);
}

std::string DecodeHtmlReferences(std::string_view text) {
    return DecodeHtml(text, false);
}

}  // namespace feedcaster
