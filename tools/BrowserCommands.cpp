// fill and check: directory forms loaded in a WebKit view that is never shown.
#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>
#include <CLI/CLI.hpp>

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
#include "pages/submission/TaughtHintsFile.h"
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

// The fields taught in the hints file `file` (a hints.ini), nothing taught without one; the file's
// error when it cannot be read. Damaged lines are left out and counted on standard error.
Result<TaughtHints> TaughtHintsOption(const std::optional<std::string>& file, ToolStreams& streams,
                                      std::string_view command) {
    if (!file) {
        return TaughtHints{};
    }
    auto read = LoadTaughtHints(*file);
    if (!read) {
        return read.error();
    }
    if (read->damagedLines > 0) {
        streams.err << "feedcaster-tool " << command << ": " << *file << ": " << read->damagedLines
                    << " damaged line(s) left out\n";
    }
    return std::move(read->hints);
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

struct FillCommandOptions {
    std::string databaseFile;
    std::string profilesFile;
    std::string feedUrl;
    std::string dirName;
    std::optional<std::string> page;
    std::optional<std::string> hints;
    int settleMs = kDefaultSettleMs;
};

int Fill(const FillCommandOptions& options, ToolStreams& streams) {
    if (options.databaseFile == kStandardStream && options.profilesFile == kStandardStream) {
        return UsageError(streams, "fill", "only one of --db and --profiles can be -");
    }
    const auto load = ReadDirectoryDatabase(InputFile(options.databaseFile), 0);
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    const auto profiles = LoadFeedProfiles(InputFile(options.profilesFile));
    if (!profiles) {
        return FileFailure(streams, profiles.error().Message());
    }
    const DirectoryRecord* directory = FindDirectory(load->database, options.dirName);
    if (!directory) {
        return NotFound(streams, "fill",
                        "no directory named '" + options.dirName + "' in " + options.databaseFile);
    }
    const FeedProfile* profile = profiles->store.FindByUrl(options.feedUrl);
    if (!profile) {
        return NotFound(streams, "fill",
                        "no feed '" + options.feedUrl + "' in " + options.profilesFile);
    }
    const auto taught = TaughtHintsOption(options.hints, streams, "fill");
    if (!taught) {
        return FileFailure(streams, taught.error().Message());
    }
    if (!StartToolkit(streams, "fill")) {
        return kExitFileError;
    }

    const std::string url = options.page ? *options.page : directory->submitUrl;
    // The submission page refuses such an address; --page is the user's own choice.
    const bool refused = !options.page && !IsNavigableAddress(url);
    PrintJson(streams.out,
              FillAndReport(streams, url, refused, EffectiveRecord(*directory, *taught), *profile,
                            std::chrono::milliseconds(options.settleMs),
                            TaughtKinds(*taught, directory->dirName)));
    return kExitSuccess;
}

CommandRun DefineFill(CLI::App& line) {
    auto options = std::make_shared<FillCommandOptions>();
    line.add_option("--db", options->databaseFile, "the directory database (a dfs.dat, or -)")
        ->type_name("DFS")
        ->required();
    line.add_option("--profiles", options->profilesFile, "the feed profiles (a FeedInfo.dat, or -)")
        ->type_name("FEEDINFO")
        ->required();
    line.add_option("--feed", options->feedUrl, "the feed URL of the profile to fill in")
        ->type_name("URL")
        ->required();
    line.add_option("--dir", options->dirName, "the directory whose form is filled")
        ->type_name("NAME")
        ->required();
    line.add_option("--page", options->page, "the page to load instead of its submission address")
        ->type_name("URL");
    line.add_option("--hints", options->hints,
                    "the fields taught for the directories (a hints.ini)")
        ->type_name("HINTS");
    line.add_option("--settle", options->settleMs,
                    "how long to wait for fields the page adds, in milliseconds (default 2000)")
        ->type_name("MS")
        ->check(CLI::NonNegativeNumber);
    return [options](ToolStreams& streams) { return Fill(*options, streams); };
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

struct CheckOptions {
    std::string databaseFile;
    std::vector<std::string> dirNames;
    std::optional<std::string> hints;
};

int Check(const CheckOptions& options, ToolStreams& streams) {
    const auto load = ReadDirectoryDatabase(InputFile(options.databaseFile), 0);
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    const auto taught = TaughtHintsOption(options.hints, streams, "check");
    if (!taught) {
        return FileFailure(streams, taught.error().Message());
    }
    std::vector<const DirectoryRecord*> directories;
    if (!options.dirNames.empty()) {
        for (const std::string& name : options.dirNames) {
            const DirectoryRecord* directory = FindDirectory(load->database, name);
            if (!directory) {
                return NotFound(streams, "check",
                                "no directory named '" + name + "' in " + options.databaseFile);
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
        PrintJsonLine(streams.out,
                      {{"dirName", directory->dirName},
                       {"loaded", loaded},
                       {"hints", HintsJson(CheckHints(snapshot ? snapshot->elements : none,
                                                      EffectiveRecord(*directory, *taught)))}});
    }
    return kExitSuccess;
}

CommandRun DefineCheck(CLI::App& line) {
    auto options = std::make_shared<CheckOptions>();
    line.add_option("--db", options->databaseFile, "the directory database (a dfs.dat, or -)")
        ->type_name("DFS")
        ->required();
    line.add_option("--dir", options->dirNames, "a directory to check (default: every one)")
        ->type_name("NAME")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    line.add_option("--hints", options->hints,
                    "the fields taught for the directories (a hints.ini)")
        ->type_name("HINTS");
    return [options](ToolStreams& streams) { return Check(*options, streams); };
}

}  // namespace

std::vector<ToolCommand> BrowserCommands() {
    std::vector<ToolCommand> commands = BrowserCommandOutlines();
    for (ToolCommand& command : commands) {
        command.define = command.name == "fill" ? DefineFill : DefineCheck;
    }
    return commands;
}

}  // namespace feedcaster::tool
