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

// Unscrambles a stream piece by piece: the key carries over from one piece to the next, so the
// pieces of a buffer fed in order give what UnscrambleInto gives for the whole of it.
class Unscrambler {
public:
    explicit Unscrambler(uint32_t seed) : key_(static_cast<uint16_t>(seed)) {}

    // Unscrambles the next piece into `out` (piece.size() bytes; may equal piece.data()).
    void Feed(std::string_view piece, char* out);

private:
    // Only the low 16 bits of the key affect the output.
    uint16_t key_;
};

// The inverse of UnscrambleBuffer: produces a database file from its plain text.
std::string ScrambleBuffer(std::string_view plain, uint32_t seed);

}  // namespace feedcaster
