/*
 * Specifies SubmissionRun, which walks the directories checked for submission in list order and
 * drives the submission page. Start takes the AppState and a list of record positions, fixes the
 * entries, moves to the first one and rebuilds the tag list from the current feed's profile.
 * Choose and Next move between entries, Display renders the current one, and MarkSubmitted ticks
 * or unticks the current directory in its record and in the current feed's profile. Each move
 * opens a new Visit, and work carrying an older visit is dropped. Every test starts from the fixed
 * state the helpers below build.
 */
#include "pages/submission/SubmissionRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/submission/NavigationPolicy.h"

namespace feedcaster {
namespace {

// Feed URL of the current feed's profile in State(); the tests switch currentFeedUrl away from it
// to leave the run without a profile.
constexpr std::string_view kFeedUrl = "http://example.org/feed.xml";

// Alpha, Beta and Gamma at positions 0, 1 and 2 of the database.
constexpr int32_t kAlpha = 0;
// Positions equal the append order in State(), so records[kBeta] is the Beta directory.
constexpr int32_t kBeta = 1;
constexpr int32_t kGamma = 2;

// Submit URL and description are derived from the name, so Display output can be predicted from
// the name alone: Gamma gets a submit address on a host named after it and a two-line description
// beginning "About Gamma".
DirectoryRecord Directory(std::string_view name, int32_t pageRank) {
    DirectoryRecord record;
    record.dirName = name;
    record.submitUrl = "http://" + record.dirName + ".example/submit";
    record.description = "About " + record.dirName + "\r\n100% free";
    record.pageRank = pageRank;
    return record;
}

// submittedDirs is moved in, so the caller's vector is left unspecified after the call.
FeedProfile Profile(std::string_view feedUrl, std::string_view feedTags = "",
                    std::vector<std::string> submittedDirs = {}) {
    FeedProfile profile;
    profile.feedUrl = feedUrl;
    profile.feedTags = feedTags;
    profile.submittedDirs = std::move(submittedDirs);
    return profile;
}

// Three directories and the current feed's profile, stored after one other profile.
AppState State(std::string_view feedTags = "news", std::vector<std::string> submittedDirs = {}) {
    // The current feed's profile is second, at index 1, so the run must find it by URL rather than
    // take the first profile; tests index profiles[1] on that basis.
    AppState state;
    state.directoryDb.Append(Directory("Alpha", 3));
    state.directoryDb.Append(Directory("Beta", 5));
    state.directoryDb.Append(Directory("Gamma", 7));
    state.profileStore.profiles.push_back(Profile("http://other.example/rss", "other"));
    state.profileStore.profiles.push_back(Profile(kFeedUrl, feedTags, std::move(submittedDirs)));
    state.currentFeedUrl = kFeedUrl;
    return state;
}

// Checked positions in the order the list shows them, not database order; entries, names and
// progress must all follow this order.
const std::vector<int32_t> kGammaAlphaBeta = {kGamma, kAlpha, kBeta};

// Progress is one-based ("1/3"), and the rank label is "PR:" followed by the page rank. The entry
// names follow the run order, and navigateTo is the raw submit URL because its scheme is http.
TEST(SubmissionRunTest, StartShowsTheFirstCheckedDirectoryInTheListOrder) {
    const AppState state = State();
    SubmissionRun run;
    run.Start(state, kGammaAlphaBeta);

    EXPECT_EQ(run.entries(), kGammaAlphaBeta);
    EXPECT_EQ(run.EntryCount(), 3u);
    EXPECT_EQ(run.currentEntry(), std::optional<size_t>(0));
    // Compared by address, so CurrentDirectory must return a pointer into state's own records
    // rather than a copy.
    EXPECT_EQ(run.CurrentDirectory(state), &state.directoryDb.records[kGamma]);

    RunDisplay expected;
    expected.progress = "1/3";
    expected.connect = "Connecting Gamma ...";
    expected.rankLabel = "PR:7";
    expected.pageRank = 7;
    expected.description = "About Gamma\r\n100% free";
    expected.submitted = false;
    expected.entryNames = {"Gamma", "Alpha", "Beta"};
    expected.navigateTo = "http://Gamma.example/submit";
    EXPECT_EQ(run.Display(state), expected);
}

TEST(SubmissionRunTest, ChooseAndNextWalkTheEntriesAndFinishAfterTheLast) {
    AppState state = State();
    SubmissionRun run;
    run.Start(state, kGammaAlphaBeta);

    // Choose takes an index into the entries, not a database position: index 1 is Alpha, at
    // position 0.
    run.Choose(1);
    EXPECT_EQ(run.Display(state).progress, "2/3");
    EXPECT_EQ(run.Display(state).connect, "Connecting Alpha ...");
    EXPECT_EQ(run.Display(state).navigateTo, "http://Alpha.example/submit");

    // Indices outside the run leave the current entry alone.
    for (const size_t outside : {size_t{3}, std::numeric_limits<size_t>::max()}) {
        // Out-of-range indices, including the largest size_t, are ignored, so entry 1 stays
        // current.
        run.Choose(outside);
        EXPECT_EQ(run.currentEntry(), std::optional<size_t>(1)) << outside;
    }

    EXPECT_EQ(run.Next(), SubmissionRun::NextStep::kMoved);
    EXPECT_EQ(run.currentEntry(), std::optional<size_t>(2));
    EXPECT_EQ(run.CurrentDirectory(state), &state.directoryDb.records[kBeta]);
    EXPECT_EQ(run.Display(state).progress, "3/3");
    EXPECT_EQ(run.Display(state).connect, "Connecting Beta ...");

    // On the third of three the run is finished and keeps what the page shows.
    const RunDisplay atLast = run.Display(state);
    // Next on the last entry reports kFinished without moving or clearing anything, so the page
    // keeps showing Beta.
    EXPECT_EQ(run.Next(), SubmissionRun::NextStep::kFinished);
    EXPECT_EQ(run.entries(), kGammaAlphaBeta);
    EXPECT_EQ(run.currentEntry(), std::optional<size_t>(2));
    EXPECT_EQ(run.Display(state), atLast);

    // Showing the page again starts a new run at its first entry.
    run.Start(state, {kBeta, kAlpha});
    EXPECT_EQ(run.currentEntry(), std::optional<size_t>(0));
    EXPECT_EQ(run.Display(state).progress, "1/2");
    EXPECT_EQ(run.Display(state).entryNames, (std::vector<std::string>{"Beta", "Alpha"}));
}

// A pass or a page's "Complete" carries the visit it was started in; the run keeps it only while
// the browser is still on that visit.
TEST(SubmissionRunTest, WorkOfADirectoryTheRunHasLeftIsDropped) {
    // apply is one step taken after the run sits on entry 1; stillCurrent says whether that
    // entry's visit must survive the step.
    struct Case {
        std::string_view step;
        std::function<void(SubmissionRun&, const AppState&)> apply;
        bool stillCurrent;
    };
    // Any Choose inside the run opens a new visit, even one repeating the same index, and so do
    // Next and Start. An out-of-range Choose, ticking and reading the display keep the visit.
    const std::vector<Case> cases = {
        {"choose another entry", [](SubmissionRun& run, const AppState&) { run.Choose(2); }, false},
        // The same directory opened again is a new page load.
        {"choose the same entry", [](SubmissionRun& run, const AppState&) { run.Choose(1); },
         false},
        {"next", [](SubmissionRun& run, const AppState&) { run.Next(); }, false},
        {"start again",
         [](SubmissionRun& run, const AppState& state) { run.Start(state, kGammaAlphaBeta); },
         false},
        {"choose outside the run", [](SubmissionRun& run, const AppState&) { run.Choose(3); },
         true},
        {"tick submitted",
         [](SubmissionRun& run, const AppState& state) {
             // The state passed in is const here, so the tick is applied to a copy; only its
             // effect on the visit is under test.
             AppState copy = state;
             run.MarkSubmitted(copy, true);
         },
         true},
        {"read the display", [](SubmissionRun& run, const AppState& state) { run.Display(state); },
         true},
    };
    for (const Case& c : cases) {
        const AppState state = State();
        SubmissionRun run;
        run.Start(state, kGammaAlphaBeta);
        run.Choose(1);
        // The visit is captured while on entry 1 so it can be checked after the step.
        const SubmissionRun::Visit visit = run.currentVisit();
        ASSERT_TRUE(run.IsCurrentVisit(visit)) << c.step;
        // CompleteText gives kCompleteText for the visit under way and nullopt for a stale one.
        ASSERT_EQ(run.CompleteText(visit), std::string(kCompleteText)) << c.step;

        c.apply(run, state);
        EXPECT_EQ(run.IsCurrentVisit(visit), c.stillCurrent) << c.step;
        EXPECT_EQ(run.CompleteText(visit).has_value(), c.stillCurrent) << c.step;
        // What is started now belongs to the visit under way.
        EXPECT_EQ(run.CompleteText(run.currentVisit()), std::string(kCompleteText)) << c.step;
    }
}

// "Next Directory" on the last entry leaves the browser where it is: its page may still complete.
TEST(SubmissionRunTest, FinishingTheRunKeepsTheLastVisit) {
    // With one entry, Next finishes at once and the visit stays current, so that page's late
    // "Complete" still counts.
    const AppState state = State();
    SubmissionRun run;
    run.Start(state, {kAlpha});
    const SubmissionRun::Visit visit = run.currentVisit();
    EXPECT_EQ(run.Next(), SubmissionRun::NextStep::kFinished);
    EXPECT_TRUE(run.IsCurrentVisit(visit));
}

TEST(SubmissionRunTest, AnAlreadySubmittedDirectoryShowsTheBoxTicked) {
    // Beta is marked both in its record and in the profile's list before the run starts.
    AppState state = State("", {"Beta"});
    state.directoryDb.records[kBeta].isSubmitted = true;
    SubmissionRun run;
    run.Start(state, {kAlpha, kBeta});

    EXPECT_FALSE(run.Display(state).submitted);
    run.Choose(1);
    EXPECT_TRUE(run.Display(state).submitted);
}

// Ticking appends the name once to the end of the current feed's list, and a second tick adds no
// duplicate; unticking removes it and clears the record flag.
TEST(SubmissionRunTest, TickingUntickingAndTickingLeavesTheNameOnceAtTheEnd) {
    AppState state = State("", {"Alpha", "Other"});
    SubmissionRun run;
    run.Start(state, kGammaAlphaBeta);
    // Held by reference, so each check below sees the state left by the preceding MarkSubmitted.
    const FeedProfile& profile = state.profileStore.profiles[1];
    const DirectoryRecord& gamma = state.directoryDb.records[kGamma];

    run.MarkSubmitted(state, true);
    EXPECT_TRUE(gamma.isSubmitted);
    EXPECT_EQ(profile.submittedDirs, (std::vector<std::string>{"Alpha", "Other", "Gamma"}));
    EXPECT_TRUE(run.Display(state).submitted);

    run.MarkSubmitted(state, false);
    EXPECT_FALSE(gamma.isSubmitted);
    EXPECT_EQ(profile.submittedDirs, (std::vector<std::string>{"Alpha", "Other"}));

    run.MarkSubmitted(state, true);
    run.MarkSubmitted(state, true);
    EXPECT_TRUE(gamma.isSubmitted);
    EXPECT_EQ(profile.submittedDirs, (std::vector<std::string>{"Alpha", "Other", "Gamma"}));

    // Only the current directory's mark changes, and only the current feed's list.
    EXPECT_FALSE(state.directoryDb.records[kAlpha].isSubmitted);
    // profiles[0] is the other feed, whose list must stay empty.
    EXPECT_TRUE(state.profileStore.profiles[0].submittedDirs.empty());
}

TEST(SubmissionRunTest, UntickingRemovesOnlyTheFirstOccurrenceOfTheName) {
    // Gamma is listed twice; unticking removes only the first copy, leaving {"Other", "Gamma"}.
    AppState state = State("", {"Gamma", "Other", "Gamma"});
    state.directoryDb.records[kGamma].isSubmitted = true;
    SubmissionRun run;
    run.Start(state, kGammaAlphaBeta);

    run.MarkSubmitted(state, false);
    EXPECT_FALSE(state.directoryDb.records[kGamma].isSubmitted);
    EXPECT_EQ(state.profileStore.profiles[1].submittedDirs,
              (std::vector<std::string>{"Other", "Gamma"}));
}

TEST(SubmissionRunTest, MarkingWithoutACurrentDirectoryOrProfileChangesNothing) {
    struct Case {
        std::string_view name;
        std::vector<int32_t> checked;
        std::string_view currentFeedUrl;
    };
    // Start accepts positions outside the records (-1 and 3), and a feed URL with no profile. In
    // every case both ticking and unticking must change neither the records nor the profile store.
    const Case cases[] = {
        {"no entries", {}, kFeedUrl},
        {"position below the records", {-1}, kFeedUrl},
        {"position past the records", {3}, kFeedUrl},
        {"no profile for the current feed", {kGamma}, "http://unknown.example/rss"},
        {"no current feed", {kGamma}, ""},
    };
    for (const Case& c : cases) {
        AppState state = State("", {"Alpha"});
        state.currentFeedUrl = c.currentFeedUrl;
        // A full copy taken before marking, so any stray change to records or profiles shows up in
        // the equality checks.
        const AppState before = state;
        SubmissionRun run;
        run.Start(state, c.checked);

        run.MarkSubmitted(state, true);
        EXPECT_EQ(state.directoryDb.records, before.directoryDb.records) << c.name;
        EXPECT_EQ(state.profileStore, before.profileStore) << c.name;
        run.MarkSubmitted(state, false);
        EXPECT_EQ(state.directoryDb.records, before.directoryDb.records) << c.name;
        EXPECT_EQ(state.profileStore, before.profileStore) << c.name;
    }
}

// Tags are split on commas and trimmed of spaces and tabs, and empty pieces are dropped. Inner
// spaces stay, so "open source" is one tag.
TEST(SubmissionRunTest, TagListIsTheTrimmedNonEmptyCommaSeparatedPieces) {
    struct Case {
        std::string_view feedTags;
        std::vector<std::string> tags;
    };
    const Case cases[] = {
        {" news , tech,, rss, ,,", {"news", "tech", "rss"}},
        {"open source, rss", {"open source", "rss"}},
        {"", {}},
        {" , ,\t,", {}},
    };
    for (const Case& c : cases) {
        const AppState state = State(c.feedTags);
        SubmissionRun run;
        run.Start(state, {kAlpha});
        EXPECT_EQ(run.tagList(), c.tags) << '"' << c.feedTags << '"';

        // A new run rebuilds the list instead of adding to it.
        run.Start(state, {kBeta});
        // A second Start rebuilds the list from scratch, so the tags are not doubled.
        EXPECT_EQ(run.tagList(), c.tags) << '"' << c.feedTags << '"';
    }
}

// Start looks the profile up again on each call, so switching currentFeedUrl to an unknown feed
// empties the tag list.
TEST(SubmissionRunTest, TagListIsEmptyWithoutAProfileForTheCurrentFeed) {
    AppState state = State(" news , tech,, rss, ,,");
    SubmissionRun run;
    run.Start(state, {kAlpha});
    ASSERT_EQ(run.tagList().size(), 3u);

    state.currentFeedUrl = "http://unknown.example/rss";
    run.Start(state, {kAlpha});
    EXPECT_TRUE(run.tagList().empty());
}

// Display applies the navigation policy to the submit URL. A refused address gives no navigateTo
// and replaces the connect line with RefusedAddressText, while the other fields are still filled.
TEST(SubmissionRunTest, OnlyHttpHttpsAndFileAddressesAreNavigated) {
    struct Case {
        std::string_view submitUrl;
        bool navigated;
    };
    const Case cases[] = {
        {"http://dir.example/submit?feed=1", true},
        {"HTTPS://dir.example/submit", true},
        {"file:///srv/forms/submit.html", true},
        {"javascript:alert(document.cookie)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,<form></form>", false},
        {" javascript:alert(1)", false},
        {"dir.example/submit", false},
    };
    for (const Case& c : cases) {
        AppState state = State();
        state.directoryDb.records[kGamma].submitUrl = c.submitUrl;
        // The record is ticked so the test can show submitted is reported even when navigation is
        // refused.
        state.directoryDb.records[kGamma].isSubmitted = true;
        SubmissionRun run;
        run.Start(state, kGammaAlphaBeta);
        const RunDisplay display = run.Display(state);

        if (c.navigated) {
            EXPECT_EQ(display.navigateTo, std::string(c.submitUrl)) << c.submitUrl;
            EXPECT_EQ(display.connect, "Connecting Gamma ...") << c.submitUrl;
        } else {
            EXPECT_EQ(display.navigateTo, std::nullopt) << c.submitUrl;
            EXPECT_EQ(display.connect, RefusedAddressText("Gamma")) << c.submitUrl;
        }
        // The rest of the directory is shown either way.
        EXPECT_EQ(display.progress, "1/3") << c.submitUrl;
        EXPECT_EQ(display.rankLabel, "PR:7") << c.submitUrl;
        EXPECT_EQ(display.description, "About Gamma\r\n100% free") << c.submitUrl;
        EXPECT_TRUE(display.submitted) << c.submitUrl;
    }
}

// Starting again with no entries resets the run. There is no current entry or directory, and
// Display is default. Choose(0) is ignored and Next finishes at once.
TEST(SubmissionRunTest, ARunWithoutCheckedRecordsReadsNoDirectory) {
    AppState state = State();
    SubmissionRun run;
    run.Start(state, kGammaAlphaBeta);
    run.Start(state, {});

    EXPECT_EQ(run.EntryCount(), 0u);
    EXPECT_EQ(run.currentEntry(), std::nullopt);
    EXPECT_EQ(run.CurrentDirectory(state), nullptr);
    EXPECT_EQ(run.Display(state), RunDisplay{});
    run.Choose(0);
    EXPECT_EQ(run.currentEntry(), std::nullopt);
    EXPECT_EQ(run.Next(), SubmissionRun::NextStep::kFinished);
    EXPECT_EQ(run.currentEntry(), std::nullopt);
}

// Positions 3 and -1 have no record, so Display fills only the progress, and their names are empty
// strings in entryNames.
TEST(SubmissionRunTest, APositionOutsideTheRecordsShowsOnlyItsProgress) {
    const AppState state = State();
    SubmissionRun run;
    run.Start(state, {3, -1, kBeta});

    for (const size_t entry : {size_t{0}, size_t{1}}) {
        run.Choose(entry);
        EXPECT_EQ(run.CurrentDirectory(state), nullptr) << entry;
        RunDisplay expected;
        expected.progress = std::to_string(entry + 1) + "/3";
        expected.entryNames = {"", "", "Beta"};
        EXPECT_EQ(run.Display(state), expected) << entry;
    }
    // Next still moves over entries without records, reaching Beta at entry 2.
    EXPECT_EQ(run.Next(), SubmissionRun::NextStep::kMoved);
    EXPECT_EQ(run.Display(state).connect, "Connecting Beta ...");
}

// The profile must be looked up by currentFeedUrl on each call. A pointer or index kept from Start
// would go wrong after a deletion, insertions before it, or a switch of the current feed.
TEST(SubmissionRunTest, TheProfileIsLookedUpAfterTheFeedListChanged) {
    struct Case {
        std::string_view name;
        std::function<void(AppState&)> change;
        // The feed URL of the profile found afterwards; nothing when none is.
        std::optional<std::string_view> found;
    };
    const Case cases[] = {
        {"profile deleted",
         [](AppState& state) {
             auto& profiles = state.profileStore.profiles;
             profiles.erase(profiles.begin() + 1);
         },
         std::nullopt},
        {"other profiles put before it",
         [](AppState& state) {
             auto& profiles = state.profileStore.profiles;
             // Forty insertions shift the profile's index and make the vector grow, so only a
             // lookup by URL still finds it.
             for (int i = 0; i < 40; ++i) {
                 profiles.insert(profiles.begin(),
                                 Profile("http://new" + std::to_string(i) + ".example/rss"));
             }
         },
         kFeedUrl},
        {"another profile appended",
         [](AppState& state) {
             state.profileStore.profiles.push_back(Profile("http://added.example/rss"));
         },
         kFeedUrl},
        {"current feed switched",
         [](AppState& state) { state.currentFeedUrl = "http://other.example/rss"; },
         "http://other.example/rss"},
    };
    for (const Case& c : cases) {
        AppState state = State();
        SubmissionRun run;
        run.Start(state, kGammaAlphaBeta);
        ASSERT_NE(run.CurrentProfile(state), nullptr) << c.name;

        c.change(state);
        // Asked through both a const reference and the mutable state, and both must give the same
        // profile.
        const AppState& constState = state;
        const FeedProfile* found = run.CurrentProfile(constState);
        if (!c.found) {
            EXPECT_EQ(found, nullptr) << c.name;
            EXPECT_EQ(run.CurrentProfile(state), nullptr) << c.name;
            continue;
        }
        const FeedProfile* expected = state.profileStore.FindByUrl(*c.found);
        ASSERT_NE(expected, nullptr) << c.name;
        EXPECT_EQ(found, expected) << c.name;
        EXPECT_EQ(run.CurrentProfile(state), expected) << c.name;

        // Ticking reaches that profile and no other.
        const FeedProfileStore before = state.profileStore;
        // Gamma is entry 0, and each found profile starts with an empty list, so ticking must give
        // exactly {"Gamma"} there. Every other profile must keep its list.
        run.MarkSubmitted(state, true);
        for (size_t i = 0; i < state.profileStore.profiles.size(); ++i) {
            const FeedProfile& profile = state.profileStore.profiles[i];
            // Profiles are told apart by address, so only the one CurrentProfile returned may
            // change.
            const std::vector<std::string> names = &profile == expected
                                                       ? std::vector<std::string>{"Gamma"}
                                                       : before.profiles[i].submittedDirs;
            EXPECT_EQ(profile.submittedDirs, names) << c.name << " profile " << i;
        }
    }
}

}  // namespace
}  // namespace feedcaster
