// fill and check: directory forms loaded in a WebKit view that is never shown.
#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>

#include <chrono>
#include <memory>

#include "ToolCommand.h"
#include "gtk/browser/WebKitBrowser.h"
#include "pages/submission/AutoFillPass.h"
#include "pages/submission/FormFiller.h"
#include "pages/submission/HintCheck.h"
#include "pages/submission/NavigationPolicy.h"
#include "pages/submission/TaughtHintsFile.h"
#include "store/DirectoryDatabase.h"
#include "store/FeedProfileStore.h"

namespace feedcaster::tool {

namespace {

// How long a page may take to complete, and each script call on it to answer.
constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(30);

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
bool PumpUntil(Finished finished) {
    const Glib::RefPtr<Glib::MainContext> context = Glib::MainContext::get_default();
    bool expired = false;
    sigc::connection timer = Glib::signal_timeout().connect(
        [&expired] {
            expired = true;
            return false;
        },
        static_cast<unsigned>(kWaitLimit.count()));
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
    }
    ~HiddenPage() {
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

    // One auto-fill pass as the submission page runs it after a document completes, with
    // `profile` as the run's feed (so only on the directory's own site); false when it did not
    // finish in time.
    bool AutoFill(const DirectoryRecord& directory, const FeedProfile& profile) {
        auto done = std::make_shared<bool>(false);
        RunAutoFillPass(browser_, directory, profile, BuildTagList(profile.feedTags),
                        PassOrigin::kAutomatic, [done] { *done = true; });
        return PumpUntil([&done] { return *done; });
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

// The fields taught in the hints file `file` (a hints.ini) names, nothing taught without one; the
// file's error when it cannot be read. Damaged lines are left out and counted on standard error.
Result<TaughtHints> TaughtHintsOption(const std::string* file, ToolStreams& streams,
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

nlohmann::ordered_json FieldsJson(const std::optional<DocumentSnapshot>& snapshot) {
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    if (snapshot) {
        for (const FormElement& element : snapshot->elements) {
            fields.push_back({{"tag", LowerText(element.tag)},
                              {"type", element.type},
                              {"name", element.name},
                              {"value", element.value}});
        }
    }
    return fields;
}

int Fill(const std::vector<std::string>& args, ToolStreams& streams) {
    std::string problem;
    const auto parsed = ParseArguments(
        args, {"--db", "--profiles", "--feed", "--dir", "--page", "--hints"}, problem);
    if (!parsed) {
        return UsageError(streams, "fill", problem);
    }
    const std::string* databaseFile = parsed->Last("--db");
    const std::string* profilesFile = parsed->Last("--profiles");
    const std::string* feedUrl = parsed->Last("--feed");
    const std::string* dirName = parsed->Last("--dir");
    const std::string* page = parsed->Last("--page");
    if (!databaseFile || !profilesFile || !feedUrl || !dirName || !parsed->positional.empty()) {
        return UsageError(streams, "fill",
                          "expects --db DFS --profiles FEEDINFO --feed URL --dir NAME and an "
                          "optional --page URL and --hints HINTS");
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
    const auto taught = TaughtHintsOption(parsed->Last("--hints"), streams, "fill");
    if (!taught) {
        return FileFailure(streams, taught.error().Message());
    }
    if (!StartToolkit(streams, "fill")) {
        return kExitFileError;
    }

    const std::string url = page ? *page : directory->submitUrl;
    bool loaded = false;
    std::optional<DocumentSnapshot> after;
    // The submission page refuses such an address; --page is the user's own choice.
    if (page || IsNavigableAddress(url)) {
        HiddenPage hidden;
        loaded = hidden.Load(url);
        if (loaded && hidden.AutoFill(EffectiveRecord(*directory, *taught), *profile)) {
            after = hidden.Snapshot();
        }
        if (hidden.downloadRefused()) {
            NoteRefusedDownload(streams, "fill", url);
        }
    }
    PrintJson(streams.out, {{"url", url}, {"loaded", loaded}, {"fields", FieldsJson(after)}});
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
    const auto parsed = ParseArguments(args, {"--db", "--dir", "--hints"}, problem);
    if (!parsed) {
        return UsageError(streams, "check", problem);
    }
    const std::string* databaseFile = parsed->Last("--db");
    if (!databaseFile || !parsed->positional.empty()) {
        return UsageError(streams, "check",
                          "expects --db DFS, any number of --dir NAME and an optional --hints "
                          "HINTS");
    }
    const auto load = ReadDirectoryDatabase(*databaseFile, 0);
    if (!load) {
        return FileFailure(streams, load.error().Message());
    }
    const auto taught = TaughtHintsOption(parsed->Last("--hints"), streams, "check");
    if (!taught) {
        return FileFailure(streams, taught.error().Message());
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
        PrintJsonLine(streams.out,
                      {{"dirName", directory->dirName},
                       {"loaded", loaded},
                       {"hints", HintsJson(CheckHints(snapshot ? snapshot->elements : none,
                                                      EffectiveRecord(*directory, *taught)))}});
    }
    return kExitSuccess;
}

}  // namespace

const std::vector<ToolCommand>& BrowserCommands() {
    static const std::vector<ToolCommand> commands = {
        {"fill",
         "fill --db DFS --profiles FEEDINFO --feed URL --dir NAME [--page URL] [--hints HINTS]",
         "Loads the submission address of the directory NAME from DFS (a dfs.dat), or the page "
         "URL given, in a web view that is never shown, waits up to 30 seconds for the document "
         "to complete and runs one auto-fill pass as the submission page does, with the feed URL "
         "of FEEDINFO (a FeedInfo.dat) as the current feed: the pass fills nothing unless the page "
         "it ends on (after redirects) is on the same site as the directory's submission address. "
         "Prints {\"url\", \"loaded\", \"fields\"}: every input and text area of the page, in "
         "document order, as {\"tag\", \"type\", \"name\", \"value\"} after the pass. \"loaded\" "
         "is false when the address is one the program refuses (only without --page), the load "
         "failed or it did not complete in time; a page with an HTTP error status still loads. "
         "With --hints, the fields taught in HINTS (a hints.ini) count before the list's hints "
         "of their kind, as in the program. "
         "Downloads are never saved; a page that tries one is named on standard error. Needs a "
         "display (xvfb-run works); exit status 1 when none can be opened.",
         Fill},
        {"check", "check --db DFS [--dir NAME]... [--hints HINTS]",
         "Loads the submission address of each directory NAME of DFS (every directory, in file "
         "order, when none is named) as fill does and prints one line of JSON for each: "
         "{\"dirName\", \"loaded\", \"hints\"}, where \"hints\" has, for every hint the directory "
         "sets, {\"name\", \"found\"}: whether the page has an input or text area of that name. "
         "A keywordTag with a keywordNum N of 2 or more also lists the numbered names "
         "(\"names\", the first 100) and is found only when all N are present. With --hints, "
         "the hints are those the fill uses: the fields taught in HINTS in place of the list's. "
         "Needs a display (xvfb-run works); exit status 1 when none can be opened.",
         Check},
    };
    return commands;
}

}  // namespace feedcaster::tool
