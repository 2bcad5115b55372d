// Fuzz target: the channel reading of a fetched feed's first block. For any text it must not
// fail, and what it finds comes from the text: each value is a piece of it that does not hold
// its own closing tag, and a category counts only when one was found.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/RssChannel.h"

namespace {

void CheckValue(std::string_view text, std::string_view value, std::string_view closeTag) {
    if (value.find(closeTag) != std::string_view::npos ||
        text.find(value) == std::string_view::npos) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto info = feedcaster::ParseRssChannel(text);
    if (!info) {
        return 0;
    }
    if (text.find("rss") == std::string_view::npos ||
        (!info->hasCategory && !info->channelCategory.empty())) {
        std::abort();
    }
    CheckValue(text, info->channelTitle, "</title>");
    CheckValue(text, info->channelDescription, "</description>");
    CheckValue(text, info->channelLink, "</link>");
    CheckValue(text, info->channelCategory, "</category>");
    return 0;
}
