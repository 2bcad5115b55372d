// Fuzz target: the one-pass database load must give exactly the records that the plain scans
// give, item by item (NextTaggedElement) and element by element (ExtractTagValue), for any text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/DirectoryDatabase.h"
#include "support/PlainScanLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr int32_t kStoredDate = 100;
    const feedcaster::DirectoryLoad fast = feedcaster::ParseDirectoryDatabase(text, kStoredDate);
    const feedcaster::DirectoryLoad plain =
        feedcaster::testing::LoadByPlainScans(text, kStoredDate);
    if (fast.database.records != plain.database.records ||
        fast.database.nameIndex != plain.database.nameIndex || fast.dirDate != plain.dirDate) {
        std::abort();
    }
    return 0;
}
