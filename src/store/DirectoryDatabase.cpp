#include "store/DirectoryDatabase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "store/FileIo.h"
#include "store/NameKey.h"
#include "store/Scrambler.h"
#include "store/TagScan.h"

namespace feedcaster {

namespace {

// The elements of an item, in the order the loader reads them.
enum Field : size_t {
    kDirName,
    kSubmitUrl,
    kDescription,
    kPr,
    kFeedTag,
    kEmailTag,
    kAuthorTag,
    kTitleTag,
    kUrlTag,
    kDescTag,
    kKeywordTag,
    kKeywordNum,
    kAddDate,
    kFieldCount
};

constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "dirname",  "submiturl", "description", "pr",         "feedtag",    "emailtag", "authortag",
    "titletag", "urltag",    "desctag",     "keywordtag", "keywordnum", "adddate"};

using FieldValues = std::array<std::optional<std::string_view>, kFieldCount>;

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

std::optional<Field> FieldNamed(std::string_view name) {
    if (name.empty() || name.size() > kLongestName) {
        return std::nullopt;
    }
    const uint8_t field = kFieldByHash[NameHash(name)];
    if (field == kNoField || kFieldNames[field].size() != name.size() ||
        !SameShortText(kFieldNames[field].data(), name.data(), name.size())) {
        return std::nullopt;
    }
    return static_cast<Field>(field);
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

    const FieldValues& values() const { return values_; }

private:
    // Whether `name` holds the field's name followed by ">".
    static bool IsNameOf(Field field, const char* name, const char* end) {
        const std::string_view fieldName = kFieldNames[field];
        return static_cast<size_t>(end - name) > fieldName.size() &&
               name[fieldName.size()] == '>' &&
               SameShortText(name, fieldName.data(), fieldName.size());
    }

    void Open(Field field, const char* value) {
        if (valueStart_[field] == nullptr) {
            valueStart_[field] = value;
            awaited_ = field;
        }
    }

    void Close(Field field, const char* tag) {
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
    FieldValues values_;
    // The field opened last, while its value is open.
    std::optional<Field> awaited_;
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

// Enters the last record's name in the index, in place of an earlier record with the same key.
void IndexLastRecord(DirectoryDatabase& database) {
    database.nameIndex.insert_or_assign(NameKey(database.records.back().dirName),
                                        static_cast<int32_t>(database.records.size() - 1));
}

using NameKeys = std::vector<std::pair<uint32_t, int32_t>>;

// Fills an empty index from (key, position) pairs in record order, with the result of entering
// them one by one: of equal keys the later position stays. Sorted first, the keys go in ascending
// order with a hint at the end, which makes each insertion constant time.
void FillIndex(std::map<uint32_t, int32_t>& index, NameKeys& keys) {
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + 1 < keys.size() && keys[i + 1].first == keys[i].first) {
            continue;
        }
        index.emplace_hint(index.end(), keys[i]);
    }
}

// After this many records the number of all records is estimated from the share of the text they
// took, and room for them is made at once: records are large, and a list grown step by step
// would move each of them about twice.
constexpr size_t kSampledRecords = 64;

size_t ExpectedRecords(size_t recordsSoFar, size_t textSoFar, size_t textSize) {
    const double perByte = static_cast<double>(recordsSoFar) / static_cast<double>(textSoFar);
    // An eighth more, for items a little longer than the first ones.
    return static_cast<size_t>(perByte * static_cast<double>(textSize) * 1.125) + 1;
}

void AssignText(std::string& target, const FieldValues& values, Field field) {
    if (values[field]) {
        target.assign(*values[field]);
    }
}

int32_t Number(const FieldValues& values, Field field) {
    return values[field] ? ParseDecimal(*values[field]) : 0;
}

// Asks that the whole 2 MiB pages within a large buffer be backed by huge pages, when the system
// leaves that to the program: a database of 50 MB then costs 25 page faults instead of 13,000,
// which saves about a sixth of its load time. Only a hint: without huge pages all still works.
void AskForHugePages(char* bytes, size_t size) {
    constexpr uintptr_t kHugePage = 2 << 20;
    const auto first = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (first + size) & ~(kHugePage - 1);
    if (end > start) {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
}

// A growing text whose memory is not zero-filled first: its bytes are written once, as they come.
class PlainText {
public:
    explicit PlainText(size_t capacity) { Reserve(capacity); }

    // Room for `size` more bytes at the end, for the caller to fill.
    char* Extend(size_t size) {
        if (size > capacity_ - size_) {
            Reserve(std::max(size_ + size, capacity_ * 2));
        }
        char* room = bytes_.get() + size_;
        size_ += size;
        return room;
    }

    std::string_view view() const { return std::string_view(bytes_.get(), size_); }

private:
    void Reserve(size_t capacity) {
        std::unique_ptr<char[]> bigger(new char[capacity]);
        AskForHugePages(bigger.get(), capacity);
        if (size_ > 0) {
            std::memcpy(bigger.get(), bytes_.get(), size_);
        }
        bytes_ = std::move(bigger);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace

void DirectoryDatabase::Append(DirectoryRecord record) {
    records.push_back(std::move(record));
    IndexLastRecord(*this);
}

std::optional<size_t> DirectoryDatabase::FindByName(std::string_view dirName) const {
    const auto entry = nameIndex.find(NameKey(dirName));
    if (entry == nameIndex.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(entry->second);
}

void DirectoryDatabase::ClearSubmittedMarks() {
    for (auto& record : records) {
        record.isSubmitted = false;
    }
}

DirectoryLoad ParseDirectoryDatabase(std::string_view plainText, int32_t storedDate) {
    DirectoryLoad load;
    load.dirDate = storedDate;
    load.saveDirDate = true;
    bool firstPending = true;
    DirectoryDatabase& database = load.database;
    NameKeys keys;
    ItemScan scan;
    // The text ends at its first zero byte, which the brackets stop at. Tags are read with the
    // whole buffer as the bound: one reaching past the zero byte would hold it, and no tag name
    // or "<item>" holds a zero byte, so such a tag matches nothing, as if the text ended there.
    const char* const end = plainText.data() + plainText.size();
    BracketCursor brackets(plainText);
    while (FindItemStart(brackets, end)) {
        if (!scan.Scan(brackets, end)) {
            // An item without its closing tag ends the list.
            break;
        }
        const FieldValues& values = scan.values();
        if (!values[kDirName] || values[kDirName]->empty() || !values[kSubmitUrl] ||
            values[kSubmitUrl]->empty()) {
            continue;
        }
        if (database.records.size() == kSampledRecords) {
            const size_t expected =
                ExpectedRecords(kSampledRecords, brackets.Offset() + 1, plainText.size());
            database.records.reserve(expected);
            keys.reserve(expected);
        }
        // Filled in place: a record is large, and moving it into the list costs as much as
        // building it.
        DirectoryRecord& record = database.records.emplace_back();
        AssignText(record.dirName, values, kDirName);
        AssignText(record.submitUrl, values, kSubmitUrl);
        AssignText(record.description, values, kDescription);
        record.pageRank = Number(values, kPr);
        AssignText(record.feedTag, values, kFeedTag);
        AssignText(record.emailTag, values, kEmailTag);
        AssignText(record.authorTag, values, kAuthorTag);
        AssignText(record.titleTag, values, kTitleTag);
        AssignText(record.urlTag, values, kUrlTag);
        AssignText(record.descTag, values, kDescTag);
        AssignText(record.keywordTag, values, kKeywordTag);
        record.keywordNum = Number(values, kKeywordNum);
        const int32_t addDate = Number(values, kAddDate);
        if (firstPending) {
            // The list is newest first: the first valid record carries the newest date.
            load.dirDate = addDate;
            firstPending = false;
        }
        record.isNew = storedDate > 0 && addDate > storedDate;
        keys.emplace_back(NameKey(record.dirName),
                          static_cast<int32_t>(database.records.size() - 1));
    }
    FillIndex(database.nameIndex, keys);
    return load;
}

Result<DirectoryLoad> ReadDirectoryDatabase(const std::filesystem::path& file, int32_t storedDate) {
    auto reader = FileReader::Open(file);
    if (!reader) {
        return reader.error();
    }
    // Each piece is unscrambled straight from the reader's small buffer, which stays in the cache,
    // into the text: the text's memory is written once.
    PlainText text(reader->SizeHint());
    Unscrambler unscrambler(kDatabaseSeed);
    for (;;) {
        const auto piece = reader->Next();
        if (!piece) {
            return piece.error();
        }
        if (piece->empty()) {
            break;
        }
        unscrambler.Feed(*piece, text.Extend(piece->size()));
    }
    if (text.view().empty()) {
        DirectoryLoad empty;
        empty.dirDate = storedDate;
        return empty;
    }
    return ParseDirectoryDatabase(text.view(), storedDate);
}

}  // namespace feedcaster
