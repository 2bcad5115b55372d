#include "pages/directories/DirectoryListModel.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <unordered_set>

#include "store/AsciiCase.h"

namespace feedcaster {

namespace {

// The list's case-insensitive order: the program's ASCII fold, every byte then compared unsigned.
inline unsigned char FoldCase(char byte) {
    return static_cast<unsigned char>(AsciiLower(byte));
}

// How many leading bytes of a text each of a sort entry's two keys holds.
constexpr size_t kKeyBytes = 8;

// The folded bytes of `text` from `from` on, eight of them, the first in the highest byte, padded
// with zero bytes: keys order texts as the full comparison does, so only texts with equal keys
// need a closer look.
uint64_t FoldedKey(std::string_view text, size_t from) {
    uint64_t key = 0;
    for (size_t i = from; i < from + kKeyBytes; ++i) {
        key <<= 8;
        if (i < text.size()) {
            key |= FoldCase((text[i]));
        }
    }
    return key;
}

// Compares two texts case-insensitively from byte `from` on, where both agree before it; a text
// that is a prefix of the other sorts first. A text shorter than `from` is such a prefix.
int CompareFoldedFrom(std::string_view a, std::string_view b, size_t from) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = from; i < common; ++i) {
        const unsigned char left = FoldCase((a[i]));
        const unsigned char right = FoldCase((b[i]));
        if (left != right) {
            return left < right ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

// A signed number as an unsigned one of the same order.
uint32_t AscendingNumber(int32_t value) {
    return static_cast<uint32_t>(value) ^ 0x80000000u;
}

bool IsListColumn(DirectoryColumn column) {
    const int index = static_cast<int>(column);
    return index >= static_cast<int>(DirectoryColumn::kCheck) &&
           index <= static_cast<int>(DirectoryColumn::kSubmitted);
}

// Whether `column`'s order, normal or reversed, compares texts.
bool IsTextOrder(DirectoryColumn column, bool reversed) {
    return !reversed &&
           (column == DirectoryColumn::kName || column == DirectoryColumn::kDescription);
}

// The number that orders the rows in `column`'s order when it is no text order, smallest first.
uint32_t OrderNumber(const DirectoryRow& row, DirectoryColumn column, bool reversed) {
    switch (column) {
        case DirectoryColumn::kCheck:
            // Normal: checked rows first.
            return row.checked == reversed ? 1 : 0;
        case DirectoryColumn::kPageRank:
            // Normal: highest rank first.
            return reversed ? AscendingNumber(row.pageRank) : ~AscendingNumber(row.pageRank);
        case DirectoryColumn::kSubmitted:
            // Normal: submitted rows first.
            return row.submitted == reversed ? 1 : 0;
        case DirectoryColumn::kName:
        case DirectoryColumn::kDescription:
            break;
    }
    // The reversed order of the text columns: database order.
    return AscendingNumber(row.recordIndex);
}

// One row's place in a text order: the keys of the text's first sixteen bytes, the text, and
// where the row stood before. The length is kept in 32 bits, so that an entry takes 32 bytes; a
// text longer than 4 GiB would be compared by its first 4 GiB.
struct TextSortEntry {
    uint64_t high = 0;
    uint64_t low = 0;
    const char* text = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
};

// The rows' previous positions in `column`'s normal text order; of equal texts, the one that
// stood higher comes first.
std::vector<TextSortEntry> TextOrder(const std::vector<DirectoryRow>& rows,
                                     DirectoryColumn column) {
    std::vector<TextSortEntry> entries(rows.size());
    for (size_t position = 0; position < rows.size(); ++position) {
        const DirectoryRow& row = rows[position];
        const std::string_view text = column == DirectoryColumn::kName ? row.name : row.description;
        const size_t length = std::min<size_t>(text.size(), UINT32_MAX);
        entries[position] = {FoldedKey(text, 0), FoldedKey(text, kKeyBytes), text.data(),
                             static_cast<uint32_t>(length), static_cast<uint32_t>(position)};
    }
    std::stable_sort(
        entries.begin(), entries.end(), [](const TextSortEntry& a, const TextSortEntry& b) {
            if (a.high != b.high) {
                return a.high < b.high;
            }
            if (a.low != b.low) {
                return a.low < b.low;
            }
            // Equal keys: the texts agree on their first sixteen bytes, or the shorter one ends
            // within them and the other has only zero bytes after its end there.
            return CompareFoldedFrom({a.text, a.length}, {b.text, b.length}, 2 * kKeyBytes) < 0;
        });
    return entries;
}

// The rows' previous positions in the order of their numbers, each in the low half of a key with
// the number in the high half. Every key is unique, and of equal numbers the row that stood
// higher comes first.
std::vector<uint64_t> NumberOrder(const std::vector<DirectoryRow>& rows, DirectoryColumn column,
                                  bool reversed) {
    std::vector<uint64_t> keys(rows.size());
    for (size_t position = 0; position < rows.size(); ++position) {
        keys[position] = uint64_t{OrderNumber(rows[position], column, reversed)} << 32 | position;
    }
    std::stable_sort(keys.begin(), keys.end());
    return keys;
}

// The rows in a new order, each taken from where `positionOf` an entry of `order` says.
template <typename Entry, typename PositionOf>
std::vector<DirectoryRow> Reordered(const std::vector<DirectoryRow>& rows,
                                    const std::vector<Entry>& order, PositionOf positionOf) {
    std::vector<DirectoryRow> reordered;
    reordered.reserve(rows.size());
    for (const Entry& entry : order) {
        reordered.push_back(rows[positionOf(entry)]);
    }
    return reordered;
}

std::string CountLabel(const char* caption, int32_t count) {
    return caption + std::to_string(count);
}

}  // namespace

DirectoryListModel::DirectoryListModel(const DirectoryDatabase& database) {
    const std::vector<DirectoryRecord>& records = database.records;
    rows_.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const DirectoryRecord& record = records[i];
        DirectoryRow& row = rows_[i];
        row.recordIndex = static_cast<int32_t>(i);
        row.name = record.dirName;
        row.description = record.description;
        row.pageRank = record.pageRank;
        row.isNew = record.isNew;
        newCount_ += record.isNew ? 1 : 0;
    }
}

size_t DirectoryListModel::RowCount() const {
    return rows_.size();
}

const DirectoryRow& DirectoryListModel::RowAt(size_t displayPosition) const {
    assert(displayPosition < rows_.size());
    return rows_[displayPosition];
}

int32_t DirectoryListModel::totalCount() const {
    return static_cast<int32_t>(rows_.size());
}
int32_t DirectoryListModel::newCount() const {
    return newCount_;
}
int32_t DirectoryListModel::submittedCount() const {
    return submittedCount_;
}
int32_t DirectoryListModel::checkedCount() const {
    return checkedCount_;
}

std::string DirectoryListModel::TotalLabel() const {
    return CountLabel("Total\t\t", totalCount());
}
std::string DirectoryListModel::NewLabel() const {
    return CountLabel("New\t\t", newCount_);
}
std::string DirectoryListModel::SubmittedLabel() const {
    return CountLabel("Submitted\t", submittedCount_);
}

std::string DirectoryListModel::CheckedLabel() const {
    // The page shows its template text until the first check change.
    if (!checkedChanged_) {
        return "Checked:\t0";
    }
    return CountLabel("Checked\t", checkedCount_);
}

bool DirectoryListModel::NewCountHighlighted() const {
    return newCount_ > 0;
}

bool DirectoryListModel::UpdateCheck(size_t displayPosition, bool checked) {
    DirectoryRow& row = rows_[displayPosition];
    if (row.checked == checked) {
        return false;
    }
    row.checked = checked;
    checkedCount_ += checked ? 1 : -1;
    checkedChanged_ = true;
    return true;
}

std::vector<size_t> DirectoryListModel::SetChecked(size_t displayPosition, bool checked) {
    std::vector<size_t> changed;
    if (displayPosition < rows_.size() && UpdateCheck(displayPosition, checked)) {
        changed.push_back(displayPosition);
    }
    return changed;
}

std::vector<size_t> DirectoryListModel::ToggleCheck(size_t displayPosition,
                                                    const std::vector<size_t>& selectedPositions,
                                                    bool ctrlHeld) {
    if (displayPosition >= rows_.size()) {
        return {};
    }
    const bool checked = !rows_[displayPosition].checked;
    std::vector<size_t> changed = SetChecked(displayPosition, checked);
    const bool amongSelected = std::find(selectedPositions.begin(), selectedPositions.end(),
                                         displayPosition) != selectedPositions.end();
    if (amongSelected && !ctrlHeld) {
        for (const size_t position : selectedPositions) {
            if (position < rows_.size() && UpdateCheck(position, checked)) {
                changed.push_back(position);
            }
        }
        std::sort(changed.begin(), changed.end());
    }
    return changed;
}

std::vector<size_t> DirectoryListModel::ApplySelectionMode() {
    std::vector<size_t> changed;
    if (selectionMode_ == SelectionMode::kNone) {
        return changed;
    }
    for (size_t position = 0; position < rows_.size(); ++position) {
        const DirectoryRow& row = rows_[position];
        bool checked = false;
        switch (selectionMode_) {
            case SelectionMode::kSelectAllExcludingSubmitted:
                checked = !row.submitted;
                break;
            case SelectionMode::kSelectByRank:
                checked = !row.submitted && row.pageRank >= threshold_;
                break;
            case SelectionMode::kUnselectAll:
            case SelectionMode::kNone:
                break;
        }
        if (UpdateCheck(position, checked)) {
            changed.push_back(position);
        }
    }
    return changed;
}

std::vector<size_t> DirectoryListModel::OnSelectionModeClicked(SelectionMode mode) {
    selectionMode_ = mode;
    return ApplySelectionMode();
}

std::vector<size_t> DirectoryListModel::OnThresholdChanged(int threshold) {
    threshold_ = threshold;
    if (selectionMode_ != SelectionMode::kSelectByRank) {
        return {};
    }
    return ApplySelectionMode();
}

SelectionMode DirectoryListModel::selectionMode() const {
    return selectionMode_;
}
int DirectoryListModel::threshold() const {
    return threshold_;
}

std::vector<size_t> DirectoryListModel::RefreshSubmittedMarks(const DirectoryDatabase& database) {
    std::vector<size_t> changed;
    const std::vector<DirectoryRecord>& records = database.records;
    int32_t submitted = 0;
    for (size_t position = 0; position < rows_.size(); ++position) {
        DirectoryRow& row = rows_[position];
        const size_t index = static_cast<size_t>(row.recordIndex);
        // A row whose record is not in this database cannot have received the feed.
        const bool isSubmitted = index < records.size() && records[index].isSubmitted;
        bool rowChanged = row.submitted != isSubmitted;
        row.submitted = isSubmitted;
        if (isSubmitted) {
            ++submitted;
            rowChanged = UpdateCheck(position, false) || rowChanged;
        }
        if (rowChanged) {
            changed.push_back(position);
        }
    }
    submittedCount_ = submitted;
    selectionMode_ = SelectionMode::kNone;
    return changed;
}

std::vector<size_t> DirectoryListModel::RefreshTaughtMarks(const TaughtHints& taught) {
    // A few taught directories against a long list: one hash look-up per row.
    std::unordered_set<std::string_view> names;
    for (const auto& [name, hints] : taught.directories()) {
        if (!hints.kinds.empty()) {
            names.insert(name);
        }
    }
    std::vector<size_t> changed;
    for (size_t position = 0; position < rows_.size(); ++position) {
        DirectoryRow& row = rows_[position];
        const bool hasHints = !names.empty() && names.contains(row.name);
        if (row.taught != hasHints) {
            row.taught = hasHints;
            changed.push_back(position);
        }
    }
    return changed;
}

std::vector<size_t> DirectoryListModel::Sort(DirectoryColumn column,
                                             const std::vector<size_t>& selectedPositions) {
    std::vector<bool> selected(rows_.size(), false);
    for (size_t position : selectedPositions) {
        if (position < rows_.size()) {
            selected[position] = true;
        }
    }
    // Remembered by record, and found again after the sort.
    std::vector<int32_t> selectedRecords;
    for (size_t position = 0; position < rows_.size(); ++position) {
        if (selected[position]) {
            selectedRecords.push_back(rows_[position].recordIndex);
        }
    }
    Sort(column);
    std::sort(selectedRecords.begin(), selectedRecords.end());
    std::vector<size_t> moved;
    for (size_t position = 0; position < rows_.size(); ++position) {
        if (std::binary_search(selectedRecords.begin(), selectedRecords.end(),
                               rows_[position].recordIndex)) {
            moved.push_back(position);
        }
    }
    return moved;
}

void DirectoryListModel::Sort(DirectoryColumn column) {
    if (!IsListColumn(column)) {
        return;
    }
    const bool reversed = static_cast<int>(column) == sortColumn_ && !sortReversed_;
    if (IsTextOrder(column, reversed)) {
        rows_ = Reordered(rows_, TextOrder(rows_, column),
                          [](const TextSortEntry& entry) { return entry.position; });
    } else {
        rows_ = Reordered(rows_, NumberOrder(rows_, column, reversed),
                          [](uint64_t key) { return static_cast<uint32_t>(key); });
    }
    sortColumn_ = static_cast<int>(column);
    sortReversed_ = reversed;
}

std::vector<int32_t> DirectoryListModel::CheckedRecords() const {
    std::vector<int32_t> records;
    records.reserve(static_cast<size_t>(checkedCount_));
    for (const DirectoryRow& row : rows_) {
        if (row.checked) {
            records.push_back(row.recordIndex);
        }
    }
    return records;
}

}  // namespace feedcaster
