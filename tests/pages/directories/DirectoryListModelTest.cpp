/*
 * Checks DirectoryListModel, which builds one row per record of a DirectoryDatabase, keeps check,
 * submitted and taught marks on the rows, produces count labels, applies quick selection modes and
 * sorts by column. Most changing calls return the display positions whose rows changed, and the
 * tests check those lists alongside the marks, since a caller redraws only what is reported.
 * Database builds a database from short specs, and DisplayOrder, CheckMarks and RowsChecked read
 * the model back row by row so cached counts can be compared with the rows. The sort tests check
 * hand-worked orders and then a plain stable sort over thousands of random texts.
 */
#include "pages/directories/DirectoryListModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "store/AsciiCase.h"

namespace feedcaster {
namespace {

// A spec sets only what a test needs; rank defaults to 0 and both flags to false.
struct Directory {
    std::string name;
    std::string description;
    int32_t pageRank = 0;
    bool isNew = false;
    bool isSubmitted = false;
};

DirectoryDatabase Database(const std::vector<Directory>& directories) {
    DirectoryDatabase database;
    for (const Directory& directory : directories) {
        DirectoryRecord record;
        record.dirName = directory.name;
        // Each record gets a distinct submit address numbered by its position before the append, 0
        // for the first.
        record.submitUrl = "http://" + std::to_string(database.records.size()) + ".example/";
        record.description = directory.description;
        record.pageRank = directory.pageRank;
        record.isNew = directory.isNew;
        record.isSubmitted = directory.isSubmitted;
        database.Append(std::move(record));
    }
    return database;
}

// The rows' record positions, top to bottom.
std::vector<int32_t> DisplayOrder(const DirectoryListModel& model) {
    std::vector<int32_t> order;
    for (size_t position = 0; position < model.RowCount(); ++position) {
        order.push_back(model.RowAt(position).recordIndex);
    }
    return order;
}

std::vector<bool> CheckMarks(const DirectoryListModel& model) {
    std::vector<bool> marks;
    for (size_t position = 0; position < model.RowCount(); ++position) {
        marks.push_back(model.RowAt(position).checked);
    }
    return marks;
}

// Counts checked rows directly, to compare with the model's cached checkedCount.
int32_t RowsChecked(const DirectoryListModel& model) {
    int32_t checked = 0;
    for (size_t position = 0; position < model.RowCount(); ++position) {
        checked += model.RowAt(position).checked ? 1 : 0;
    }
    return checked;
}

using Positions = std::vector<size_t>;

// ---- Filling and the report counts ----

TEST(DirectoryListFill, RowsFollowTheDatabaseAndViewItsTexts) {
    // Gamma is new, submitted and ranked -1, yet submittedCount stays 0 because the fill leaves
    // every submitted mark false until a refresh.
    const DirectoryDatabase database = Database(
        {{"Alpha", "First", 3, true}, {"Beta", "Second", 7}, {"Gamma", "", -1, true, true}});
    const DirectoryListModel model(database);

    ASSERT_EQ(model.RowCount(), 3u);
    for (size_t i = 0; i < model.RowCount(); ++i) {
        SCOPED_TRACE(i);
        const DirectoryRow& row = model.RowAt(i);
        const DirectoryRecord& record = database.records[i];
        EXPECT_EQ(row.recordIndex, static_cast<int32_t>(i));
        // Equal data pointers show that the row's name and description view the record's own
        // strings, so the database must outlive the model.
        EXPECT_EQ(row.name.data(), record.dirName.data());
        EXPECT_EQ(row.name.size(), record.dirName.size());
        EXPECT_EQ(row.description.data(), record.description.data());
        EXPECT_EQ(row.description.size(), record.description.size());
        EXPECT_EQ(row.pageRank, record.pageRank);
        EXPECT_EQ(row.isNew, record.isNew);
        EXPECT_FALSE(row.checked);
        // The marks come with the first showing, not with the fill.
        EXPECT_FALSE(row.submitted);
    }
    EXPECT_EQ(model.totalCount(), 3);
    // newCount counts the new records at fill, Alpha and Gamma; a non-zero new count is
    // highlighted, while the empty list's zero is not.
    EXPECT_EQ(model.newCount(), 2);
    EXPECT_EQ(model.submittedCount(), 0);
    EXPECT_EQ(model.checkedCount(), 0);
    EXPECT_TRUE(model.NewCountHighlighted());
    EXPECT_EQ(model.selectionMode(), SelectionMode::kNone);
    EXPECT_EQ(model.threshold(), 0);
}

TEST(DirectoryListFill, EmptyDatabaseGivesAnEmptyListAndZeroCounts) {
    const DirectoryDatabase database;
    DirectoryListModel model(database);

    EXPECT_EQ(model.RowCount(), 0u);
    EXPECT_EQ(model.TotalLabel(), "Total\t\t0");
    EXPECT_EQ(model.NewLabel(), "New\t\t0");
    EXPECT_FALSE(model.NewCountHighlighted());
    // On an empty list every change reports no positions and the labels show zero.
    EXPECT_TRUE(model.OnSelectionModeClicked(SelectionMode::kSelectAllExcludingSubmitted).empty());
    EXPECT_TRUE(model.RefreshSubmittedMarks(database).empty());
    model.Sort(DirectoryColumn::kName);
    EXPECT_TRUE(model.CheckedRecords().empty());
}

TEST(DirectoryListMarks, RowsOfDirectoriesWithTaughtFieldsAreMarkedWhereverTheyAreSorted) {
    const DirectoryDatabase database = Database({{"b", "", 1}, {"A", "", 2}, {"C", "", 3}});
    DirectoryListModel model(database);
    TaughtHints taught;
    taught.Teach("A", HintKind::kEmail, "mail");
    // Another directory of the same name in other letters is another directory.
    taught.Teach("c", HintKind::kEmail, "mail");
    // Only "A" matches exactly. It sits at position 1 in database order, and a second refresh with
    // nothing changed reports nothing.
    EXPECT_EQ(model.RefreshTaughtMarks(taught), std::vector<size_t>{1});
    EXPECT_TRUE(model.RefreshTaughtMarks(taught).empty());
    model.Sort(DirectoryColumn::kName);
    for (size_t position = 0; position < model.RowCount(); ++position) {
        EXPECT_EQ(model.RowAt(position).taught, model.RowAt(position).name == "A") << position;
    }
    taught.Forget("A", HintKind::kEmail);
    // After the name sort "A" is at position 0, and forgetting its field clears the mark there.
    EXPECT_EQ(model.RefreshTaughtMarks(taught), std::vector<size_t>{0});
    EXPECT_FALSE(model.RowAt(0).taught);
}

TEST(DirectoryListReport, LabelsCarryTheCounts) {
    DirectoryDatabase database = Database({{"A", "", 1, true}, {"B", "", 2}, {"C", "", 3, true}});
    DirectoryListModel model(database);

    EXPECT_EQ(model.TotalLabel(), "Total\t\t3");
    EXPECT_EQ(model.NewLabel(), "New\t\t2");
    EXPECT_EQ(model.SubmittedLabel(), "Submitted\t0");
    // The template text stays until the first check change.
    EXPECT_EQ(model.CheckedLabel(), "Checked:\t0");
    // Unchecking an unchecked row is no change, so the template text stays.
    model.SetChecked(0, false);
    EXPECT_EQ(model.CheckedLabel(), "Checked:\t0");

    model.SetChecked(0, true);
    model.SetChecked(2, true);
    // After a real change the label loses its colon and shows the count; it keeps that form when
    // the count returns to 0.
    EXPECT_EQ(model.CheckedLabel(), "Checked\t2");
    model.SetChecked(0, false);
    model.SetChecked(2, false);
    EXPECT_EQ(model.CheckedLabel(), "Checked\t0");

    // Marking the record in the database changes nothing in the model until RefreshSubmittedMarks
    // reads it.
    database.records[1].isSubmitted = true;
    model.RefreshSubmittedMarks(database);
    EXPECT_EQ(model.SubmittedLabel(), "Submitted\t1");
}

// ---- Check bookkeeping ----

TEST(DirectoryListChecks, SetCheckedReportsOnlyRealChanges) {
    const DirectoryDatabase database = Database({{"A", "", 1}, {"B", "", 2}});
    DirectoryListModel model(database);

    // A position comes back only when its mark flips. A repeat, an uncheck of an unchecked row and
    // an out-of-range position return empty and leave the count alone.
    EXPECT_EQ(model.SetChecked(1, true), Positions{1});
    EXPECT_TRUE(model.SetChecked(1, true).empty());
    EXPECT_EQ(model.checkedCount(), 1);
    EXPECT_TRUE(model.SetChecked(0, false).empty());
    EXPECT_EQ(model.checkedCount(), 1);
    // A position the list does not have changes nothing.
    EXPECT_TRUE(model.SetChecked(2, true).empty());
    EXPECT_EQ(model.checkedCount(), 1);
    EXPECT_EQ(model.SetChecked(1, false), Positions{1});
    EXPECT_EQ(model.checkedCount(), 0);
}

TEST(DirectoryListChecks, ToggleSpreadsToTheSelectedRowsUnlessCtrlIsHeld) {
    // checkedBefore is applied with SetChecked before the click; changed is compared as an ordered
    // list, and marks covers all five rows.
    struct Case {
        const char* what;
        Positions checkedBefore;
        size_t clicked;
        Positions selected;
        bool ctrl;
        Positions changed;
        std::vector<bool> marks;
    };
    // A click without Ctrl on a selected row gives every selected row the clicked row's new state,
    // and rows already in that state are left out. For example, with rows 0 to 2 checked, clicking
    // row 1 with rows 1 to 3 selected unchecks 1 and 2, while 3 is already unchecked and not
    // reported.
    const std::vector<Case> cases = {
        {"three selected unchecked rows all get checked",
         {},
         2,
         {0, 2, 4},
         false,
         {0, 2, 4},
         {true, false, true, false, true}},
        {"with Ctrl only the clicked row toggles",
         {},
         2,
         {0, 2, 4},
         true,
         {2},
         {false, false, true, false, false}},
        {"a row outside the selection toggles alone",
         {},
         1,
         {0, 2, 4},
         false,
         {1},
         {false, true, false, false, false}},
        {"selected rows already in the new state are not reported",
         {0},
         2,
         {0, 2, 4},
         false,
         {2, 4},
         {true, false, true, false, true}},
        {"unchecking spreads as well",
         {0, 1, 2},
         1,
         {1, 2, 3},
         false,
         {1, 2},
         {true, false, false, false, false}},
    };
    const DirectoryDatabase database =
        Database({{"A", "", 1}, {"B", "", 2}, {"C", "", 3}, {"D", "", 4}, {"E", "", 5}});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        DirectoryListModel model(database);
        for (const size_t position : test.checkedBefore) {
            model.SetChecked(position, true);
        }
        const int32_t before = model.checkedCount();

        EXPECT_EQ(model.ToggleCheck(test.clicked, test.selected, test.ctrl), test.changed);
        EXPECT_EQ(CheckMarks(model), test.marks);
        EXPECT_EQ(model.checkedCount(), RowsChecked(model));
        const int32_t delta = model.checkedCount() - before;
        // All reported rows flip the same way, so the count must move by exactly as many rows as
        // were reported.
        EXPECT_EQ(static_cast<size_t>(delta < 0 ? -delta : delta), test.changed.size());
    }
}

// ---- Quick selections ----

// Ranks 0 to 9 and one negative; records 3 and 8 have received the current feed.
DirectoryDatabase RankedDatabase() {
    std::vector<Directory> directories;
    for (int32_t rank = 0; rank < 10; ++rank) {
        directories.push_back({"D" + std::to_string(rank), "", rank});
    }
    // Record 10 has the only negative rank and is never submitted.
    directories.push_back({"Negative", "", -1});
    directories[3].isSubmitted = true;
    directories[8].isSubmitted = true;
    return Database(directories);
}

TEST(DirectoryListSelection, SelectByRankChecksUnsubmittedRowsAtOrAboveTheThreshold) {
    const DirectoryDatabase database = RankedDatabase();
    DirectoryListModel model(database);
    // The refresh gives records 3 and 8 their submitted marks, which the selections then leave
    // out.
    model.RefreshSubmittedMarks(database);

    // Choosing an entry while no mode is active only remembers it.
    EXPECT_TRUE(model.OnThresholdChanged(5).empty());
    EXPECT_EQ(model.threshold(), 5);
    EXPECT_EQ(model.checkedCount(), 0);

    // Threshold 5 covers ranks 5 to 9, less submitted record 8; nothing is sorted, so positions
    // and record numbers agree.
    EXPECT_EQ(model.OnSelectionModeClicked(SelectionMode::kSelectByRank), (Positions{5, 6, 7, 9}));
    EXPECT_EQ(model.selectionMode(), SelectionMode::kSelectByRank);
    EXPECT_EQ(model.CheckedRecords(), (std::vector<int32_t>{5, 6, 7, 9}));
    EXPECT_EQ(model.checkedCount(), 4);

    // Entry 7 while the mode is active re-applies it at once.
    EXPECT_EQ(model.OnThresholdChanged(7), (Positions{5, 6}));
    // Raising the threshold to 7 unchecks only 5 and 6; 7 and 9 were already checked and are not
    // reported.
    EXPECT_EQ(model.CheckedRecords(), (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(model.checkedCount(), 2);

    // Entry 3 while another mode is active does nothing.
    model.OnSelectionModeClicked(SelectionMode::kUnselectAll);
    // Unselect all is now the active mode, so this check survives the threshold change, which is
    // only stored.
    model.SetChecked(0, true);
    EXPECT_TRUE(model.OnThresholdChanged(3).empty());
    EXPECT_EQ(model.CheckedRecords(), (std::vector<int32_t>{0}));
    EXPECT_EQ(model.threshold(), 3);
}

TEST(DirectoryListSelection, ThresholdZeroStillLeavesNegativeRanksOut) {
    const DirectoryDatabase database = RankedDatabase();
    DirectoryListModel model(database);
    model.RefreshSubmittedMarks(database);

    model.OnSelectionModeClicked(SelectionMode::kSelectByRank);
    // Threshold 0 takes ranks 0 to 9 less submitted 3 and 8, eight rows, but not record 10, whose
    // rank -1 is below it.
    EXPECT_EQ(model.CheckedRecords(), (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 7, 9}));
    EXPECT_EQ(model.checkedCount(), 8);
}

TEST(DirectoryListSelection, SelectAllResetsManualChangesAndIsIdempotent) {
    const DirectoryDatabase database = RankedDatabase();
    DirectoryListModel model(database);
    model.RefreshSubmittedMarks(database);

    // Eleven records less submitted 3 and 8 make nine.
    EXPECT_EQ(model.OnSelectionModeClicked(SelectionMode::kSelectAllExcludingSubmitted).size(), 9u);
    model.SetChecked(0, false);
    // A submitted row can still be checked by hand; one uncheck and one check keep the count at 9.
    model.SetChecked(3, true);
    ASSERT_EQ(model.checkedCount(), 9);

    // Clicking the active button again applies the mode over the manual changes.
    EXPECT_EQ(model.OnSelectionModeClicked(SelectionMode::kSelectAllExcludingSubmitted),
              (Positions{0, 3}));
    // Reapplying reports the two repairs: row 0 checked again and submitted row 3 unchecked.
    // Record 10 stays checked, since select all ignores rank.
    EXPECT_EQ(model.CheckedRecords(), (std::vector<int32_t>{0, 1, 2, 4, 5, 6, 7, 9, 10}));
    EXPECT_EQ(model.checkedCount(), 9);

    EXPECT_TRUE(model.OnSelectionModeClicked(SelectionMode::kSelectAllExcludingSubmitted).empty());
    EXPECT_EQ(model.checkedCount(), 9);
    EXPECT_EQ(model.CheckedLabel(), "Checked\t9");

    // Unselect all unchecks the nine rows and reports each.
    EXPECT_EQ(model.OnSelectionModeClicked(SelectionMode::kUnselectAll).size(), 9u);
    EXPECT_EQ(model.checkedCount(), 0);
    EXPECT_TRUE(model.CheckedRecords().empty());
}

// ---- Submitted marks ----

TEST(DirectoryListRefresh, ARowSubmittedWhileCheckedIsUncheckedAndCounted) {
    DirectoryDatabase database = RankedDatabase();
    DirectoryListModel model(database);
    // The first refresh reports 3 and 8 because the fill left every submitted mark false.
    EXPECT_EQ(model.RefreshSubmittedMarks(database), (Positions{3, 8}));
    EXPECT_EQ(model.SubmittedLabel(), "Submitted\t2");
    model.OnSelectionModeClicked(SelectionMode::kSelectAllExcludingSubmitted);
    ASSERT_EQ(model.checkedCount(), 9);

    // The submission run marked record 5.
    database.records[5].isSubmitted = true;
    // A row that becomes submitted while checked loses its check, the checked count and label drop
    // to 8, and the active selection mode is cleared.
    EXPECT_EQ(model.RefreshSubmittedMarks(database), Positions{5});
    EXPECT_TRUE(model.RowAt(5).submitted);
    EXPECT_FALSE(model.RowAt(5).checked);
    EXPECT_EQ(model.checkedCount(), 8);
    EXPECT_EQ(model.CheckedLabel(), "Checked\t8");
    EXPECT_EQ(model.submittedCount(), 3);
    EXPECT_EQ(model.SubmittedLabel(), "Submitted\t3");
    EXPECT_EQ(model.selectionMode(), SelectionMode::kNone);

    // Another feed: record 8 has not received it. The row is not checked by the refresh.
    database.records[8].isSubmitted = false;
    // The row losing its submitted mark is reported but not checked again, though select all had
    // checked the rest.
    EXPECT_EQ(model.RefreshSubmittedMarks(database), Positions{8});
    EXPECT_FALSE(model.RowAt(8).submitted);
    EXPECT_FALSE(model.RowAt(8).checked);
    EXPECT_EQ(model.submittedCount(), 2);
    EXPECT_EQ(model.checkedCount(), 8);

    // Nothing changed since: nothing to redraw.
    EXPECT_TRUE(model.RefreshSubmittedMarks(database).empty());
    // After every refresh the cached count still matches the rows.
    EXPECT_EQ(model.checkedCount(), RowsChecked(model));
}

TEST(DirectoryListRefresh, MarksFollowTheRowsAfterASort) {
    DirectoryDatabase database = Database({{"b", "", 1}, {"a", "", 2}, {"c", "", 3}});
    DirectoryListModel model(database);
    model.Sort(DirectoryColumn::kName);
    ASSERT_EQ(DisplayOrder(model), (std::vector<int32_t>{1, 0, 2}));
    // Position 1 holds record 0 after the name sort, so this checks record 0, the one then
    // submitted; the refresh reports display positions, not record numbers.
    model.SetChecked(1, true);

    database.records[0].isSubmitted = true;
    EXPECT_EQ(model.RefreshSubmittedMarks(database), Positions{1});
    EXPECT_TRUE(model.RowAt(1).submitted);
    EXPECT_FALSE(model.RowAt(1).checked);
    EXPECT_EQ(model.checkedCount(), 0);
}

// ---- Sorting ----

// Names that tell apart a fold to lower case from one to upper case ('_' lies between 'Z' and
// 'a'), prefixes, texts that differ only after their eighth byte, bytes above 127 (not folded)
// and names equal but for case.
DirectoryDatabase NamedDatabase() {
    return Database({
        {"DIRECTORY", "Zulu", 4},            // 0
        {"Alpha", "yankee", 9},              // 1
        {"_under", "X-ray", 4},              // 2
        {"alph", "whiskey", 1},              // 3
        {"Directory Zeta", "Victor", 4},     // 4
        {"directory alpha", "uniform", 0},   // 5
        {"\xC3\xA9t\xC3\xA9", "Tango", 6},   // 6 "été"
        {"\xC3\x89t\xC3\xA9", "sierra", 6},  // 7 "Été"
        {"ALPHA", "Romeo", -2},              // 8
        {"Zed", "quebec", 11},               // 9
    });
}

TEST(DirectoryListSort, EachColumnCyclesThroughItsNormalAndReversedOrders) {
    struct Case {
        DirectoryColumn column;
        std::vector<int32_t> normal;
        std::vector<int32_t> reversed;
    };
    const std::vector<int32_t> databaseOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each column's first click gives its normal order, the second a reversed form and the third
    // the normal order again, with tied rows keeping their previous order. Check and submitted put
    // marked rows first, name and description go up by lower-cased bytes, and rank goes highest
    // first. The table expects database order from the second click on name or description.
    const std::vector<Case> cases = {
        // Checked rows are 1, 4 and 9; rows keep their previous order within each group.
        {DirectoryColumn::kCheck, {1, 4, 9, 0, 2, 3, 5, 6, 7, 8}, {0, 2, 3, 5, 6, 7, 8, 1, 4, 9}},
        // "Alpha" and "ALPHA" are equal but for case and keep database order.
        {DirectoryColumn::kName, {2, 3, 1, 8, 0, 5, 4, 9, 7, 6}, databaseOrder},
        {DirectoryColumn::kDescription, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, databaseOrder},
        {DirectoryColumn::kPageRank,
         {9, 1, 6, 7, 0, 2, 4, 3, 5, 8},
         {8, 5, 3, 0, 2, 4, 6, 7, 1, 9}},
        // Submitted rows are 2 and 7.
        {DirectoryColumn::kSubmitted,
         {2, 7, 0, 1, 3, 4, 5, 6, 8, 9},
         {0, 1, 3, 4, 5, 6, 8, 9, 2, 7}},
    };
    DirectoryDatabase database = NamedDatabase();
    database.records[2].isSubmitted = true;
    database.records[7].isSubmitted = true;
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.column));
        DirectoryListModel model(database);
        // The refresh marks records 2 and 7, and checking positions 1, 4 and 9 checks those
        // records because nothing is sorted yet.
        model.RefreshSubmittedMarks(database);
        for (const size_t position : {1u, 4u, 9u}) {
            model.SetChecked(position, true);
        }

        model.Sort(test.column);
        EXPECT_EQ(DisplayOrder(model), test.normal);

        model.Sort(test.column);
        EXPECT_EQ(DisplayOrder(model), test.reversed);

        model.Sort(test.column);
        EXPECT_EQ(DisplayOrder(model), test.normal);

        // The rows carry their state with them.
        std::vector<int32_t> checkedInOrder;
        // The checked records are expected in display order: the normal order filtered to 1, 4 and
        // 9.
        for (const int32_t record : test.normal) {
            if (record == 1 || record == 4 || record == 9) {
                checkedInOrder.push_back(record);
            }
        }
        EXPECT_EQ(model.CheckedRecords(), checkedInOrder);
        EXPECT_EQ(model.checkedCount(), 3);
        for (size_t position = 0; position < model.RowCount(); ++position) {
            const DirectoryRow& row = model.RowAt(position);
            // Every row still shows its own record's name, so sorting moved whole rows.
            EXPECT_EQ(row.name, database.records[static_cast<size_t>(row.recordIndex)].dirName);
        }
    }
}

TEST(DirectoryListSort, AnotherColumnStartsWithItsNormalOrderAndKeepsTiesInPlace) {
    const DirectoryDatabase database = NamedDatabase();
    DirectoryListModel model(database);

    // The name sort orders the rank ties: 7 before 6 at rank 6, and 2, 0, 4 at rank 4.
    model.Sort(DirectoryColumn::kName);
    model.Sort(DirectoryColumn::kPageRank);
    // Highest rank first; the ranks 6 and 4 keep the name order they had.
    EXPECT_EQ(DisplayOrder(model), (std::vector<int32_t>{9, 1, 7, 6, 2, 0, 4, 3, 5, 8}));

    // After the reversed order of one column, another column's first click is its normal order.
    model.Sort(DirectoryColumn::kPageRank);
    ASSERT_NE(DisplayOrder(model), (std::vector<int32_t>{9, 1, 7, 6, 2, 0, 4, 3, 5, 8}));
    // Ties again keep the previous order. The reversed rank order put 8, rank -2, before 1, rank
    // 9, so the names ALPHA and Alpha, equal but for case, now come 8 then 1.
    model.Sort(DirectoryColumn::kName);
    EXPECT_EQ(DisplayOrder(model), (std::vector<int32_t>{2, 3, 8, 1, 0, 5, 4, 9, 7, 6}));
}

TEST(DirectoryListSort, CheckedRecordsFollowTheDisplayOrder) {
    const DirectoryDatabase database = NamedDatabase();
    DirectoryListModel model(database);
    model.OnThresholdChanged(4);
    // Ranks 4 and up are records 0, 1, 2, 4, 6, 7 and 9; no record here is submitted, so none is
    // left out.
    model.OnSelectionModeClicked(SelectionMode::kSelectByRank);
    ASSERT_EQ(model.CheckedRecords(), (std::vector<int32_t>{0, 1, 2, 4, 6, 7, 9}));

    model.Sort(DirectoryColumn::kName);
    // This is the name order 2, 3, 1, 8, 0, 5, 4, 9, 7, 6 filtered to the checked records.
    EXPECT_EQ(model.CheckedRecords(), (std::vector<int32_t>{2, 1, 0, 4, 9, 7, 6}));
    model.Sort(DirectoryColumn::kPageRank);
    // After the rank sort, stable over the name order, the same filtering gives highest rank
    // first.
    EXPECT_EQ(model.CheckedRecords(), (std::vector<int32_t>{9, 1, 7, 6, 2, 0, 4}));
}

TEST(DirectoryListSort, TheSelectionMovesWithItsDirectories) {
    const DirectoryDatabase database = NamedDatabase();
    DirectoryListModel model(database);
    // Records 1, 4 and 9 selected, an out-of-range position ignored.
    const auto moved = model.Sort(DirectoryColumn::kName, {1, 4, 9, 99});
    // The returned positions are the selected rows' new places, ascending; mapping them back to
    // records checks the set that moved without fixing where each landed.
    std::vector<int32_t> records;
    for (size_t position : moved) {
        records.push_back(model.RowAt(position).recordIndex);
    }
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<int32_t>{1, 4, 9}));
    EXPECT_TRUE(std::is_sorted(moved.begin(), moved.end()));
    // An empty selection gives an empty result.
    EXPECT_TRUE(model.Sort(DirectoryColumn::kName, {}).empty());
}

// Short texts of few letters, in both cases, with bytes around the letters and above 127: many
// are equal but for case; most start with some letters of the same words in some case, so that
// two texts may first differ at any byte.
std::string RandomText(std::mt19937& random) {
    // The pool mixes letters in both cases, punctuation next to the letter ranges in ASCII order,
    // a space and bytes above 127, which are not folded.
    static constexpr char kBytes[] = {'a', 'A', 'b', 'B', 'z',    'Z',    '_',   '@',
                                      '[', '`', '{', ' ', '\xC3', '\xA9', '\x89'};
    constexpr std::string_view kStem = "directory listings";
    std::uniform_int_distribution<int> coin(0, 1);
    std::string text;
    // A random prefix of the stem, from empty to whole, with each letter's case chosen at random,
    // so texts often share words in other case and first differ at varied bytes; up to 8 pool
    // bytes follow.
    const size_t stem = std::uniform_int_distribution<size_t>(0, kStem.size())(random);
    for (const char letter : kStem.substr(0, stem)) {
        text.push_back(coin(random) == 1 ? static_cast<char>(std::toupper(letter)) : letter);
    }
    const size_t length = std::uniform_int_distribution<size_t>(0, 8)(random);
    std::uniform_int_distribution<size_t> pick(0, std::size(kBytes) - 1);
    for (size_t i = 0; i < length; ++i) {
        text.push_back(kBytes[pick(random)]);
    }
    return text;
}

// The model's orders against a plain stable sort of record positions by keys made the simplest
// way (std::string compares bytes unsigned), over texts that stress the sort's shortcuts.
TEST(DirectoryListSort, AgreesWithAPlainStableSortOnManyTexts) {
    // A fixed seed gives the same texts on every run, so a failure repeats.
    std::mt19937 random(20090630);
    std::vector<Directory> directories(3000);
    for (Directory& directory : directories) {
        directory.name = RandomText(random);
        directory.description = RandomText(random) + RandomText(random);
        // Ranks from -1 to 10 over 3000 records make many ties, which test stability.
        directory.pageRank = std::uniform_int_distribution<int32_t>(-1, 10)(random);
    }
    const DirectoryDatabase database = Database(directories);
    DirectoryListModel model(database);

    std::vector<std::string> names;
    std::vector<std::string> descriptions;
    for (const Directory& directory : directories) {
        // The expected keys fold with LowerText, the same fold the names and descriptions are
        // expected to sort by.
        names.push_back(LowerText(directory.name));
        descriptions.push_back(LowerText(directory.description));
    }
    const auto name = [&](size_t i) -> const std::string& { return names[i]; };
    const auto description = [&](size_t i) -> const std::string& { return descriptions[i]; };
    // Negating the rank turns highest first into an ascending key.
    const auto highestFirst = [&](size_t i) { return -directories[i].pageRank; };
    const auto lowestFirst = [&](size_t i) { return directories[i].pageRank; };

    // expected carries over between clicks as the model's rows do, so each stable sort keeps ties
    // in the previous click's order.
    std::vector<int32_t> expected(directories.size());
    std::iota(expected.begin(), expected.end(), 0);
    const auto clickAndCompare = [&](DirectoryColumn column, auto key) {
        std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
            return key(static_cast<size_t>(a)) < key(static_cast<size_t>(b));
        });
        model.Sort(column);
        EXPECT_EQ(DisplayOrder(model), expected) << static_cast<int>(column);
    };
    clickAndCompare(DirectoryColumn::kName, name);
    clickAndCompare(DirectoryColumn::kPageRank, highestFirst);
    clickAndCompare(DirectoryColumn::kDescription, description);
    clickAndCompare(DirectoryColumn::kPageRank, highestFirst);
    // The second rank click is expected lowest first, stable over the highest-first order just
    // before it.
    clickAndCompare(DirectoryColumn::kPageRank, lowestFirst);
}

}  // namespace
}  // namespace feedcaster
