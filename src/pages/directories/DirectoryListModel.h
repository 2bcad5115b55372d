#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pages/submission/TaughtHints.h"
#include "store/DirectoryDatabase.h"

namespace feedcaster {

// One row of the directory list. `recordIndex` is the record's position in the database and the
// row's identity everywhere; name and description are views of the record's texts.
struct DirectoryRow {
    int32_t recordIndex = 0;
    std::string_view name;
    std::string_view description;
    int32_t pageRank = 0;
    bool checked = false;
    // The record has received the current feed; refreshed each time the page is shown.
    bool submitted = false;
    bool isNew = false;
    // The user taught fields of the directory's form; refreshed each time the page is shown.
    bool taught = false;
};

// The quick selections of the "Select Directory" group, by the radio button's index.
enum class SelectionMode : int {
    kNone = -1,
    kSelectAllExcludingSubmitted = 0,
    kUnselectAll = 1,
    kSelectByRank = 2,
};

// The list columns, by index.
enum class DirectoryColumn : int {
    kCheck = 0,
    kName = 1,
    kDescription = 2,
    kPageRank = 3,
    kSubmitted = 4,
};

// Everything the directory selection page decides: the rows in display order, the counts, the
// check bookkeeping, the quick selections and the sort orders. The view shows what this says;
// every mutator returns the display positions whose row changed (check box or "Submitted" text),
// after which the view re-reads the counts and labels.
class DirectoryListModel {
public:
    // Fills the rows from `database` in database order, all unchecked; the database must outlive
    // the model (the rows view its texts).
    explicit DirectoryListModel(const DirectoryDatabase& database);

    size_t RowCount() const;
    const DirectoryRow& RowAt(size_t displayPosition) const;

    int32_t totalCount() const;
    int32_t newCount() const;
    int32_t submittedCount() const;
    int32_t checkedCount() const;

    // The four "Directory Report" texts: "Total\t\t%d", "New\t\t%d", "Submitted\t%d",
    // "Checked\t%d".
    std::string TotalLabel() const;
    std::string NewLabel() const;
    std::string SubmittedLabel() const;
    std::string CheckedLabel() const;
    // Whether the "New" count is drawn in red: while newCount is above 0.
    bool NewCountHighlighted() const;

    // One row's check box set by the user (a click on it, or the space bar).
    std::vector<size_t> SetChecked(size_t displayPosition, bool checked);
    // A click on the check box of `displayPosition` with the rows `selectedPositions` selected:
    // the row toggles, and when it is among the selected rows and Ctrl is not held, every other
    // selected row takes the row's new state.
    std::vector<size_t> ToggleCheck(size_t displayPosition,
                                    const std::vector<size_t>& selectedPositions, bool ctrlHeld);

    // A click on a radio button of the group (also the one already active).
    std::vector<size_t> OnSelectionModeClicked(SelectionMode mode);
    // The threshold combo box's entry changed to `threshold` (0 to 10); re-applies the rank
    // selection at once when it is the active mode.
    std::vector<size_t> OnThresholdChanged(int threshold);
    SelectionMode selectionMode() const;
    int threshold() const;

    // Run each time the page becomes visible: the rows' submitted marks from the records, the
    // submitted rows unchecked, no quick selection active.
    std::vector<size_t> RefreshSubmittedMarks(const DirectoryDatabase& database);
    // Run each time the page becomes visible: which rows' directories have fields taught.
    std::vector<size_t> RefreshTaughtMarks(const TaughtHints& taught);

    // A click on the header of `column`: its normal order, or its reversed order when the same
    // column was last sorted in its normal order. All rows may move.
    void Sort(DirectoryColumn column);
    // The same, for a list whose rows at `selectedPositions` are selected: gives the positions
    // the same directories have after the sort, ascending, so that they stay selected.
    std::vector<size_t> Sort(DirectoryColumn column, const std::vector<size_t>& selectedPositions);

    // The checked rows' record positions, top to bottom.
    std::vector<int32_t> CheckedRecords() const;

private:
    // The check bookkeeping of one row: its flag and the checked count; false when the row
    // already had that state.
    bool UpdateCheck(size_t displayPosition, bool checked);
    // Overwrites every row's check mark as the active quick selection says.
    std::vector<size_t> ApplySelectionMode();

    std::vector<DirectoryRow> rows_;
    int32_t newCount_ = 0;
    int32_t submittedCount_ = 0;
    int32_t checkedCount_ = 0;
    bool checkedChanged_ = false;
    SelectionMode selectionMode_ = SelectionMode::kNone;
    int threshold_ = 0;
    int sortColumn_ = -1;
    bool sortReversed_ = false;
};

}  // namespace feedcaster
