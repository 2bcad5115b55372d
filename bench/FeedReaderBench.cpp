// Reading a feed's channel header as the fetch does (16 KiB pieces until the reader has enough)
// against libxml2 parsing the same bytes whole (xmlReadMemory, no network), for feeds of 10 KB,
// 1 MB and 50 MB: the header read stops at the first item, so its time stays flat.

#include <libxml/parser.h>

#include <map>
#include <string>

#include "BenchData.h"
#include "net/FeedReader.h"

namespace feedcaster::bench {
namespace {

constexpr size_t kPiece = 16 << 10;

// An RSS 2.0 feed of about `size` bytes: a header, then items.
const std::string& FeedOfSize(size_t size) {
    static std::map<size_t, std::string> feeds;
    auto [entry, added] = feeds.try_emplace(size);
    if (added) {
        std::string& feed = entry->second;
        feed =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
            "xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel>\n<title>Bench &amp; Co</title>\n"
            "<link>https://bench.example/</link>\n<atom:link rel=\"self\" "
            "href=\"https://bench.example/feed\"/>\n<description><![CDATA[<p>A feed for the "
            "<b>benchmark</b></p>]]></description>\n<category>bench</category>\n";
        for (int i = 0; feed.size() < size; ++i) {
            feed += "<item><title>Item " + std::to_string(i) +
                    "</title><link>https://bench.example/" + std::to_string(i) +
                    "</link><description>&lt;p&gt;" + std::string(400, 'x') +
                    "&lt;/p&gt;</description><category>c</category></item>\n";
        }
        feed += "</channel></rss>\n";
    }
    return entry->second;
}

void ReadHeader(benchmark::State& state) {
    const std::string& feed = FeedOfSize(static_cast<size_t>(state.range(0)));
    size_t taken = 0;
    for (auto _ : state) {
        FeedReader reader("application/rss+xml");
        for (size_t at = 0; at < feed.size(); at += kPiece) {
            if (!reader.Feed(std::string_view(feed).substr(at, kPiece))) {
                break;
            }
        }
        taken = reader.BytesTaken();
        const FeedDocument document = reader.Finish();
        if (!document.channel || document.channel->channelTitle != "Bench & Co") {
            state.SkipWithError("the header was not read");
            return;
        }
        benchmark::DoNotOptimize(document);
    }
    // How much of the feed the reader took in before it had the header.
    state.counters["bytesRead"] = static_cast<double>(taken);
}

void LibXmlFullParse(benchmark::State& state) {
    const std::string& feed = FeedOfSize(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        xmlDoc* doc = xmlReadMemory(feed.data(), static_cast<int>(feed.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_HUGE);
        if (doc == nullptr) {
            state.SkipWithError("libxml2 did not parse the feed");
            return;
        }
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.counters["bytesRead"] = static_cast<double>(feed.size());
}

}  // namespace
}  // namespace feedcaster::bench

int main(int argc, char** argv) {
    using namespace feedcaster::bench;
    return RunGroupedByArgument(
        argc, argv, {{"BM_ReadFeedHeader", ReadHeader}, {"BM_LibXmlFullParse", LibXmlFullParse}},
        {10'000, 1'000'000, 50'000'000}, benchmark::kMicrosecond);
}
