// Fuzz target: whatever FeedInfo.dat holds, what loads from it saves and loads back the same, and
// saving that again gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "store/FeedProfileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const feedcaster::FeedProfileStore loaded = feedcaster::ParseFeedProfiles(content).store;
    const std::string saved = feedcaster::SerializeFeedProfiles(loaded);
    const feedcaster::FeedProfileLoad reloaded = feedcaster::ParseFeedProfiles(saved);
    if (reloaded.droppedLines != 0 || !(reloaded.store == loaded) ||
        feedcaster::SerializeFeedProfiles(reloaded.store) != saved) {
        std::abort();
    }
    return 0;
}
