// The directory list with 100,000 directories: filling the model, against filling a bare list of
// record positions; sorting it by each column from database order, against a plain stable sort
// of record positions by the same keys made beforehand (folded name and description copies,
// ranks, flags). The difference is what the model's own work costs: its keys, its rows' size,
// and putting the rows in their new order. Marking the directories with taught fields, as each
// showing of the page does (1,000 of them taught), against the refresh of the submitted marks that
// the same showing runs anyway.

#include <malloc.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "BenchData.h"
#include "pages/directories/DirectoryListModel.h"
#include "store/AsciiCase.h"
#include "store/DirectoryDatabase.h"

namespace feedcaster::bench {
namespace {

constexpr size_t kDirectories = 100000;

// Every seventh directory has received the feed; the rows of rank 5 or more that have not are
// checked, as "Select PR >= " 5 leaves them.
struct ListCorpus {
    DirectoryDatabase database;
    // The model as the page first shows it: in database order, marks and checks set.
    std::optional<DirectoryListModel> shown;
    // By record position: each column's normal-order key for the baseline.
    std::vector<std::string> foldedNames;
    std::vector<std::string> foldedDescriptions;
    std::vector<int32_t> negatedRanks;
    std::vector<uint8_t> unchecked;
    std::vector<uint8_t> notSubmitted;
};

const ListCorpus& Corpus() {
    static const ListCorpus corpus = [] {
        ListCorpus made;
        made.database =
            ParseDirectoryDatabase(DirectoryDatabaseText(kDirectories, 5100), 0).database;
        for (size_t i = 0; i < made.database.records.size(); i += 7) {
            made.database.records[i].isSubmitted = true;
        }
        DirectoryListModel& shown = made.shown.emplace(made.database);
        shown.RefreshSubmittedMarks(made.database);
        shown.OnThresholdChanged(5);
        shown.OnSelectionModeClicked(SelectionMode::kSelectByRank);
        for (size_t i = 0; i < shown.RowCount(); ++i) {
            const DirectoryRow& row = shown.RowAt(i);
            made.foldedNames.push_back(LowerText(row.name));
            made.foldedDescriptions.push_back(LowerText(row.description));
            made.negatedRanks.push_back(-row.pageRank);
            made.unchecked.push_back(row.checked ? 0 : 1);
            made.notSubmitted.push_back(row.submitted ? 0 : 1);
        }
        return made;
    }();
    return corpus;
}

template <typename Key>
void StableSortPositions(std::vector<int32_t>& positions, const std::vector<Key>& keys) {
    std::stable_sort(positions.begin(), positions.end(), [&keys](int32_t a, int32_t b) {
        return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
    });
}

// The baseline's sort by `column`'s normal order.
void SortPositions(std::vector<int32_t>& positions, const ListCorpus& corpus,
                   DirectoryColumn column) {
    switch (column) {
        case DirectoryColumn::kCheck:
            return StableSortPositions(positions, corpus.unchecked);
        case DirectoryColumn::kName:
            return StableSortPositions(positions, corpus.foldedNames);
        case DirectoryColumn::kDescription:
            return StableSortPositions(positions, corpus.foldedDescriptions);
        case DirectoryColumn::kPageRank:
            return StableSortPositions(positions, corpus.negatedRanks);
        case DirectoryColumn::kSubmitted:
            return StableSortPositions(positions, corpus.notSubmitted);
    }
}

std::vector<int32_t> DatabaseOrder(size_t count) {
    std::vector<int32_t> positions(count);
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

void CountRows(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kDirectories));
}

void ModelFill(benchmark::State& state) {
    const ListCorpus& corpus = Corpus();
    for (auto _ : state) {
        DirectoryListModel model(corpus.database);
        benchmark::DoNotOptimize(model);
    }
    CountRows(state);
}

// The least a list of the directories takes: one record position per row, and the new count.
void BaselinePositionList(benchmark::State& state) {
    const ListCorpus& corpus = Corpus();
    for (auto _ : state) {
        std::vector<int32_t> positions = DatabaseOrder(corpus.database.records.size());
        int32_t newCount = 0;
        for (const DirectoryRecord& record : corpus.database.records) {
            newCount += record.isNew ? 1 : 0;
        }
        benchmark::DoNotOptimize(positions);
        benchmark::DoNotOptimize(newCount);
    }
    CountRows(state);
}

void ModelSort(benchmark::State& state) {
    const ListCorpus& corpus = Corpus();
    const auto column = static_cast<DirectoryColumn>(state.range(0));
    {
        // Both sides must give the same order for the comparison to mean anything.
        DirectoryListModel model = *corpus.shown;
        model.Sort(column);
        std::vector<int32_t> positions = DatabaseOrder(kDirectories);
        SortPositions(positions, corpus, column);
        for (size_t i = 0; i < kDirectories; ++i) {
            if (model.RowAt(i).recordIndex != positions[i]) {
                state.SkipWithError("the model and the baseline sort differently");
                return;
            }
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        DirectoryListModel model = *corpus.shown;
        state.ResumeTiming();
        model.Sort(column);
        benchmark::DoNotOptimize(model);
    }
    CountRows(state);
}

void BaselineStableSort(benchmark::State& state) {
    const ListCorpus& corpus = Corpus();
    const auto column = static_cast<DirectoryColumn>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int32_t> positions = DatabaseOrder(kDirectories);
        state.ResumeTiming();
        SortPositions(positions, corpus, column);
        benchmark::DoNotOptimize(positions);
    }
    CountRows(state);
}

// Every hundredth directory has fields taught.
const TaughtHints& TaughtCorpus() {
    static const TaughtHints taught = [] {
        TaughtHints made;
        const ListCorpus& corpus = Corpus();
        for (size_t i = 0; i < corpus.database.records.size(); i += 100) {
            made.Teach(corpus.database.records[i].dirName, HintKind::kEmail, "contact_email");
        }
        return made;
    }();
    return taught;
}

void ModelRefreshTaughtMarks(benchmark::State& state) {
    const ListCorpus& corpus = Corpus();
    const TaughtHints& taught = TaughtCorpus();
    for (auto _ : state) {
        state.PauseTiming();
        DirectoryListModel model = *corpus.shown;
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.RefreshTaughtMarks(taught));
    }
    CountRows(state);
}

void BaselineRefreshSubmittedMarks(benchmark::State& state) {
    const ListCorpus& corpus = Corpus();
    for (auto _ : state) {
        state.PauseTiming();
        DirectoryListModel model = *corpus.shown;
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.RefreshSubmittedMarks(corpus.database));
    }
    CountRows(state);
}

}  // namespace
}  // namespace feedcaster::bench

int main(int argc, char** argv) {
    using namespace feedcaster::bench;
    // A fixed threshold for serving large blocks by mmap, so that no case's speed depends on the
    // cases before it (glibc raises the threshold as large blocks are freed).
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    benchmark::RegisterBenchmark("BM_DirectoryListModel_Fill", ModelFill)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Baseline_PositionList", BaselinePositionList)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_DirectoryListModel_RefreshTaughtMarks",
                                 ModelRefreshTaughtMarks)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Baseline_RefreshSubmittedMarks", BaselineRefreshSubmittedMarks)
        ->Unit(benchmark::kMicrosecond);
    // The argument is the column: 0 check box, 1 name, 2 description, 3 rank, 4 submitted.
    return RunGroupedByArgument(argc, argv,
                                {{"BM_DirectoryListModel_Sort", ModelSort},
                                 {"BM_Baseline_StableSortPositions", BaselineStableSort}},
                                {0, 1, 2, 3, 4}, benchmark::kMicrosecond);
}
