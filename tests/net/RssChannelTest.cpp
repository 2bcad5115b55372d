/*
 * Checks ParseRssChannel on whole feed texts, each case pairing an input with the channel info
 * expected or with no value when the text must be refused. Accepted cases show contents copied
 * byte for byte and the first match of each tag taken wherever it lies. Refused cases show which
 * missing or misplaced markers, elements and tag forms make it give up. Info and Feed keep each
 * case to one line.
 */
#include "net/RssChannel.h"

#include <gtest/gtest.h>

#include <string>

namespace feedcaster {
namespace {

// The markers are needed in this order: rss, then version after it, then channel after that.
constexpr std::string_view kHeader = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>";

// An empty expected means the text must be refused; what labels failures.
struct ParseCase {
    const char* what;
    std::string text;
    std::optional<FeedChannelInfo> expected;
};

FeedChannelInfo Info(std::string title, std::string description, std::string link,
                     std::optional<std::string> category = std::nullopt) {
    FeedChannelInfo info;
    info.channelTitle = std::move(title);
    info.channelDescription = std::move(description);
    info.channelLink = std::move(link);
    // An explicit empty category still sets hasCategory, as the empty category element case
    // expects.
    info.hasCategory = category.has_value();
    info.channelCategory = category.value_or("");
    return info;
}

std::string Feed(std::string_view channel) {
    return std::string(kHeader) + std::string(channel);
}

TEST(ParseRssChannel, ReadsTheChannelHeaderAsWritten) {
    // The item-title case is not built by Feed, yet it passes because the three markers still come
    // in order, and its title lies before the channel marker.
    const ParseCase cases[] = {
        {"all four elements",
         Feed("<title>Alpha</title><description>Beta</description>"
              "<link>http://alpha.example/</link><category>news, tech</category>"),
         Info("Alpha", "Beta", "http://alpha.example/", "news, tech")},
        {"no category: the tags are left alone",
         Feed("<title>Alpha</title><description>Beta</description><link>L</link>"),
         Info("Alpha", "Beta", "L")},
        {"spaces and entities stay as written",
         Feed("<title>  Tom &amp; Jerry </title><description><![CDATA[x]]></description>"
              "<link>L</link>"),
         Info("  Tom &amp; Jerry ", "<![CDATA[x]]>", "L")},
        {"the first title of the document wins, even an item's",
         std::string("<rss version=\"2.0\"><item><title>Item</title></item><channel>"
                     "<title>Channel</title><description>D</description><link>L</link>"),
         Info("Item", "D", "L")},
        {"closing tag before the opening tag ends: empty value",
         Feed("</title><title>late<description>D</description><link>L</link>"), Info("", "D", "L")},
        {"an empty category counts as found",
         Feed("<title>T</title><description>D</description><link>L</link><category></category>"),
         Info("T", "D", "L", "")},
        {"the words may be parts of other words",
         "<feed xmlns=\"http://purl.org/rss/\"><conversion/><channels><title>T</title>"
         "<description>D</description><link>L</link>",
         Info("T", "D", "L")},
    };
    // Whole optionals are compared, so accepting where a refusal is expected, or the reverse,
    // fails the case.
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseRssChannel(c.text), c.expected) << c.what;
    }
}

TEST(ParseRssChannel, RefusesTextThatIsNotAFeedHeader) {
    // Three cases leave rss out or put the markers out of order; the rest miss an element or a
    // closing tag, or change the exact lower-case tag text.
    const ParseCase cases[] = {
        {"no rss",
         "<feed version=\"1\"><channel><title>T</title><description>D</description>"
         "<link>L</link>",
         std::nullopt},
        {"version only before rss",
         "<?xml version=\"1.0\"?><rss><channel><title>T</title><description>D</description>"
         "<link>L</link>",
         std::nullopt},
        {"no channel after version",
         "<channel><rss version=\"2.0\"><title>T</title><description>D</description>"
         "<link>L</link>",
         std::nullopt},
        {"no title", Feed("<description>D</description><link>L</link>"), std::nullopt},
        {"no closing description", Feed("<title>T</title><description>D<link>L</link>"),
         std::nullopt},
        {"no link", Feed("<title>T</title><description>D</description>"), std::nullopt},
        {"a tag with attributes is not found",
         Feed("<title type=\"text\">T</title><description>D</description><link>L</link>"),
         std::nullopt},
        {"tags in another letter case are not found",
         Feed("<Title>T</Title><description>D</description><link>L</link>"), std::nullopt},
        {"empty text", "", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseRssChannel(c.text), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace feedcaster
