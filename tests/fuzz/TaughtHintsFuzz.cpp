// Fuzz target: whatever hints.ini holds, what loads from it saves and loads back the same, with no
// damaged line, and saving that again gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pages/submission/TaughtHintsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const feedcaster::TaughtHints loaded = feedcaster::ParseTaughtHints(content).hints;
    const std::string saved = feedcaster::TaughtHintsFileText(loaded);
    const feedcaster::TaughtHintsRead reloaded = feedcaster::ParseTaughtHints(saved);
    if (reloaded.damagedLines != 0 || !(reloaded.hints == loaded) ||
        feedcaster::TaughtHintsFileText(reloaded.hints) != saved) {
        std::abort();
    }
    return 0;
}
