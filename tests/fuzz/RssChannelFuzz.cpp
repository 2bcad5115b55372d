// Fuzz target: the channel reading of a fetched document. For any bytes, given whole or in two
// pieces split where the input says, it must not fail, a page never comes with a channel, a
// channel always has a format, a category counts only when one was found, and every value is
// trimmed with its white space collapsed.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/FeedReader.h"

namespace {

void CheckText(std::string_view value) {
    if (!value.empty() && (value.front() == ' ' || value.back() == ' ' ||
                           value.find("  ") != std::string_view::npos ||
                           value.find_first_of("\t\r\n") != std::string_view::npos)) {
        std::abort();
    }
}

void Check(const feedcaster::FeedDocument& document) {
    if (document.isHtml && document.channel) {
        std::abort();
    }
    if (!document.channel) {
        return;
    }
    const auto& info = *document.channel;
    if (info.format == feedcaster::FeedFormat::kUnknown ||
        (!info.hasCategory && !info.channelCategory.empty())) {
        std::abort();
    }
    CheckText(info.channelTitle);
    CheckText(info.channelDescription);
    CheckText(info.channelLink);
    CheckText(info.channelCategory);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(feedcaster::ReadFeedDocument(bytes));
    const size_t split = size == 0 ? 0 : data[0] % size;
    feedcaster::FeedReader reader;
    if (reader.Feed(bytes.substr(0, split))) {
        reader.Feed(bytes.substr(split));
    }
    Check(reader.Finish());
    return 0;
}
