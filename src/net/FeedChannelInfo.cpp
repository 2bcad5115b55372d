/*
 * Maps each feed format to the short name used for it in text, with an empty name for kUnknown and
 * for any value outside the enumeration.
 */
#include "net/FeedChannelInfo.h"

namespace feedcaster {

std::string_view FeedFormatName(FeedFormat format) {
    switch (format) {
        case FeedFormat::kUnknown:
            return "";
        case FeedFormat::kRss09x:
            return "rss0.9x";
        case FeedFormat::kRss10:
            return "rss1.0";
        case FeedFormat::kRss20:
            return "rss2.0";
        case FeedFormat::kAtom:
            return "atom";
        case FeedFormat::kJson:
            return "json";
    }
    return "";
}

}  // namespace feedcaster
