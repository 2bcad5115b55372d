#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace feedcaster {

// The seed of the directory database files dfs.dat and dfs.new.
inline constexpr uint32_t kDatabaseSeed = 6143;

// Undoes the database scrambling: a running-key XOR with ciphertext feedback. Each byte is XORed
// with bits 8 to 15 of the key, then the key advances with the scrambled byte:
// key = (key + scrambled) * 530791 + 28317 (mod 2^32). The result has the input's length (and,
// being a std::string, a terminating zero byte after it).
std::string UnscrambleBuffer(std::string_view scrambled, uint32_t seed);

// The same into a caller's buffer of scrambled.size() bytes; `out` may equal scrambled.data().
void UnscrambleInto(std::string_view scrambled, char* out, uint32_t seed);

// The inverse of UnscrambleBuffer: produces a database file from its plain text.
std::string ScrambleBuffer(std::string_view plain, uint32_t seed);

}  // namespace feedcaster
