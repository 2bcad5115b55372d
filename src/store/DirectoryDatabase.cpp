#include "store/DirectoryDatabase.h"

#include <array>
#include <cstring>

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

std::optional<Field> FieldNamed(std::string_view name) {
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (kFieldNames[i] == name) {
            return static_cast<Field>(i);
        }
    }
    return std::nullopt;
}

// ExtractTagValue for every element of an item in one pass instead of thirteen. Every '<' is
// examined in order, so the first "<name>" found for a field is the same first occurrence that
// ExtractTagValue would find (also one lying inside another element's value), and its value ends
// at the first "</name>" after it, trailing white space removed.
FieldValues ScanItemFields(std::string_view item) {
    constexpr size_t kLongestName = 11;
    std::array<size_t, kFieldCount> valueStart{};
    valueStart.fill(std::string_view::npos);
    size_t found = 0;
    const char* const begin = item.data();
    const char* const end = begin + item.size();
    for (const char* p = begin; p < end && found < kFieldCount;) {
        const auto* open = static_cast<const char*>(std::memchr(p, '<', end - p));
        if (open == nullptr) {
            break;
        }
        p = open + 1;
        const size_t window = std::min<size_t>(kLongestName + 1, end - p);
        const auto* close = static_cast<const char*>(std::memchr(p, '>', window));
        if (close == nullptr) {
            continue;
        }
        const auto field = FieldNamed(std::string_view(p, close - p));
        if (field && valueStart[*field] == std::string_view::npos) {
            valueStart[*field] = static_cast<size_t>(close + 1 - begin);
            ++found;
        }
    }

    FieldValues values;
    for (size_t i = 0; i < kFieldCount; ++i) {
        if (valueStart[i] == std::string_view::npos) {
            continue;
        }
        std::string closing;
        closing.append("</").append(kFieldNames[i]).append(">");
        const size_t close = item.find(closing, valueStart[i]);
        if (close != std::string_view::npos) {
            values[i] = TrimTrailingWhiteSpace(item.substr(valueStart[i], close - valueStart[i]));
        }
    }
    return values;
}

std::string Text(const FieldValues& values, Field field) {
    return values[field] ? std::string(*values[field]) : std::string();
}

int32_t Number(const FieldValues& values, Field field) {
    return values[field] ? ParseDecimal(*values[field]) : 0;
}

}  // namespace

void DirectoryDatabase::Append(DirectoryRecord record) {
    const auto position = static_cast<int32_t>(records.size());
    nameIndex.insert_or_assign(NameKey(record.dirName), position);
    records.push_back(std::move(record));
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
    const size_t zero = plainText.find('\0');
    if (zero != std::string_view::npos) {
        plainText = plainText.substr(0, zero);
    }

    DirectoryLoad load;
    load.dirDate = storedDate;
    load.saveDirDate = true;
    bool firstPending = true;
    size_t position = 0;
    while (const auto item = NextTaggedElement(plainText, "item", position)) {
        const FieldValues values = ScanItemFields(*item);
        DirectoryRecord record;
        record.dirName = Text(values, kDirName);
        if (record.dirName.empty()) {
            continue;
        }
        record.submitUrl = Text(values, kSubmitUrl);
        if (record.submitUrl.empty()) {
            continue;
        }
        record.description = Text(values, kDescription);
        record.pageRank = Number(values, kPr);
        record.feedTag = Text(values, kFeedTag);
        record.emailTag = Text(values, kEmailTag);
        record.authorTag = Text(values, kAuthorTag);
        record.titleTag = Text(values, kTitleTag);
        record.urlTag = Text(values, kUrlTag);
        record.descTag = Text(values, kDescTag);
        record.keywordTag = Text(values, kKeywordTag);
        record.keywordNum = Number(values, kKeywordNum);
        const int32_t addDate = Number(values, kAddDate);
        if (firstPending) {
            // The list is newest first: the first valid record carries the newest date.
            load.dirDate = addDate;
            firstPending = false;
        }
        record.isNew = storedDate > 0 && addDate > storedDate;
        load.database.Append(std::move(record));
    }
    return load;
}

Result<DirectoryLoad> ReadDirectoryDatabase(const std::filesystem::path& file, int32_t storedDate) {
    auto bytes = ReadWholeFile(file);
    if (!bytes) {
        return bytes.error();
    }
    if (bytes->empty()) {
        DirectoryLoad empty;
        empty.dirDate = storedDate;
        return empty;
    }
    std::string& text = bytes.value();
    UnscrambleInto(text, text.data(), kDatabaseSeed);
    return ParseDirectoryDatabase(text, storedDate);
}

}  // namespace feedcaster
