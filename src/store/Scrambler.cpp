#include "store/Scrambler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace feedcaster {

namespace {

// Only bits 8 to 15 of the key reach the output, and the low 16 bits of the key evolve on their
// own, so all arithmetic is done modulo 2^16 with the constants reduced accordingly.
constexpr uint16_t kMultiplier = 530791u & 0xFFFFu;
constexpr uint16_t kIncrement = 28317u & 0xFFFFu;

inline uint16_t Advance(uint16_t key, uint8_t scrambled) {
    return static_cast<uint16_t>((key + scrambled) * kMultiplier + kIncrement);
}

inline uint8_t KeyByte(uint16_t key) {
    return static_cast<uint8_t>(key >> 8);
}

void UnscrambleScalar(const uint8_t* in, uint8_t* out, size_t size, uint16_t& key) {
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = in[i];
        out[i] = c ^ KeyByte(key);
        key = Advance(key, c);
    }
}

#if defined(__SSE2__)

constexpr uint16_t Power(unsigned exponent) {
    uint16_t result = 1;
    for (unsigned i = 0; i < exponent; ++i) {
        result = static_cast<uint16_t>(result * kMultiplier);
    }
    return result;
}

inline __m128i Splat(uint16_t value) {
    return _mm_set1_epi16(static_cast<short>(value));
}

// The recurrence is affine, so the keys of a block can be computed at once. Two steps make one:
// key_{2k+2} = key_{2k} * A^2 + e_k with e_k = c_{2k} * A^2 + c_{2k+1} * A + B * (A + 1), so a
// block of sixteen bytes is taken as eight 16-bit lanes of byte pairs, the low byte of each lane
// holding c_{2k} and the high one c_{2k+1}, and no bytes need to be moved between lanes.
// key_{2k} = key_0 * A^{2k} + R_k, where R_0 = 0 and R_{k+1} = R_k * A^2 + e_k: R is an
// inclusive scan of e under "multiply by A^2, add", done in three doubling steps across the
// lanes. key_{2k+1} follows from key_{2k} in one step. The key is kept in all lanes of a vector
// and advances by one multiply and one add per block.
void UnscrambleSse2(const uint8_t* in, uint8_t* out, size_t blocks, uint16_t& key) {
    const __m128i lowBytes = Splat(0x00FF);
    const __m128i multiplier = Splat(kMultiplier);
    const __m128i increment = Splat(kIncrement);
    const __m128i a2 = Splat(Power(2));
    const __m128i a4 = Splat(Power(4));
    const __m128i a8 = Splat(Power(8));
    const __m128i a16 = Splat(Power(16));
    const __m128i pairIncrement = Splat(static_cast<uint16_t>(kIncrement * (kMultiplier + 1)));
    const __m128i evenPowers = _mm_setr_epi16(
        static_cast<short>(Power(0)), static_cast<short>(Power(2)), static_cast<short>(Power(4)),
        static_cast<short>(Power(6)), static_cast<short>(Power(8)), static_cast<short>(Power(10)),
        static_cast<short>(Power(12)), static_cast<short>(Power(14)));
    __m128i keys = Splat(key);

    for (size_t block = 0; block < blocks; ++block) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + block * 16));
        const __m128i even = _mm_and_si128(bytes, lowBytes);
        const __m128i odd = _mm_srli_epi16(bytes, 8);
        __m128i scan = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(even, a2), _mm_mullo_epi16(odd, multiplier)),
            pairIncrement);
        scan = _mm_add_epi16(scan, _mm_mullo_epi16(_mm_slli_si128(scan, 2), a2));
        scan = _mm_add_epi16(scan, _mm_mullo_epi16(_mm_slli_si128(scan, 4), a4));
        scan = _mm_add_epi16(scan, _mm_mullo_epi16(_mm_slli_si128(scan, 8), a8));
        // Lane k of scan holds R_{k+1}; shifting one lane up gives R_k.
        const __m128i evenKeys =
            _mm_add_epi16(_mm_mullo_epi16(keys, evenPowers), _mm_slli_si128(scan, 2));
        const __m128i oddKeys =
            _mm_add_epi16(_mm_mullo_epi16(_mm_add_epi16(evenKeys, even), multiplier), increment);
        // Bits 8 to 15 of each key, placed over the byte it unscrambles.
        const __m128i keyBytes =
            _mm_or_si128(_mm_srli_epi16(evenKeys, 8), _mm_andnot_si128(lowBytes, oddKeys));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + block * 16),
                         _mm_xor_si128(bytes, keyBytes));
        // key_16 = key_0 * A^16 + R_8, with R_8 spread from lane 7 to all lanes.
        const __m128i last = _mm_shuffle_epi32(_mm_shufflehi_epi16(scan, 0xFF), 0xFF);
        keys = _mm_add_epi16(_mm_mullo_epi16(keys, a16), last);
    }
    key = static_cast<uint16_t>(_mm_cvtsi128_si32(keys));
}

#endif

}  // namespace

void Unscrambler::Feed(std::string_view piece, char* out) {
    const auto* in = reinterpret_cast<const uint8_t*>(piece.data());
    auto* target = reinterpret_cast<uint8_t*>(out);
    size_t done = 0;
#if defined(__SSE2__)
    const size_t blocks = piece.size() / 16;
    UnscrambleSse2(in, target, blocks, key_);
    done = blocks * 16;
#endif
    UnscrambleScalar(in + done, target + done, piece.size() - done, key_);
}

void UnscrambleInto(std::string_view scrambled, char* out, uint32_t seed) {
    Unscrambler(seed).Feed(scrambled, out);
}

std::string UnscrambleBuffer(std::string_view scrambled, uint32_t seed) {
    std::string plain(scrambled.size(), '\0');
    UnscrambleInto(scrambled, plain.data(), seed);
    return plain;
}

std::string ScrambleBuffer(std::string_view plain, uint32_t seed) {
    std::string scrambled(plain.size(), '\0');
    uint16_t key = static_cast<uint16_t>(seed);
    for (size_t i = 0; i < plain.size(); ++i) {
        const auto c = static_cast<uint8_t>(static_cast<uint8_t>(plain[i]) ^ KeyByte(key));
        scrambled[i] = static_cast<char>(c);
        key = Advance(key, c);
    }
    return scrambled;
}

}  // namespace feedcaster
