#include "store/ItemScanner.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "store/TagScan.h"

namespace feedcaster {

namespace {

constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "dirname",  "submiturl", "description", "pr",         "feedtag",    "emailtag", "authortag",
    "titletag", "urltag",    "desctag",     "keywordtag", "keywordnum", "adddate"};

constexpr size_t kLongestName = 11;

// The names are told apart by their length and their first and last letters: this hash of those
// three gives each name its own slot, so a tag name is compared with at most one field name.
constexpr size_t NameHash(std::string_view name) {
    return (name.size() * 7 + static_cast<unsigned char>(name.front()) * 4 +
            static_cast<unsigned char>(name.back())) &
           31;
}

constexpr uint8_t kNoField = 0xFF;

constexpr std::array<uint8_t, 32> kFieldByHash = [] {
    std::array<uint8_t, 32> table{};
    table.fill(kNoField);
    for (size_t i = 0; i < kFieldCount; ++i) {
        table[NameHash(kFieldNames[i])] = static_cast<uint8_t>(i);
    }
    return table;
}();

constexpr bool EveryNameHasItsOwnSlot() {
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (kFieldByHash[NameHash(kFieldNames[i])] != i) {
            return false;
        }
    }
    return true;
}
static_assert(EveryNameHasItsOwnSlot(), "two field names share a slot of the name hash");

template <typename Word>
Word LoadWord(const char* p) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Whether the `size` bytes at `a` and `b` are equal. Names are short: two overlapping loads of a
// word compare them, without a library call.
bool SameShortText(const char* a, const char* b, size_t size) {
    if (size >= 8) {
        return LoadWord<uint64_t>(a) == LoadWord<uint64_t>(b) &&
               LoadWord<uint64_t>(a + size - 8) == LoadWord<uint64_t>(b + size - 8);
    }
    if (size >= 4) {
        return LoadWord<uint32_t>(a) == LoadWord<uint32_t>(b) &&
               LoadWord<uint32_t>(a + size - 4) == LoadWord<uint32_t>(b + size - 4);
    }
    return std::equal(a, a + size, b);
}

std::optional<ItemField> FieldNamed(std::string_view name) {
    if (name.empty() || name.size() > kLongestName) {
        return std::nullopt;
    }
    const uint8_t field = kFieldByHash[NameHash(name)];
    if (field == kNoField || kFieldNames[field].size() != name.size() ||
        !SameShortText(kFieldNames[field].data(), name.data(), name.size())) {
        return std::nullopt;
    }
    return static_cast<ItemField>(field);
}

// Where the "<" and the zero bytes are among the first `size` (at most 64) bytes at p: bit i is
// set when p[i] is one.
struct ByteMasks {
    uint64_t brackets = 0;
    uint64_t zeros = 0;
};

inline ByteMasks FindBracketsAndZeros(const char* p, size_t size) {
    ByteMasks masks;
#if defined(__SSE2__)
    if (size == 64) {
        const __m128i bracket = _mm_set1_epi8('<');
        const __m128i zero = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const auto brackets =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, bracket)));
            const auto zeros =
                static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)));
            masks.brackets |= uint64_t{brackets} << (16 * i);
            masks.zeros |= uint64_t{zeros} << (16 * i);
        }
        return masks;
    }
#endif
    for (size_t i = 0; i < size; ++i) {
        masks.brackets |= uint64_t{p[i] == '<'} << i;
        masks.zeros |= uint64_t{p[i] == '\0'} << i;
    }
    return masks;
}

// The positions of "<" in a text, in order, up to the text's first zero byte, which ends it.
// Tags lie only a few bytes apart: taking them from a bit mask of sixty-four bytes costs less
// than one search for each, and the zero byte is found on the way.
class BracketCursor {
public:
    explicit BracketCursor(std::string_view text) : text_(text) { Load(); }

    // How far into the text the brackets have been taken, to within sixty-four bytes.
    size_t Offset() const { return offset_; }

    // The next "<" after the one returned before, or nullptr at the end of the text.
    const char* Next() {
        while (mask_ == 0) {
            if (text_.size() - offset_ <= 64) {
                return nullptr;
            }
            offset_ += 64;
            Load();
        }
        const char* bracket = text_.data() + offset_ + std::countr_zero(mask_);
        mask_ &= mask_ - 1;
        return bracket;
    }

private:
    void Load() {
        const ByteMasks masks = FindBracketsAndZeros(text_.data() + offset_,
                                                     std::min<size_t>(64, text_.size() - offset_));
        mask_ = masks.brackets;
        if (masks.zeros != 0) {
            // The text ends here: keep the brackets before the zero byte, and stop after them.
            const int zero = std::countr_zero(masks.zeros);
            mask_ &= (uint64_t{1} << zero) - 1;
            text_ = text_.substr(0, offset_ + static_cast<size_t>(zero));
        }
    }

    std::string_view text_;
    size_t offset_ = 0;
    uint64_t mask_ = 0;
};

// The name of the tag whose "<" or "</" ends just before `name`: the text up to the first ">",
// if that comes within the longest name of interest ("description", "item"), else nothing.
std::optional<std::string_view> ShortTagName(const char* name, const char* end) {
    const size_t window = std::min<size_t>(kLongestName + 1, static_cast<size_t>(end - name));
#if defined(__SSE2__)
    if (end - name >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
        const auto found =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('>'))));
        const unsigned mask = found & ((1u << window) - 1);
        if (mask == 0) {
            return std::nullopt;
        }
        return std::string_view(name, static_cast<size_t>(std::countr_zero(mask)));
    }
#endif
    const auto* close = static_cast<const char*>(std::memchr(name, '>', window));
    if (close == nullptr) {
        return std::nullopt;
    }
    return std::string_view(name, static_cast<size_t>(close - name));
}

// One item's content, scanned in a single pass over its "<" characters. The result equals
// ExtractTagValue per element on the item's content: a tag is always found at a "<", so looking
// at every "<" in order finds the first "<name>" of each field (also one lying inside another
// element's value), and the first "</name>" after it, which ends its value. An item's content
// ends at the first "</item>" after its opening tag, as NextTaggedElement has it; neither kind of
// tag can straddle that point, since each holds its only "<" at its start.
class ItemScan {
public:
    // Takes the brackets of one item's content from `brackets`, which has just passed "<item>",
    // up to and including the item's closing tag. False when the text ends first.
    bool Scan(BracketCursor& brackets, const char* end) {
        valueStart_.fill(nullptr);
        values_.fill(std::nullopt);
        awaited_.reset();
        while (const char* open = brackets.Next()) {
            const char* p = open + 1;
            if (p < end && *p == '/') {
                // Mostly this is the closing tag of the element opened last.
                if (awaited_ && IsNameOf(*awaited_, p + 1, end)) {
                    Close(*awaited_, open);
                    continue;
                }
                const auto name = ShortTagName(p + 1, end);
                if (!name) {
                    continue;
                }
                if (*name == "item") {
                    return true;
                }
                if (const auto field = FieldNamed(*name)) {
                    Close(*field, open);
                }
            } else if (const auto name = ShortTagName(p, end)) {
                if (const auto field = FieldNamed(*name)) {
                    Open(*field, p + name->size() + 1);
                }
            }
        }
        return false;
    }

    const ItemFieldValues& values() const { return values_; }

private:
    // Whether `name` holds the field's name followed by ">".
    static bool IsNameOf(ItemField field, const char* name, const char* end) {
        const std::string_view fieldName = kFieldNames[field];
        return static_cast<size_t>(end - name) > fieldName.size() &&
               name[fieldName.size()] == '>' &&
               SameShortText(name, fieldName.data(), fieldName.size());
    }

    void Open(ItemField field, const char* value) {
        if (valueStart_[field] == nullptr) {
            valueStart_[field] = value;
            awaited_ = field;
        }
    }

    void Close(ItemField field, const char* tag) {
        if (valueStart_[field] != nullptr && !values_[field]) {
            const char* value = valueStart_[field];
            values_[field] =
                TrimTrailingWhiteSpace(std::string_view(value, static_cast<size_t>(tag - value)));
            if (awaited_ == field) {
                awaited_.reset();
            }
        }
    }

    std::array<const char*, kFieldCount> valueStart_{};
    ItemFieldValues values_;
    // The field opened last, while its value is open.
    std::optional<ItemField> awaited_;
};

// Takes brackets up to the next "<item>"; false when there is none.
bool FindItemStart(BracketCursor& brackets, const char* end) {
    constexpr std::string_view kOpening = "<item>";
    while (const char* open = brackets.Next()) {
        if (static_cast<size_t>(end - open) >= kOpening.size() &&
            std::memcmp(open, kOpening.data(), kOpening.size()) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void ScanItems(std::string_view text,
               const std::function<void(const ItemFieldValues& values, size_t offset)>& onItem) {
    // Tags are read with the whole buffer as the bound: one reaching past the zero byte would hold
    // it, and no tag name or "<item>" holds a zero byte, so such a tag matches nothing, as if the
    // text ended there.
    const char* const end = text.data() + text.size();
    BracketCursor brackets(text);
    ItemScan scan;
    while (FindItemStart(brackets, end)) {
        if (!scan.Scan(brackets, end)) {
            return;
        }
        onItem(scan.values(), brackets.Offset());
    }
}

}  // namespace feedcaster
