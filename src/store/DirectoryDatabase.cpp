#include "store/DirectoryDatabase.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include <sys/mman.h>

#include "store/FileIo.h"
#include "store/ItemScanner.h"
#include "store/NameKey.h"
#include "store/Scrambler.h"
#include "store/TagScan.h"

namespace feedcaster {

namespace {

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

void AssignText(std::string& target, const ItemFieldValues& values, ItemField field) {
    if (values[field]) {
        target.assign(*values[field]);
    }
}

int32_t Number(const ItemFieldValues& values, ItemField field) {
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
    ScanItems(plainText, [&](const ItemFieldValues& values, size_t offset) {
        if (!values[kDirName] || values[kDirName]->empty() || !values[kSubmitUrl] ||
            values[kSubmitUrl]->empty()) {
            return;
        }
        if (database.records.size() == kSampledRecords) {
            const size_t expected = ExpectedRecords(kSampledRecords, offset + 1, plainText.size());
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
    });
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
