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

// The recurrence is affine, so eight keys can be computed at once. With d_j = c_j * A + B the key
// before byte j of a block is key_j = key_0 * A^j + P_j, where P_0 = 0 and
// P_{j+1} = P_j * A + d_j. P is an inclusive scan of d under "multiply by A, add", done in three
// doubling steps across the eight 16-bit lanes.
void UnscrambleSse2(const uint8_t* in, uint8_t* out, size_t blocks, uint16_t& key) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i multiplier = Splat(kMultiplier);
    const __m128i increment = Splat(kIncrement);
    const __m128i a2 = Splat(Power(2));
    const __m128i a4 = Splat(Power(4));
    const __m128i powers = _mm_setr_epi16(
        static_cast<short>(Power(0)), static_cast<short>(Power(1)), static_cast<short>(Power(2)),
        static_cast<short>(Power(3)), static_cast<short>(Power(4)), static_cast<short>(Power(5)),
        static_cast<short>(Power(6)), static_cast<short>(Power(7)));
    const uint16_t a8 = Power(8);

    for (size_t block = 0; block < blocks; ++block) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + block * 8));
        const __m128i c = _mm_unpacklo_epi8(bytes, zero);
        __m128i scan = _mm_add_epi16(_mm_mullo_epi16(c, multiplier), increment);
        scan = _mm_add_epi16(scan, _mm_mullo_epi16(_mm_slli_si128(scan, 2), multiplier));
        scan = _mm_add_epi16(scan, _mm_mullo_epi16(_mm_slli_si128(scan, 4), a2));
        scan = _mm_add_epi16(scan, _mm_mullo_epi16(_mm_slli_si128(scan, 8), a4));
        // Lane j of scan holds P_{j+1}; shifting one lane up gives P_j.
        const __m128i keys =
            _mm_add_epi16(_mm_mullo_epi16(Splat(key), powers), _mm_slli_si128(scan, 2));
        const __m128i keyBytes = _mm_packus_epi16(_mm_srli_epi16(keys, 8), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + block * 8),
                         _mm_xor_si128(bytes, keyBytes));
        key = static_cast<uint16_t>(key * a8 + static_cast<uint16_t>(_mm_extract_epi16(scan, 7)));
    }
}

#endif

}  // namespace

void Unscrambler::Feed(std::string_view piece, char* out) {
    const auto* in = reinterpret_cast<const uint8_t*>(piece.data());
    auto* target = reinterpret_cast<uint8_t*>(out);
    size_t done = 0;
#if defined(__SSE2__)
    const size_t blocks = piece.size() / 8;
    UnscrambleSse2(in, target, blocks, key_);
    done = blocks * 8;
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
