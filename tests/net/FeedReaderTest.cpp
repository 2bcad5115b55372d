/*
 * Tests the feed parser: ReadFeedDocument on whole byte strings, FeedReader fed in pieces, and the
 * text helpers. A table of Case entries pairs raw bytes and an optional Content-Type with an
 * Expected header. Channel turns that header into the FeedChannelInfo the reader must produce, and
 * each case is read both whole and in 7-byte pieces. Further tests cover refusing what is not a
 * feed, entity handling, HTML pages and their feed links, and where the reader stops: at the first
 * item or at kFeedReadCap.
 */
#include "net/FeedReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "net/FeedText.h"
#include "support/TestEnvironment.h"

namespace feedcaster {

// Lets gtest print a FeedChannelInfo in failure messages, field by field with only the count of
// hubs; it sits in FeedChannelInfo's namespace so gtest finds it by argument-dependent lookup.
void PrintTo(const FeedChannelInfo& info, std::ostream* out) {
    *out << "{" << FeedFormatName(info.format) << " title[" << info.channelTitle << "] description["
         << info.channelDescription << "] link[" << info.channelLink << "] category["
         << info.channelCategory << "] " << info.hasCategory << " self[" << info.selfLink
         << "] hubs " << info.hubs.size() << " encoding[" << info.encoding << "]}";
}

namespace {

// One case's expected channel header; the defaults cover the common case of UTF-8 with no self
// link and no hubs.
struct Expected {
    FeedFormat format;
    std::string title;
    std::string description;
    std::string link;
    std::string category;  // empty: no category
    std::string encoding = "UTF-8";
    std::string selfLink = {};
    std::vector<std::string> hubs = {};
};

// Builds the FeedChannelInfo the reader should produce; hasCategory follows from a non-empty
// category, so a case cannot expect a category that is present but empty.
FeedChannelInfo Channel(const Expected& e) {
    FeedChannelInfo info;
    info.format = e.format;
    info.channelTitle = e.title;
    info.channelDescription = e.description;
    info.channelLink = e.link;
    info.channelCategory = e.category;
    info.hasCategory = !e.category.empty();
    info.encoding = e.encoding;
    info.selfLink = e.selfLink;
    info.hubs = e.hubs;
    return info;
}

// Writes each code unit of a wide string as sizeof(Char) bytes in the chosen byte order, giving
// raw UTF-16 or UTF-32 input; for example char16_t 0x4E2D becomes bytes 0x4E 0x2D big-endian and
// 0x2D 0x4E little-endian.
template <typename Char>
std::string Bytes(std::basic_string_view<Char> text, bool bigEndian) {
    std::string bytes;
    for (Char c : text) {
        for (size_t i = 0; i < sizeof(Char); ++i) {
            // Big-endian writes the most significant byte first: for char32_t the shifts run 24,
            // 16, 8, 0, and little-endian runs 0, 8, 16, 24.
            const size_t shift = bigEndian ? 8 * (sizeof(Char) - 1 - i) : 8 * i;
            bytes += static_cast<char>((static_cast<uint32_t>(c) >> shift) & 0xFF);
        }
    }
    return bytes;
}

// Closes an RSS channel after one item whose category must not leak into the channel's category.
const std::string kRssTail =
    "<item><title>Item</title><category>item-tag</category></item>"
    "</channel></rss>";

// what labels failure messages; contentType is the HTTP header value, empty when there is none.
struct Case {
    const char* what;
    std::string bytes;
    std::string contentType;
    Expected expected;
};

// Each case isolates one rule of the reader. The expectations show that several channel categories
// are trimmed and joined with ", " and that an item's category never counts. A declared encoding
// is reported as written (lowercase "utf-8" stays lowercase), and a document cut inside its
// description keeps the fields already closed.
std::vector<Case> FeedCases() {
    // Other cases fix precedence: the XML declaration beats the HTTP charset, and the channel's
    // own category beats nested podcast categories. An image's or text input's title is never the
    // channel's. Wide encodings are detected from a byte order mark or from the byte pattern
    // alone, and an unknown declared name yields the detected encoding.
    return {
        {"RSS 2.0 with two categories",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\"><channel>\n"
         "  <title>Alpha</title>\n  <link>http://alpha.example/</link>\n"
         "  <description>Beta</description>\n  <category>news</category>\n"
         "  <category> tech </category>\n" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "Alpha", "Beta", "http://alpha.example/", "news, tech", "utf-8"}},
        {"RSS 0.91",
         "<rss version=\"0.91\"><channel><title>Old</title><link>http://old.example/</link>"
         "<description>Old feed</description><language>en</language>" +
             kRssTail,
         "",
         {FeedFormat::kRss09x, "Old", "Old feed", "http://old.example/", ""}},
        {"rss without a version",
         "<rss><channel><title>Bare</title><link>http://bare.example/</link>" + kRssTail,
         "",
         {FeedFormat::kRss09x, "Bare", "", "http://bare.example/", ""}},
        {"the userland RSS 2 namespace",
         "<rss xmlns=\"http://backend.userland.com/rss2\"><channel><title>Land</title>"
         "<link>http://land.example/</link><description>D</description>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "Land", "D", "http://land.example/", ""}},
        {"RSS 1.0 (RDF), item after the channel, dc:subject",
         "<?xml version=\"1.0\"?><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
         " xmlns=\"http://purl.org/rss/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<channel rdf:about=\"http://rdf.example/\"><title>Rdf</title>"
         "<link>http://rdf.example/</link><description>Resource</description>"
         "<dc:subject>science</dc:subject><items><rdf:Seq><rdf:li rdf:resource=\"http://x/1\"/>"
         "</rdf:Seq></items></channel><image><title>Logo</title></image>"
         "<item><title>I</title><dc:subject>no</dc:subject></item></rdf:RDF>",
         "",
         {FeedFormat::kRss10, "Rdf", "Resource", "http://rdf.example/", "science"}},
        {"RSS 0.90 (RDF, Netscape namespace)",
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
         " xmlns=\"http://my.netscape.com/rdf/simple/0.9/\"><channel><title>Ninety</title>"
         "<link>http://ninety.example/</link><description>N</description></channel>"
         "<item><title>I</title></item></rdf:RDF>",
         "",
         {FeedFormat::kRss09x, "Ninety", "N", "http://ninety.example/", ""}},
        {"Atom 1.0: html title, xhtml subtitle, self link first, hub, categories",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">"
         "<title type=\"html\">Tom &amp;amp; &lt;em&gt;Jerry&lt;/em&gt;</title>"
         "<subtitle type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\">A <b>bold</b>\n"
         "<script>alert('x')</script>  claim</div></subtitle>"
         "<link rel=\"self\" href=\"http://atom.example/feed.atom\"/>"
         "<link rel=\"hub\" href=\"https://hub.example/\"/>"
         "<link href=\"http://atom.example/\"/><link rel=\"alternate\" href=\"http://second/\"/>"
         "<category term=\"cats\"/><category term=\"dogs\" label=\"Dogs\"/>"
         "<entry><title>E</title><link href=\"http://entry/\"/><category term=\"no\"/></entry>"
         "</feed>",
         "",
         {FeedFormat::kAtom,
          "Tom & Jerry",
          "A bold claim",
          "http://atom.example/",
          "cats, dogs",
          "utf-8",
          "http://atom.example/feed.atom",
          {"https://hub.example/"}}},
        {"JSON Feed 1.1",
         R"({"version": "https://jsonfeed.org/version/1.1", "title": "  Jay  Son ",
             "home_page_url": "https://json.example/", "feed_url": "https://json.example/feed.json",
             "description": "<p>Feeds &amp; more</p>",
             "hubs": [{"type": "WebSub", "url": "https://hub.example/"}],
             "items": [{"id": "1", "title": "no"}]})",
         "",
         {FeedFormat::kJson,
          "Jay Son",
          "Feeds & more",
          "https://json.example/",
          "",
          "UTF-8",
          "https://json.example/feed.json",
          {"https://hub.example/"}}},
        {"CDATA, references and escaped HTML",
         "<rss version=\"2.0\"><channel><title><![CDATA[Caf&eacute; &amp; Bar]]></title>"
         "<link>\n  http://cafe.example/\n</link>"
         "<description>&lt;p&gt;Good &amp;amp;\n\n cheap&lt;/p&gt;&lt;p&gt;Since&#160;1999"
         " &#8217;&#x2019;&lt;/p&gt;</description>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "Caf\u00e9 & Bar", "Good & cheap Since 1999 \u2019\u2019",
          "http://cafe.example/", ""}},
        {"CDATA description holding HTML",
         "<rss version=\"2.0\"><channel><title>C</title><link>http://c/</link>"
         "<description><![CDATA[<p>One <a href=\"x\">two</a></p>]]></description>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "C", "One two", "http://c/", ""}},
        {"an image's title and a text input's before the channel's, an item's category",
         "<rss version=\"2.0\"><channel><image><title>Logo</title><link>http://img/</link>"
         "<url>http://img/x.png</url></image><textInput><title>Search</title>"
         "<description>Box</description><link>http://search/</link></textInput>"
         "<title>Real</title><link>http://real.example/</link><description>Real one</description>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "Real", "Real one", "http://real.example/", ""}},
        {"a header after a long comment and a stylesheet",
         "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"/feed.xsl\"?>\n<!--" +
             std::string(5000, '=') +
             "-->\n<rss version=\"2.0\"><channel><title>Late</title><link>http://late/</link>"
             "<description>Far down</description>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "Late", "Far down", "http://late/", ""}},
        {"an HTML doctype before the feed",
         "<?xml version=\"1.0\"?><!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://site.invalid/\">\n<rss><channel><title>Found</title></channel></rss>",
         "",
         {FeedFormat::kRss09x, "Found", "", "", ""}},
        {"iTunes categories, nested, when the channel has none",
         "<rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\">"
         "<channel><title>Pod</title><link>http://pod/</link>"
         "<itunes:category text=\"Technology\"><itunes:category text=\"Podcasting\"/>"
         "</itunes:category><itunes:category text=\"Arts &amp; Crafts\"/>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "Pod", "", "http://pod/", "Technology, Podcasting, Arts & Crafts"}},
        {"the channel's own category wins over iTunes categories",
         "<rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\">"
         "<channel><title>Pod</title><itunes:category text=\"Technology\"/>"
         "<category>own</category>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "Pod", "", "", "own"}},
        {"Dublin Core's title and iTunes' summary stand in for missing ones",
         "<rss version=\"2.0\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
         "xmlns:itunes=\"http://www.itunes.com/DTDs/Podcast-1.0.dtd\"><channel>"
         "<itunes:summary>Sum &amp; more</itunes:summary><dc:title>Dc</dc:title>"
         "<link>http://d/</link>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "Dc", "Sum & more", "http://d/", ""}},
        {"RSS with atom:link self and hubs",
         "<rss version=\"2.0\" xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel>"
         "<atom:link rel=\"self\" href=\"http://s.example/rss\" type=\"application/rss+xml\"/>"
         "<atom:link rel=\"hub\" href=\"http://hub1/\"/><atom:link rel=\"hub\" "
         "href=\"http://hub2/\"/>"
         "<title>S</title><link>http://s.example/</link>" +
             kRssTail,
         "",
         {FeedFormat::kRss20,
          "S",
          "",
          "http://s.example/",
          "",
          "UTF-8",
          "http://s.example/rss",
          {"http://hub1/", "http://hub2/"}}},
        {"windows-1251 declared",
         "<?xml version=\"1.0\" encoding=\"windows-1251\"?><rss version=\"2.0\"><channel>"
         "<title>\xCF\xF0\xE8\xE2\xE5\xF2</title>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "\u041f\u0440\u0438\u0432\u0435\u0442", "", "", "", "windows-1251"}},
        {"KOI8-R declared",
         "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><rss version=\"2.0\"><channel>"
         "<title>\xF0\xD2\xC9\xD7\xC5\xD4</title>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "\u041f\u0440\u0438\u0432\u0435\u0442", "", "", "", "KOI8-R"}},
        {"GB2312 declared",
         "<?xml version=\"1.0\" encoding=\"GB2312\"?><rss version=\"2.0\"><channel>"
         "<title>\xD6\xD0\xCE\xC4</title>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "\u4e2d\u6587", "", "", "", "GB2312"}},
        {"the HTTP charset when the document declares none",
         "<rss version=\"2.0\"><channel><title>\xCF\xF0\xE8\xE2\xE5\xF2</title>" + kRssTail,
         "application/rss+xml; charset=\"windows-1251\"",
         {FeedFormat::kRss20, "\u041f\u0440\u0438\u0432\u0435\u0442", "", "", "", "windows-1251"}},
        {"the declaration wins over the HTTP charset",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel>"
         "<title>Caf\xC3\xA9</title>" +
             kRssTail,
         "text/xml; charset=iso-8859-1",
         {FeedFormat::kRss20, "Caf\u00e9", "", "", "", "UTF-8"}},
        {"UTF-8 with a byte order mark",
         "\xEF\xBB\xBF<rss version=\"2.0\"><channel><title>Bom</title>" + kRssTail,
         "",
         {FeedFormat::kRss20, "Bom", "", "", ""}},
        {"UTF-16LE without declaration or mark",
         Bytes<char16_t>(u"<rss version=\"2.0\"><channel><title>Caf\u00e9 \u4e2d</title>"
                         u"<item><title>I</title></item></channel></rss>",
                         false),
         "",
         {FeedFormat::kRss20, "Caf\u00e9 \u4e2d", "", "", "", "UTF-16LE"}},
        {"UTF-16BE with a mark and a declaration",
         Bytes<char16_t>(u"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><rss version=\"2.0\">"
                         u"<channel><title>Wide</title></channel></rss>",
                         true),
         "",
         {FeedFormat::kRss20, "Wide", "", "", "", "UTF-16BE"}},
        {"UTF-32LE without declaration",
         Bytes<char32_t>(U"<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Vier \u00fc</title>"
                         U"</feed>",
                         false),
         "",
         {FeedFormat::kAtom, "Vier \u00fc", "", "", "", "UTF-32LE"}},
        {"UTF-32BE without a mark, declared as plain UTF-32",
         Bytes<char32_t>(U"<?xml version=\"1.0\" encoding=\"utf-32\"?><rss version=\"2.0\">"
                         U"<channel><title>Big \u4e2d</title></channel></rss>",
                         true),
         "",
         {FeedFormat::kRss20, "Big \u4e2d", "", "", "", "UTF-32BE"}},
        {"UTF-16BE declaring an encoding nobody knows",
         Bytes<char16_t>(u"<?xml version=\"1.0\" encoding=\"u16\"?><rss version=\"2.0\">"
                         u"<channel><title>Odd</title></channel></rss>",
                         true),
         "",
         {FeedFormat::kRss20, "Odd", "", "", "", "UTF-16BE"}},
        {"a feed cut short inside its description keeps what was whole",
         "<rss version=\"2.0\"><channel><title>Cut</title><link>http://cut/</link>"
         "<description>This never en",
         "",
         {FeedFormat::kRss20, "Cut", "", "http://cut/", ""}},
        {"undeclared HTML entities in a feed, read on",
         "<rss version=\"2.0\"><channel><title>A&nbsp;B</title><link>http://nb/</link>"
         "<description>Fine</description>" +
             kRssTail,
         "",
         {FeedFormat::kRss20, "AB", "Fine", "http://nb/", ""}},
    };
}

TEST(FeedReader, ReadsTheChannelHeaderOfEachFormatEncodingAndWriting) {
    for (const Case& c : FeedCases()) {
        // A whole read of every case must give a feed, never an HTML page.
        const FeedDocument whole = ReadFeedDocument(c.bytes, c.contentType);
        EXPECT_FALSE(whole.isHtml) << c.what;
        EXPECT_EQ(whole.channel, Channel(c.expected)) << c.what;
        // The same bytes arriving in small pieces read the same.
        FeedReader pieces(c.contentType);
        // Seven is small and not a multiple of 2 or 4, so pieces split tags, references, multibyte
        // sequences and wide code units.
        for (size_t at = 0; at < c.bytes.size(); at += 7) {
            if (!pieces.Feed(std::string_view(c.bytes).substr(at, 7))) {
                break;
            }
        }
        EXPECT_EQ(pieces.Finish().channel, Channel(c.expected)) << c.what << " (in pieces)";
    }
}

TEST(FeedReader, RefusesWhatIsNotAFeed) {
    // None of these has a feed root, whether empty, another document or malformed JSON; each must
    // yield no channel and must not be taken for HTML.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"plain text", "Hello, world"},
        {"another XML document", "<?xml version=\"1.0\"?><note><title>No</title></note>"},
        {"rss without a channel", "<rss version=\"2.0\"><title>No</title></rss>"},
        {"JSON that is not a feed", R"({"title": "No", "items": []})"},
        {"broken JSON", R"({"version": "https://jsonfeed.org/version/1", "title": )"},
    };
    for (const auto& [what, bytes] : cases) {
        const FeedDocument document = ReadFeedDocument(bytes);
        EXPECT_EQ(document.channel, std::nullopt) << what;
        EXPECT_FALSE(document.isHtml) << what;
    }
}

TEST(FeedReader, ExpandsNoEntityBombAndReadsNoExternalEntity) {
    testing::TempDir folder;
    // A local file holding a marker; the document declares an external entity naming it, and the
    // channel must still read while neither its title nor its description contains the marker.
    const auto secretFile = folder / "secret.txt";
    testing::WriteFile(secretFile, "TOP-SECRET");
    const std::string xxe = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY xxe SYSTEM \"file://" +
                            secretFile.string() +
                            "\">]><rss version=\"2.0\"><channel><title>X&xxe;Y</title>"
                            "<description>&xxe;</description>" +
                            kRssTail;
    const FeedDocument leak = ReadFeedDocument(xxe);
    ASSERT_TRUE(leak.channel);
    EXPECT_EQ(leak.channel->channelTitle.find("SECRET"), std::string::npos);
    EXPECT_EQ(leak.channel->channelDescription.find("SECRET"), std::string::npos);

    // Nine levels, each entity naming the one below ten times: lol9 would expand to 10^9 copies of
    // "lol", about 3 GB. The title must stay under 100 bytes and keep its literal "Boom" prefix.
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY lol \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        bomb += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) {
            bomb += level == 1 ? "&lol;" : "&lol" + std::to_string(level - 1) + ";";
        }
        bomb += "\">";
    }
    bomb += "]><rss version=\"2.0\"><channel><title>Boom&lol9;</title>" + kRssTail;
    const FeedDocument blast = ReadFeedDocument(bomb);
    ASSERT_TRUE(blast.channel);
    EXPECT_LT(blast.channel->channelTitle.size(), 100u);
    EXPECT_EQ(blast.channel->channelTitle.substr(0, 4), "Boom");
}

TEST(FeedReader, FindsTheFeedLinksOfAnHtmlPage) {
    // Only alternate links with a feed type count, so the stylesheet and the text/html alternate
    // are skipped. Tag, attribute and rel matching ignore case and extra tokens ("Alternate home",
    // LINK), and a type with parameters still counts. Hrefs come back as written, unresolved, in
    // page order.
    const std::string several =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Blog</title>"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"/style.css\">"
        "<link rel=\"alternate\" type=\"text/html\" href=\"/fr/\">"
        "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"RSS\" href=\"/feed/\">"
        "<LINK REL=\"Alternate home\" TYPE=\"application/atom+xml\" HREF=\"atom.xml\">"
        "<link rel=\"alternate\" type=\"application/feed+json; charset=utf-8\" "
        "href=\"https://other.example/feed.json\">"
        "</head><body><p>Text <br> unclosed</body></html>";
    const FeedDocument page = ReadFeedDocument(several);
    EXPECT_TRUE(page.isHtml);
    EXPECT_EQ(page.channel, std::nullopt);
    EXPECT_EQ(page.feedLinks,
              (std::vector<std::string>{"/feed/", "atom.xml", "https://other.example/feed.json"}));

    // None of these pages has a feed link, yet each is recognized as HTML: by its doctype, its
    // html root, its Content-Type, or its root element when a comment pushes that past the sniffed
    // start.
    const std::pair<std::string, std::string> none[] = {
        {"<!doctype html><html><head><title>None</title></head><body>x</body></html>", ""},
        {"<html><head><link rel=\"icon\" href=\"/i.png\"></head></html>", ""},
        // No doctype and no <html>: the Content-Type says it is a page.
        {"<head><title>Page</title></head>", "text/html; charset=utf-8"},
        // A long comment hides the start from the sniffing; the root element tells.
        {"<!--" + std::string(3000, '-') + "--><html><body>x</body></html>", ""},
    };
    for (const auto& [bytes, contentType] : none) {
        const FeedDocument document = ReadFeedDocument(bytes, contentType);
        EXPECT_TRUE(document.isHtml) << bytes.substr(0, 60);
        EXPECT_TRUE(document.feedLinks.empty()) << bytes.substr(0, 60);
    }
}

TEST(FeedReader, StopsAtTheFirstItemAndAtTheCap) {
    const std::string header =
        "<rss version=\"2.0\"><channel><title>Big</title><link>http://big/</link>";
    std::string item =
        "<item><title>Item</title><description>" + std::string(1000, 'x') + "</description></item>";
    // After the header, 1000-byte items follow until Feed returns false; fewer than ten may be
    // needed, and BytesTaken must stay under the header plus three items, so the reader stops soon
    // after the first item.
    FeedReader early;
    EXPECT_TRUE(early.Feed(header));
    size_t items = 0;
    while (early.Feed(item)) {
        ASSERT_LT(++items, 10u);
    }
    EXPECT_LT(early.BytesTaken(), header.size() + 3 * item.size());
    EXPECT_EQ(early.Finish().channel->channelTitle, "Big");

    // A header without end: the reader stops at its cap and keeps what was whole.
    FeedReader capped;
    EXPECT_TRUE(capped.Feed(header + "<description>"));
    // 64 KiB pieces go into an unclosed description; the loop allows fewer than ten pieces, so the
    // reader must reach kFeedReadCap within them.
    const std::string filler(64 << 10, 'y');
    size_t pieces = 0;
    while (capped.Feed(filler)) {
        ASSERT_LT(++pieces, 10u);
    }
    // BytesTaken equals the cap exactly, so of the last piece the reader takes only the part that
    // fits.
    EXPECT_EQ(capped.BytesTaken(), kFeedReadCap);
    const FeedDocument document = capped.Finish();
    ASSERT_TRUE(document.channel);
    EXPECT_EQ(document.channel->channelTitle, "Big");
    // The unfinished description is dropped, while the title closed before it is kept.
    EXPECT_EQ(document.channel->channelDescription, "");
}

TEST(FeedText, DecodesAndCollapses) {
    EXPECT_EQ(CollapseWhiteSpace("  a \t\r\n b  "), "a b");
    // HtmlToText drops tags and comments, decodes numeric and named references, and leaves the
    // unknown "&bogus;" as written. The boundary between paragraphs becomes one space, and the
    // unclosed trailing tag is ignored.
    EXPECT_EQ(HtmlToText("<p>a&amp;b</p><!-- <p>hidden</p> --><p>&#x263A; &bogus;</p><br"),
              "a&b \u263A &bogus;");
    // Script and style contents go with their tags instead of becoming text.
    EXPECT_EQ(HtmlToText("safe<script>alert('no')</script><style>p{}</style> <b>te</b>xt"),
              "safe text");
    // DecodeHtmlReferences only decodes references: tags stay, and a decoded "<" is not read as
    // markup.
    EXPECT_EQ(DecodeHtmlReferences("<b>&lt;&eacute;&gt;</b>"), "<b><\u00e9></b>");
}

}  // namespace
}  // namespace feedcaster
