// fill and check: directory forms loaded in a WebKit view that is never shown.
#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>
#include <set>

#include "ToolCommand.h"
#include "gtk/browser/WebKitBrowser.h"
#include "pages/submission/AutoFillPass.h"
#include "pages/submission/FillReport.h"
#include "pages/submission/FormFiller.h"
#include "pages/submission/HintCheck.h"
#include "pages/submission/NavigationPolicy.h"
#include "pages/submission/PassQueue.h"
#include "pages/submission/SiteCheck.h"
#include "store/DirectoryDatabase.h"
#include "store/FeedProfileStore.h"

namespace feedcaster::tool {

namespace {

// How long a page may take to complete, and each script call on it to answer.
constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(30);
// How long fill waits by default for fields a page adds after it completed.
constexpr int kDefaultSettleMs = 2000;

// Starts GTK; false, with the reason on standard error, when no display can be opened.
bool StartToolkit(ToolStreams& streams, std::string_view command) {
    if (!gtk_init_check()) {
        streams.err << "feedcaster-tool " << command
                    << ": cannot open a display; WebKit needs one (without a desktop session, "
                       "run it under xvfb-run)\n";
        return false;
    }
    Gtk::init_gtkmm_internals();
    return true;
}

// Runs the main loop until `finished` says so or kWaitLimit has passed; whether it finished.
template <typename Finished>
bool PumpUntil(Finished finished, std::chrono::milliseconds limit = kWaitLimit) {
    const Glib::RefPtr<Glib::MainContext> context = Glib::MainContext::get_default();
    bool expired = false;
    sigc::connection timer = Glib::signal_timeout().connect(
        [&expired] {
            expired = true;
            return false;
        },
        static_cast<unsigned>(limit.count()));
    while (!finished() && !expired) {
        context->iteration(true);
    }
    timer.disconnect();
    return finished();
}

// One page in a WebKit view that is never on screen: the view sits in a window that is never
// presented, where WebKit loads documents and runs scripts as it does in a shown one. The session
// keeps nothing on disk. Each page is used for one address, so nothing that a slow or stopped
// load sends late can be taken for the next document.
class HiddenPage {
public:
    HiddenPage() {
        window_.set_child(browser_.widget());
        browser_.SetAddressChangedHandler(
            [state = state_](const std::string& address) { state->shownAddress = address; });
        browser_.SetDocumentCompleteHandler([state = state_] {
            if (!state->completed) {
                state->completed = true;
                state->address = state->shownAddress;
            }
        });
        browser_.SetLoadFailedHandler([state = state_] { state->failed = true; });
        // The browser saves no download; the command says so.
        browser_.SetDownloadRefusedHandler([state = state_] { state->downloadRefused = true; });
        browser_.SetFieldsAddedHandler([this] { passes_.Request(); });
    }
    ~HiddenPage() {
        browser_.SetFieldsAddedHandler({});
        browser_.SetAddressChangedHandler({});
        browser_.SetDocumentCompleteHandler({});
        browser_.SetLoadFailedHandler({});
        browser_.SetDownloadRefusedHandler({});
        window_.unset_child();
    }
    HiddenPage(const HiddenPage&) = delete;
    HiddenPage& operator=(const HiddenPage&) = delete;

    // Opens `url` and waits until its first document has completed. False when the load failed
    // (no answer from the server, a refused connection, a response WebKit does not show), when
    // WebKit put an empty about:blank in its place (it does so, without a failure, for the ports
    // it blocks, such as 1 or 6000), when it was a download (which is never saved, and leaves no
    // document), or when it did not complete in time. An HTTP error status with a body is a
    // document like any other.
    bool Load(const std::string& url) {
        browser_.Navigate(url);
        PumpUntil([this] { return state_->completed || state_->downloadRefused; });
        if (!state_->completed) {
            browser_.Stop();
            return false;
        }
        const bool replaced = state_->address == "about:blank" && url != "about:blank";
        return !state_->failed && !replaced;
    }

    // The inputs and text areas of the document as they are now; nothing when the document could
    // not be read.
    std::optional<DocumentSnapshot> Snapshot() {
        // Shared with the callback, which may still come after a wait that gave up.
        auto answer = std::make_shared<std::optional<std::optional<DocumentSnapshot>>>();
        browser_.TakeSnapshot(
            [answer](std::optional<DocumentSnapshot> snapshot) { *answer = std::move(snapshot); });
        if (!PumpUntil([&answer] { return answer->has_value(); })) {
            return std::nullopt;
        }
        return std::move(**answer);
    }

    // Whether the page tried to download a file (which was not saved).
    bool downloadRefused() const { return state_->downloadRefused; }

    // The automatic passes as the submission page runs them after a document completes, with
    // `profile` as the run's feed (so only on the directory's own site): one pass, then for
    // `settle` a late pass after each burst of fields the page adds, then the end of the pass
    // under way. False when a pass did not finish in time.
    bool AutoFill(const DirectoryRecord& directory, const FeedProfile& profile,
                  const FillOptions& options, std::chrono::milliseconds settle) {
        const std::vector<std::string> tags = BuildTagList(profile.feedTags);
        latePass_ = [this, directory, profile, tags, options](std::function<void()> done) {
            FillOptions late = options;
            late.lateFields = true;
            RunAutoFillPass(browser_, directory, profile, tags, PassOrigin::kAutomatic,
                            std::move(done), {}, late);
        };
        browser_.WatchForNewFields(kLateFieldWatch);
        auto done = std::make_shared<bool>(false);
        passes_.RunFirst(
            [this, directory, profile, tags, options, done](std::function<void()> passDone) {
                RunAutoFillPass(
                    browser_, directory, profile, tags, PassOrigin::kAutomatic,
                    [done, passDone] {
                        *done = true;
                        passDone();
                    },
                    {}, options);
            });
        if (!PumpUntil([&done] { return *done; })) {
            return false;
        }
        if (settle.count() > 0) {
            PumpUntil([] { return false; }, settle);
        }
        return PumpUntil([this] { return !passes_.running(); });
    }

private:
    struct LoadState {
        bool completed = false;
        bool failed = false;
        bool downloadRefused = false;
        // The page's address as the browser last reported it, and as it was when the document
        // completed.
        std::string shownAddress;
        std::string address;
    };

    std::shared_ptr<LoadState> state_ = std::make_shared<LoadState>();
    Gtk::Window window_;
    WebKitBrowser browser_;
    // The late pass of the directory being filled, and the queue that runs the passes one at a
    // time.
    PassQueue::Pass latePass_;
    PassQueue passes_{[this](std::function<void()> done) {
        if (latePass_) {
            latePass_(std::move(done));
        } else {
            done();
        }
    }};
};

// Tells on standard error that the page at `url` tried to download a file.
void NoteRefusedDownload(ToolStreams& streams, std::string_view command, std::string_view url) {
    streams.err << "feedcaster-tool " << command << ": " << url
                << ": the page tried to download a file; it was not saved\n";
}

// The directory named exactly `name`: the one the program's name index gives, unless that is a
// different name with the same key, then the last record of that name.
const DirectoryRecord* FindDirectory(const DirectoryDatabase& database, std::string_view name) {
    if (const auto position = database.FindByName(name);
        position && *position < database.records.size() &&
        database.records[*position].dirName == name) {
        return &database.records[*position];
    }
    for (auto record = database.records.rbegin(); record != database.records.rend(); ++record) {
        if (record->dirName == name) {
            return &*record;
        }
    }
    return nullptr;
}

// Every element of `snapshot` as {"tag", "type", "name", "value", "frame", "filledBy"}, with
// "reason" when `reports` gives one.
nlohmann::ordered_json FieldsJson(const std::optional<DocumentSnapshot>& snapshot,
                                  const std::vector<FieldReport>& reports) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    if (!snapshot) {
        return fields;
    }
    for (size_t index = 0; index < snapshot->elements.size(); ++index) {
        const FormElement& element = snapshot->elements[index];
        const FieldReport report = index < reports.size() ? reports[index] : FieldReport{};
        nlohmann::ordered_json field = {
            {"tag", LowerText(element.tag)}, {"type", element.type},
            {"name", element.name},          {"value", element.value},
            {"frame", element.frame},        {"filledBy", report.filledBy}};
        if (!report.reason.empty()) {
            field["reason"] = report.reason;
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

// Loads `url` (unless `refused`), runs the automatic passes for `directory` and `profile` with
// `settle` for late fields (`taught`: the kinds of detail whose hints the user taught), and
// reports the page as fill prints it.
nlohmann::ordered_json FillAndReport(ToolStreams& streams, const std::string& url, bool refused,
                                     const DirectoryRecord& directory, const FeedProfile& profile,
                                     std::chrono::milliseconds settle,
                                     const std::set<HintKind>& taught = {}) {
    bool loaded = false;
    std::optional<DocumentSnapshot> after;
    FillOptions options;
    options.taught = taught;
    if (!refused) {
        HiddenPage hidden;
        loaded = hidden.Load(url);
        if (loaded && hidden.AutoFill(directory, profile, options, settle)) {
            after = hidden.Snapshot();
        }
        if (hidden.downloadRefused()) {
            NoteRefusedDownload(streams, "fill", url);
        }
    }
    std::vector<FieldReport> reports;
    if (after) {
        reports = ReportFill(after->elements, directory, profile, BuildTagList(profile.feedTags),
                             options, SiteCheck(directory.submitUrl).Covers(after->address));
    }
    return {{"url", url}, {"loaded", loaded}, {"fields", FieldsJson(after, reports)}};
}

int Fill(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(
        args, {"--db", "--profiles", "--feed", "--dir", "--page", "--settle"}, problem);
    if (!parsed) {
        return UsageError(streams, "fill", problem);
    }
    const std::string* databaseFile = parsed->Last("--db");
    const std::string* profilesFile = parsed->Last("--profiles");
    const std::string* feedUrl = parsed->Last("--feed");
    const std::string* dirName = parsed->Last("--dir");
    const std::string* page = parsed->Last("--page");
    const std::string* settleText = parsed->Last("--settle");
    int settleMs = kDefaultSettleMs;
    if (!databaseFile || !profilesFile || !feedUrl || !dirName || !parsed->positional.empty() ||
        (settleText && (!ParseIntegerOption(*settleText, settleMs) || settleMs < 0))) {
        return UsageError(streams, "fill",
                          "expects --db DFS --profiles FEEDINFO --feed URL --dir NAME, an "
                          "optional --page URL and an optional --settle MS (0 or more)");
    }
    const auto load = ReadDirectoryDatabase(*databaseFile, 0);
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    const auto profiles = LoadFeedProfiles(*profilesFile);
    if (!profiles) {
        return FileFailure(streams, profiles.error().Message());
    }
    const DirectoryRecord* directory = FindDirectory(load->database, *dirName);
    if (!directory) {
        return UsageError(streams, "fill",
                          "no directory named '" + *dirName + "' in " + *databaseFile);
    }
    const FeedProfile* profile = profiles->store.FindByUrl(*feedUrl);
    if (!profile) {
        return UsageError(streams, "fill", "no feed '" + *feedUrl + "' in " + *profilesFile);
    }
    if (!StartToolkit(streams, "fill")) {
        return kExitFileError;
    }

    const std::string url = page ? *page : directory->submitUrl;
    // The submission page refuses such an address; --page is the user's own choice.
    const bool refused = !page && !IsNavigableAddress(url);
    PrintJson(streams.out, FillAndReport(streams, url, refused, *directory, *profile,
                                         std::chrono::milliseconds(settleMs)));
    return kExitSuccess;
}

nlohmann::ordered_json HintsJson(const std::vector<HintPresence>& hints) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const HintPresence& hint : hints) {
        nlohmann::ordered_json entry = {{"name", hint.name}};
        if (!hint.numberedNames.empty()) {
            entry["names"] = hint.numberedNames;
        }
        entry["found"] = hint.found;
        object[hint.hint] = std::move(entry);
    }
    return object;
}

int Check(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(args, {"--db", "--dir"}, problem);
    if (!parsed) {
        return UsageError(streams, "check", problem);
    }
    const std::string* databaseFile = parsed->Last("--db");
    if (!databaseFile || !parsed->positional.empty()) {
        return UsageError(streams, "check", "expects --db DFS and any number of --dir NAME");
    }
    const auto load = ReadDirectoryDatabase(*databaseFile, 0);
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    std::vector<const DirectoryRecord*> directories;
    if (const auto named = parsed->options.find("--dir"); named != parsed->options.end()) {
        for (const std::string& name : named->second) {
            const DirectoryRecord* directory = FindDirectory(load->database, name);
            if (!directory) {
                return UsageError(streams, "check",
                                  "no directory named '" + name + "' in " + *databaseFile);
            }
            directories.push_back(directory);
        }
    } else {
        for (const DirectoryRecord& record : load->database.records) {
            directories.push_back(&record);
        }
    }
    if (!StartToolkit(streams, "check")) {
        return kExitFileError;
    }

    for (const DirectoryRecord* directory : directories) {
        bool loaded = false;
        std::optional<DocumentSnapshot> snapshot;
        if (IsNavigableAddress(directory->submitUrl)) {
            HiddenPage hidden;
            loaded = hidden.Load(directory->submitUrl);
            if (loaded) {
                snapshot = hidden.Snapshot();
            }
            if (hidden.downloadRefused()) {
                NoteRefusedDownload(streams, "check", directory->submitUrl);
            }
        }
        const std::vector<FormElement> none;
        PrintJsonLine(
            streams.out,
            {{"dirName", directory->dirName},
             {"loaded", loaded},
             {"hints", HintsJson(CheckHints(snapshot ? snapshot->elements : none, *directory))}});
    }
    return kExitSuccess;
}

}  // namespace

const std::vector<ToolCommand>& BrowserCommands() {
    static const std::vector<ToolCommand> commands = {
        {"fill",
         "fill --db DFS --profiles FEEDINFO --feed URL --dir NAME [--page URL] [--settle MS]",
         "Loads the submission address of the directory NAME from DFS (a dfs.dat), or the page "
         "URL given, in a web view that is never shown, waits up to 30 seconds for the document "
         "to complete and runs the auto-fill passes as the submission page does, with the feed "
         "URL of FEEDINFO (a FeedInfo.dat) as the current feed: one pass, then for MS "
         "milliseconds (default 2000) a late pass each time the page adds fields, which fills "
         "only empty fields nobody typed into. The passes fill nothing unless the page they read "
         "(after redirects) is on the same site as the directory's submission address. Prints "
         "{\"url\", \"loaded\", \"fields\"}: every input and text area of the page and of its "
         "same-origin frames (depth first), and every cross-origin frame, as {\"tag\", \"type\", "
         "\"name\", \"value\", \"frame\", \"filledBy\"} after the passes, where \"frame\" is "
         "\"\" for the page itself or the path of frame indexes (\"0/1\"), \"filledBy\" how a "
         "filled field was found (\"exact\", \"caseless\", \"id\", \"taught\") or \"\", and "
         "\"reason\" says why a field a hint names holds none of the feed's details (\"not a "
         "text field\", \"already holds a value\", \"editor refused\", \"cross-origin frame\", "
         "...). A text area behind a rich-text editor shows the editor's text. The web view is "
         "never shown, so a page that waits for an animation frame (which only a shown page gets) "
         "builds no form here. \"loaded\" "
         "is false when the address is one the program refuses (only without --page), the load "
         "failed or it did not complete in time; a page with an HTTP error status still loads. "
         "Downloads are never saved; a page that tries one is named on standard error. Needs a "
         "display (xvfb-run works); exit status 1 when none can be opened.",
         Fill},
        {"check", "check --db DFS [--dir NAME]...",
         "Loads the submission address of each directory NAME of DFS (every directory, in file "
         "order, when none is named) as fill does and prints one line of JSON for each: "
         "{\"dirName\", \"loaded\", \"hints\"}, where \"hints\" has, for every hint the directory "
         "sets, {\"name\", \"found\"}: whether the page has an input or text area of that name. "
         "A keywordTag with a keywordNum N of 2 or more also lists the numbered names "
         "(\"names\", the first 100) and is found only when all N are present. Needs a display "
         "(xvfb-run works); exit status 1 when none can be opened.",
         Check},
    };
    return commands;
}

}  // namespace feedcaster::tool
