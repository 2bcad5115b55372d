#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/AppState.h"

namespace feedcaster {

// The status bar's "Connect" pane once the browser has loaded a directory's page.
inline constexpr std::string_view kCompleteText = "Complete";
// The status bar's "Hint" pane, set once when the page is built.
inline constexpr std::string_view kTipsText =
    "Tips: Check \"Submitted\" when finishing a submission. Use right-clicking menu to paste feed "
    "details into input-fields.";
// The status bar's "Hint" pane after the page tried to download a file, which the browser never
// saves.
inline constexpr std::string_view kDownloadRefusedText =
    "The page tried to download a file. It was not saved.";
// The information message after "Next Directory" on the last directory.
inline constexpr std::string_view kFinishedText = "Submission finished.";

// What the submission page shows for the run's current directory, and where the browser goes.
struct RunDisplay {
    // "Progress" pane: "<entry>/<count>", 1-based (the page centres it in its pane).
    std::string progress;
    // "Connect" pane: "Connecting <name> ...", or the refusal when the address is not opened.
    std::string connect;
    // Label beside the page-rank bar: "PR:<rank>".
    std::string rankLabel;
    int32_t pageRank = 0;
    std::string description;
    // State of the "Submitted" check box.
    bool submitted = false;
    // The directory combo box's entries, in run order.
    std::vector<std::string> entryNames;
    // The directory's submitUrl when it is an address the browser may open.
    std::optional<std::string> navigateTo;

    bool operator==(const RunDisplay&) const = default;
};

// The walk through the checked directories on the submission page. It holds record positions
// only; records and the current feed's profile are reached through the AppState handed to each
// call, and the profile is looked up by currentFeedUrl every time, so that nothing it returns
// outlives a change of the profile list.
class SubmissionRun {
public:
    // One visit of the run to a directory: each Start, Choose and move of Next begins a new one,
    // and the page sends the browser to the current directory for it.
    using Visit = uint64_t;

    // A new run over `checkedRecords` (positions in the directory database, in the order the
    // directory page shows them), at the first entry; the tag list taken from the current feed's
    // tags (empty without a current profile).
    void Start(const AppState& state, const std::vector<int32_t>& checkedRecords);

    size_t EntryCount() const { return entries_.size(); }
    // Nothing when the run has no entries.
    std::optional<size_t> currentEntry() const { return current_; }
    const std::vector<int32_t>& entries() const { return entries_; }
    // The current feed's tags as they were when the run started: split at commas, trimmed, empty
    // pieces left out.
    const std::vector<std::string>& tagList() const { return tagList_; }

    // The record of the current entry; null without a current entry or when its position is not
    // in the database.
    const DirectoryRecord* CurrentDirectory(const AppState& state) const;
    // The first profile whose feedUrl equals currentFeedUrl, looked up now; null when none has it.
    const FeedProfile* CurrentProfile(const AppState& state) const;
    FeedProfile* CurrentProfile(AppState& state) const;

    // What the page shows before the browser opens the current directory. Without a current
    // entry every text is empty and nothing is opened; an entry whose position is not in the
    // database shows its progress only.
    RunDisplay Display(const AppState& state) const;

    // The user picked entry `entry` of the combo box; an index outside the run is ignored.
    void Choose(size_t entry);

    enum class NextStep { kMoved, kFinished };
    // "Next Directory": on to the following entry, or kFinished after the last one (and in a run
    // without entries), leaving the entries and the current entry as they were.
    NextStep Next();

    // The "Submitted" box is now `ticked`: the current directory's mark follows it, and its name is
    // added to the current feed's submitted directories (once) or its first occurrence removed.
    // Does nothing without a current directory or a current profile; the page then shows
    // Display().submitted again.
    void MarkSubmitted(AppState& state, bool ticked) const;

    // The visit under way; a pass or a page load started now belongs to it.
    Visit currentVisit() const { return visit_; }
    // Whether the work of `visit` is still wanted: an auto-fill pass or a "Complete" that
    // belongs to a directory the run has left since (or to the same directory opened again) is
    // dropped.
    bool IsCurrentVisit(Visit visit) const { return visit == visit_; }
    // The "Connect" pane once the browser has loaded a page during `visit`: kCompleteText, or
    // nothing when the run has left that visit and the pane stays as it is.
    std::optional<std::string> CompleteText(Visit visit) const;

private:
    std::vector<int32_t> entries_;
    std::optional<size_t> current_;
    std::vector<std::string> tagList_;
    Visit visit_ = 0;
};

}  // namespace feedcaster
