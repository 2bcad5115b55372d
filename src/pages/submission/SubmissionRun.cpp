/*
 * Walks the user through the checked directories one at a time, holding only their positions in
 * the directory database, a current index and a visit counter. Start begins the walk. Display
 * turns the current entry into the texts and the address the page shows. Choose and Next move the
 * walk, and MarkSubmitted writes the Submitted tick into both the record and the current profile.
 * Every call takes the AppState afresh, and each start or move bumps the visit counter, so work
 * begun for an earlier visit can be told apart.
 */
#include "pages/submission/SubmissionRun.h"

#include "pages/submission/FormFiller.h"
#include "pages/submission/NavigationPolicy.h"

namespace feedcaster {
namespace {

// Guards every access by position: a negative position or one past the end of the database gives
// null instead of an out-of-range index.
const DirectoryRecord* RecordAt(const AppState& state, int32_t position) {
    const auto& records = state.directoryDb.records;
    if (position < 0 || static_cast<size_t>(position) >= records.size()) {
        return nullptr;
    }
    return &records[static_cast<size_t>(position)];
}

}  // namespace

void SubmissionRun::Start(const AppState& state, const std::vector<int32_t>& checkedRecords) {
    // Bumped even when a run restarts on the same list, so a pass from the previous run no longer
    // counts as current.
    ++visit_;
    entries_ = checkedRecords;
    current_ = entries_.empty() ? std::nullopt : std::optional<size_t>(0);
    const FeedProfile* profile = CurrentProfile(state);
    // The tags are split once here, so later edits of the profile's tags do not reach this run's
    // list.
    tagList_ = profile != nullptr ? BuildTagList(profile->feedTags) : std::vector<std::string>{};
}

const DirectoryRecord* SubmissionRun::CurrentDirectory(const AppState& state) const {
    if (!current_) {
        return nullptr;
    }
    return RecordAt(state, entries_[*current_]);
}

const FeedProfile* SubmissionRun::CurrentProfile(const AppState& state) const {
    return state.profileStore.FindByUrl(state.currentFeedUrl);
}

FeedProfile* SubmissionRun::CurrentProfile(AppState& state) const {
    return state.profileStore.FindByUrl(state.currentFeedUrl);
}

RunDisplay SubmissionRun::Display(const AppState& state) const {
    RunDisplay display;
    for (const int32_t position : entries_) {
        const DirectoryRecord* record = RecordAt(state, position);
        // A position outside the database still gets an empty name, so combo box index i stays
        // entry i of the run.
        display.entryNames.push_back(record != nullptr ? record->dirName : std::string());
    }
    if (!current_) {
        return display;
    }
    // 1-based: current index 2 of five entries shows "3/5".
    display.progress = std::to_string(*current_ + 1) + "/" + std::to_string(entries_.size());
    const DirectoryRecord* record = CurrentDirectory(state);
    if (record == nullptr) {
        return display;
    }
    if (IsNavigableAddress(record->submitUrl)) {
        display.connect = "Connecting " + record->dirName + " ...";
        display.navigateTo = record->submitUrl;
    } else {
        display.connect = RefusedAddressText(record->dirName);
    }
    display.rankLabel = "PR:" + std::to_string(record->pageRank);
    display.pageRank = record->pageRank;
    display.description = record->description;
    display.submitted = record->isSubmitted;
    return display;
}

void SubmissionRun::Choose(size_t entry) {
    if (entry < entries_.size()) {
        current_ = entry;
        // Counts as a new visit even when the same entry is picked again, which sends the browser
        // to that directory anew.
        ++visit_;
    }
}

SubmissionRun::NextStep SubmissionRun::Next() {
    // With three entries at index 2, 2 + 1 >= 3, so the run reports finished and stays on the last
    // entry.
    if (!current_ || *current_ + 1 >= entries_.size()) {
        return NextStep::kFinished;
    }
    ++*current_;
    ++visit_;
    return NextStep::kMoved;
}

std::optional<std::string> SubmissionRun::CompleteText(Visit visit) const {
    if (!IsCurrentVisit(visit)) {
        return std::nullopt;
    }
    return std::string(kCompleteText);
}

void SubmissionRun::MarkSubmitted(AppState& state, bool ticked) const {
    if (!current_) {
        return;
    }
    const int32_t position = entries_[*current_];
    FeedProfile* profile = CurrentProfile(state);
    // The bounds check has to come before the indexing below, which uses the position unchecked.
    if (RecordAt(state, position) == nullptr || profile == nullptr) {
        return;
    }
    DirectoryRecord& record = state.directoryDb.records[static_cast<size_t>(position)];
    record.isSubmitted = ticked;
    if (ticked) {
        AddSubmittedName(*profile, record.dirName);
    } else {
        RemoveSubmittedName(*profile, record.dirName);
    }
}

}  // namespace feedcaster
