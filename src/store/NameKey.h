#pragma once

#include <cstdint>
#include <string_view>

namespace feedcaster {

// The key of a directory name in DirectoryDatabase::nameIndex: the standard CRC-32 (IEEE 802.3,
// as zlib computes it) of the name's bytes. Case and white space count.
uint32_t NameKey(std::string_view name);

}  // namespace feedcaster
