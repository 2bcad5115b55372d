/*
 * Checks the byte scrambler against a plain one-byte-at-a-time reference that implements the key
 * recurrence directly. The checks cover every short length under several seeds, inputs fed in
 * arbitrary pieces through the stateful `Unscrambler`, scrambling as the inverse, unscrambling in
 * place, and leaving the input untouched. Random inputs come from a seeded `std::mt19937`, so
 * every failure can be reproduced.
 */
#include "store/Scrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace feedcaster {
namespace {

// The recurrence written out plainly, one byte at a time with the full 32-bit key, as the file
// format defines it; the fast implementation must agree with it on every length.
std::string UnscrambleByDefinition(std::string_view scrambled, uint32_t seed) {
    std::string plain;
    uint32_t key = seed;
    for (const char ch : scrambled) {
        const auto c = static_cast<uint8_t>(ch);
        plain.push_back(static_cast<char>(c ^ ((key >> 8) & 0xFF)));
        // The key advances with the scrambled byte `c`, not the recovered one, so unscrambling
        // depends only on the input. The unsigned arithmetic wraps modulo 2^32.
        key = (key + c) * 530791u + 28317u;
    }
    return plain;
}

std::string RandomBytes(size_t size, uint32_t seed) {
    // A fixed seed makes the bytes identical on every run.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

TEST(Scrambler, EmptyInputGivesEmptyOutput) {
    const std::string plain = UnscrambleBuffer("", kDatabaseSeed);
    EXPECT_TRUE(plain.empty());
    // `std::string` keeps a terminating zero even when empty, so this checks that the result is a
    // real, terminated string.
    EXPECT_EQ(plain.c_str()[0], '\0');
    EXPECT_TRUE(ScrambleBuffer("", kDatabaseSeed).empty());
}

TEST(Scrambler, FirstBytesFollowTheKeyRecurrence) {
    // With seed 6143 (0x17FF) the first key byte is 0x17; the second key is
    // (6143 + c0) * 530791 + 28317.
    const std::string scrambled("\x00\x41", 2);
    const std::string plain = UnscrambleBuffer(scrambled, 6143);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(plain[0]), 0x17);
    const uint32_t key = (6143u + 0u) * 530791u + 28317u;
    EXPECT_EQ(static_cast<uint8_t>(plain[1]), 0x41 ^ ((key >> 8) & 0xFF));
}

TEST(Scrambler, AgreesWithTheDefinitionOnEveryLengthAndSeed) {
    for (const uint32_t seed : {0u, 6143u, 0xFFFFFFFFu, 0x12345678u}) {
        // Lengths 0 through 67 cover every short input and each tail left over after whole blocks.
        // Adding the size to the seed gives each length different bytes.
        for (size_t size = 0; size <= 67; ++size) {
            const std::string input = RandomBytes(size, static_cast<uint32_t>(size) + seed);
            ASSERT_EQ(UnscrambleBuffer(input, seed), UnscrambleByDefinition(input, seed))
                << "size " << size << " seed " << seed;
        }
    }
    // An odd size, so the large input ends in a partial tail after its long run.
    const std::string large = RandomBytes(100003, 7);
    EXPECT_EQ(UnscrambleBuffer(large, kDatabaseSeed), UnscrambleByDefinition(large, kDatabaseSeed));
}

TEST(Scrambler, PiecesFedInOrderGiveTheWhole) {
    // Pieces of every length up to a few blocks, and long ones, start at every offset of a block.
    const std::string input = RandomBytes(200000, 5);
    std::mt19937 random(9);
    for (const size_t longest : {size_t{40}, size_t{70000}}) {
        // Preallocated because `Feed` writes through a raw pointer at offset `done`.
        std::string plain(input.size(), '\0');
        // A fresh `Unscrambler` per pass, since it carries the key from one `Feed` call to the
        // next.
        Unscrambler unscrambler(kDatabaseSeed);
        for (size_t done = 0; done < input.size();) {
            // The modulo can yield zero, so empty pieces are fed too. `min` clamps the last piece
            // to what remains.
            const size_t size = std::min(input.size() - done, random() % (longest + 1));
            unscrambler.Feed(std::string_view(input).substr(done, size), plain.data() + done);
            done += size;
        }
        EXPECT_EQ(plain, UnscrambleByDefinition(input, kDatabaseSeed)) << "longest " << longest;
    }
}

TEST(Scrambler, ScrambleIsTheInverse) {
    for (const size_t size : {1u, 8u, 9u, 4096u, 65537u}) {
        const std::string plain = RandomBytes(size, static_cast<uint32_t>(size));
        const std::string scrambled = ScrambleBuffer(plain, kDatabaseSeed);
        EXPECT_NE(scrambled, plain);
        EXPECT_EQ(UnscrambleBuffer(scrambled, kDatabaseSeed), plain) << "size " << size;
    }
}

TEST(Scrambler, UnscramblesInPlace) {
    const std::string plain = RandomBytes(1000, 3);
    std::string buffer = ScrambleBuffer(plain, kDatabaseSeed);
    // The source and the destination are the same bytes.
    UnscrambleInto(buffer, buffer.data(), kDatabaseSeed);
    EXPECT_EQ(buffer, plain);
}

TEST(Scrambler, DoesNotChangeItsInput) {
    const std::string input = RandomBytes(100, 11);
    const std::string copy = input;
    (void)UnscrambleBuffer(input, kDatabaseSeed);
    EXPECT_EQ(input, copy);
}

}  // namespace
}  // namespace feedcaster
