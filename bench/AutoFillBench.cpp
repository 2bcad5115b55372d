// One auto-fill pass in a real WebKit web view, on generated forms of 100, 1,000 and 10,000 fields,
// against the cheapest thing the pass could cost: an empty script round trip through the same
// web view and script world as the adapter's calls ("return JSON.stringify(true);"), in the same
// run on the same page. The parts of the pass are timed alone too, so that the report says where
// its time goes: the snapshot (script, JSON text, parse), FillForm on that snapshot (C++ only) and
// the writes (one script call that sets each value and raises "input" and "change").
//
// The form: every field in a paragraph with a label, as sites lay out their forms, and a page
// script that listens to "input" and "change" on the form, as script frameworks do. Of the fields,
// - about 10% are text areas and 20% inputs of types the filler never writes (password, hidden,
//   checkbox, e-mail); 5% are text inputs typed in already;
// - one of each name the first record ("few") asks for, eleven in all (its six field hints and
//   the keyword fields 1 to 5), spread over the page: the pass writes 11 fields whatever the size;
// - every odd position carries one of the eleven names of the second record ("half"), names being
//   repeated as pages with several similar forms do, so that the pass writes half of all fields:
//   the case where the writes grow with the page.
// Between timed passes, and outside the timing, the fields are set back to their markup values and
// the page is left to lay out and draw.
//
// The late-field watch (a mutation observer over the page for a while after it loaded) is measured
// on the 10,000-field page against the same page without it, in the same run: a page script that
// adds 200 paragraphs (one in a hundred with an input) and removes them again, as pages that
// render lists do, and the auto-fill pass itself while the watch is on.
//
// Needs a display: bench/run.sh runs it under xvfb-run.

#include <glib.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchData.h"
#include "WindowFrames.h"
#include "gtk/browser/WebKitBrowser.h"
#include "pages/submission/AutoFillPass.h"
#include "pages/submission/FormFiller.h"
#include "store/DirectoryRecord.h"
#include "store/FeedProfile.h"

namespace feedcaster::bench {
namespace {

// The eleven names a record fills: its six field hints, then the keyword fields 1 to 5.
struct RecordNames {
    const char* feed;
    const char* site;
    const char* mail;
    const char* author;
    const char* title;
    const char* about;
    const char* keyword;
};

constexpr RecordNames kFewNames{"rss_url", "site_url",    "email",  "author",
                                "title",   "description", "keyword"};
constexpr RecordNames kHalfNames{"b_feed",  "b_site",  "b_mail", "b_name",
                                 "b_title", "b_about", "b_tag"};
constexpr int kKeywordFields = 5;

DirectoryRecord RecordFor(const RecordNames& names) {
    DirectoryRecord record;
    record.dirName = names.feed;
    record.submitUrl = "file:///form.html";
    record.feedTag = names.feed;
    record.urlTag = names.site;
    record.emailTag = names.mail;
    record.authorTag = names.author;
    record.titleTag = names.title;
    record.descTag = names.about;
    record.keywordTag = names.keyword;
    record.keywordNum = kKeywordFields;
    return record;
}

FeedProfile Profile() {
    FeedProfile profile;
    profile.feedUrl = "http://feed.example.org/podcast/rss.xml";
    profile.authorName = "Ann Author";
    profile.emailAddress = "ann.author@example.org";
    profile.feedTitle = "Ann's Weekly Notes on Open Source Desktops";
    profile.websiteUrl = "http://ann.example.org/";
    profile.feedDescription =
        "A weekly show about desktop software on Linux.\r\nInterviews, news and the tools we "
        "use every day.\r\nEvery episode comes with notes and links.";
    profile.feedTags = "linux, desktop, open source, podcast, news, interviews";
    return profile;
}

// The markup of one field: a text input when `tag` is "input" and `type` empty (no type
// attribute, as many pages write them) or "text".
std::string Field(size_t position, const std::string& tag, const std::string& type,
                  const std::string& name, const std::string& value) {
    std::string html = "<p><label for=\"f" + std::to_string(position) + "\">Field " +
                       std::to_string(position) + "</label> ";
    const std::string id = " id=\"f" + std::to_string(position) + "\" name=\"" + name + "\"";
    if (tag == "textarea") {
        return html + "<textarea" + id + " rows=\"3\" cols=\"40\">" + value + "</textarea></p>\n";
    }
    html += "<input" + id;
    if (!type.empty()) {
        html += " type=\"" + type + "\"";
    }
    if (!value.empty()) {
        html += " value=\"" + value + "\"";
    }
    return html + "></p>\n";
}

// The eleven fields of `names`, in order: a text area for the description, text inputs for the
// rest; the URL fields hold the placeholders the filler replaces, the others are empty.
std::string RecordField(const RecordNames& names, size_t which, size_t position) {
    switch (which) {
        case 0:
            return Field(position, "input", "text", names.feed, "Enter your feed URL");
        case 1:
            return Field(position, "input", "", names.site, "http://");
        case 2:
            return Field(position, "input", "TEXT", names.mail, "");
        case 3:
            return Field(position, "input", "", names.author, "");
        case 4:
            return Field(position, "input", "text", names.title, "");
        case 5:
            return Field(position, "textarea", "", names.about, "");
        default:
            return Field(position, "input", "text", names.keyword + std::to_string(which - 5), "");
    }
}

// A field neither record names: text inputs (one in five typed in already), a text area in ten,
// and inputs of types the filler leaves alone.
std::string OtherField(size_t position) {
    const std::string name = "other_" + std::to_string(position);
    switch (position / 2 % 10) {
        case 0:
        case 1:
        case 2:
            return Field(position, "input", "text", name, "");
        case 3:
            return Field(position, "input", "", name, "");
        case 4:
            return Field(position, "input", "text", name, "Typed before");
        case 5:
            return Field(position, "textarea", "", name, "");
        case 6:
            return Field(position, "input", "password", name, "secret");
        case 7:
            return Field(position, "input", "hidden", name, "token-" + std::to_string(position));
        case 8:
            return Field(position, "input", "checkbox", name, "yes");
        default:
            return Field(position, "input", "email", name, "");
    }
}

std::string FormPage(size_t fields) {
    constexpr size_t kNames = 6 + kKeywordFields;
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Submit your feed</title>"
        "</head><body><h1>Submit your feed</h1>\n<form id=\"submit\">\n";
    size_t nextFew = 0;
    for (size_t position = 0; position < fields; ++position) {
        if (nextFew < kNames && position == (nextFew * 2 + 1) * fields / (kNames * 2)) {
            html += RecordField(kFewNames, nextFew++, position);
        } else if (position % 2 == 1) {
            html += RecordField(kHalfNames, position / 2 % kNames, position);
        } else {
            html += OtherField(position);
        }
    }
    html +=
        "<p><input type=\"submit\" value=\"Submit\"></p>\n</form>\n<script>\n"
        "const form = document.getElementById('submit');\n"
        "const typed = new Map();\n"
        "const changed = new Set();\n"
        "form.addEventListener('input', event => typed.set(event.target.id, event.target.value));\n"
        "form.addEventListener('change', event => changed.add(event.target.id));\n"
        "</script>\n</body></html>\n";
    return html;
}

// Sets every field back to its markup value and waits until the page has laid itself out and
// drawn (two animation frames; a timer in case the view is not drawing).
constexpr const char* kResetScript = R"(
for (const e of document.querySelectorAll('input, textarea')) {
    if (e.value !== e.defaultValue) {
        e.value = e.defaultValue;
    }
}
void document.body.offsetHeight;
await new Promise(resolve => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
    setTimeout(resolve, 250);
});
return JSON.stringify(true);
)";

constexpr const char* kEmptyScript = "return JSON.stringify(true);";

// The watch on for ten minutes, or ended at once.
constexpr const char* kWatchOn = "return feedcaster.watch(600000, 100);";
constexpr const char* kWatchOff = "return feedcaster.watch(0, 100);";

// A burst of page changes after the form: 200 paragraphs added (every hundredth holding an input),
// then, after the observers have run, removed.
constexpr const char* kMutationBurst = R"(
const host = document.body;
const added = [];
for (let i = 0; i < 200; ++i) {
    const p = document.createElement('p');
    p.textContent = 'Row ' + i;
    if (i % 100 === 0) {
        p.append(document.createElement('input'));
    }
    host.append(p);
    added.push(p);
}
await new Promise(resolve => setTimeout(resolve, 0));
for (const p of added) {
    p.remove();
}
await new Promise(resolve => setTimeout(resolve, 0));
return JSON.stringify(true);
)";

using Finish = std::function<void()>;

// The world the browser adapter runs the page script in.
constexpr const char* kScriptWorld = "feedcaster";

// Runs `body` as a function in the adapter's script world of `view` and hands its answer (a
// string, when it gave one) to `done`, as the adapter's own calls do.
void CallInView(WebKitWebView* view, const char* body,
                std::function<void(std::optional<std::string>)> done) {
    using Done = std::function<void(std::optional<std::string>)>;
    webkit_web_view_call_async_javascript_function(
        view, body, -1, nullptr, kScriptWorld, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Done> call(static_cast<Done*>(data));
            GError* rawError = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &rawError);
            std::unique_ptr<GError, decltype(&g_error_free)> error(rawError, &g_error_free);
            std::unique_ptr<JSCValue, decltype(&g_object_unref)> answer(value, &g_object_unref);
            if (!answer || !jsc_value_is_string(answer.get())) {
                (*call)(std::nullopt);
                return;
            }
            std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(answer.get()),
                                                          &g_free);
            (*call)(std::string(text.get()));
        },
        new Done(std::move(done)));
}

bool SaidTrue(const std::optional<std::string>& answer) {
    return answer.value_or(std::string()) == "true";
}

// Runs the main loop from `start` on until the callback handed to it has run, and tells how long
// that took; nothing when it did not run within a minute.
std::optional<std::chrono::duration<double>> RunUntilCalled(
    const std::function<void(Finish)>& start) {
    struct Waiting {
        GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
        bool called = false;
        ~Waiting() { g_main_loop_unref(loop); }
    };
    // Shared with the callback, which may still come after a time-out.
    auto waiting = std::make_shared<Waiting>();
    const guint guard = g_timeout_add_seconds(
        60,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        waiting->loop);
    const auto begin = std::chrono::steady_clock::now();
    start([waiting] {
        waiting->called = true;
        g_main_loop_quit(waiting->loop);
    });
    if (!waiting->called) {
        g_main_loop_run(waiting->loop);
    }
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    if (!waiting->called) {
        return std::nullopt;
    }
    g_source_remove(guard);
    return elapsed;
}

// A window with the web view, and the form of the size asked for last loaded in it.
class Stage {
public:
    Stage() : browser_(storage_.path()) {
        window_.set_default_size(1024, 768);
        window_.set_child(browser_.widget());
        window_.present();
    }

    WebKitBrowser& browser() { return browser_; }

    bool Load(size_t fields) {
        if (fields == loaded_) {
            return true;
        }
        const std::filesystem::path page =
            pages_.path() / ("form" + std::to_string(fields) + ".html");
        std::ofstream(page, std::ios::binary) << FormPage(fields);
        const auto loaded = RunUntilCalled([&](Finish finish) {
            browser_.SetDocumentCompleteHandler(finish);
            browser_.Navigate("file://" + page.string());
        });
        browser_.SetDocumentCompleteHandler(nullptr);
        loaded_ = loaded ? fields : 0;
        return loaded_ == fields && Reset();
    }

    bool Reset() {
        bool reset = false;
        return RunUntilCalled([&](Finish finish) {
                   CallInView(browser_.view(), kResetScript,
                              [&reset, finish](std::optional<std::string> answer) {
                                  reset = SaidTrue(answer);
                                  finish();
                              });
               }) &&
               reset;
    }

    // A snapshot of the page, and in `seconds` (when given) how long it took.
    std::optional<DocumentSnapshot> Snapshot(double* seconds = nullptr) {
        std::optional<DocumentSnapshot> taken;
        const auto elapsed = RunUntilCalled([&](Finish finish) {
            browser_.TakeSnapshot([&taken, finish](std::optional<DocumentSnapshot> snapshot) {
                taken = std::move(snapshot);
                finish();
            });
        });
        if (elapsed && seconds) {
            *seconds = elapsed->count();
        }
        return taken;
    }

private:
    ScratchFolder storage_;
    ScratchFolder pages_;
    Gtk::Window window_;
    WebKitBrowser browser_;
    size_t loaded_ = 0;
};

Stage* stage = nullptr;

const FeedProfile& TheProfile() {
    static const FeedProfile profile = Profile();
    return profile;
}

const std::vector<std::string>& TheTags() {
    static const std::vector<std::string> tags = BuildTagList(TheProfile().feedTags);
    return tags;
}

// Loads the page of the benchmark's size; false (the benchmark failed) when it did not load.
bool Prepare(benchmark::State& state) {
    if (!stage->Load(static_cast<size_t>(state.range(0)))) {
        state.SkipWithError("the form page did not load");
        return false;
    }
    return true;
}

// Sets the page's fields back to their markup values, untimed; false (the benchmark failed) when
// it could not.
bool ResetForNextIteration(benchmark::State& state) {
    if (!stage->Reset()) {
        state.SkipWithError("the page could not be reset");
        return false;
    }
    return true;
}

// The time per field of the page, next to the time per iteration.
void CountFields(benchmark::State& state) {
    state.counters["per_field"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EmptyRoundTrip(benchmark::State& state) {
    if (!Prepare(state)) {
        return;
    }
    for (auto _ : state) {
        bool answered = false;
        const auto elapsed = RunUntilCalled([&](Finish finish) {
            CallInView(stage->browser().view(), kEmptyScript,
                       [&answered, finish](std::optional<std::string> answer) {
                           answered = SaidTrue(answer);
                           finish();
                       });
        });
        if (!elapsed || !answered) {
            state.SkipWithError("the empty script gave no answer");
            return;
        }
        state.SetIterationTime(elapsed->count());
    }
}

// Writes FillForm lists for `record` on the freshly reset page.
size_t WritesFor(const DirectoryRecord& record) {
    const auto snapshot = stage->Snapshot();
    return snapshot ? FillForm(snapshot->elements, record, TheProfile(), TheTags()).size() : 0;
}

void TimePass(benchmark::State& state, const DirectoryRecord& record) {
    if (!Prepare(state)) {
        return;
    }
    const size_t writes = WritesFor(record);
    bool checked = false;
    for (auto _ : state) {
        const auto elapsed = RunUntilCalled([&](Finish finish) {
            RunAutoFillPass(stage->browser(), record, TheProfile(), TheTags(),
                            PassOrigin::kAutomatic, finish);
        });
        if (!elapsed) {
            state.SkipWithError("the pass did not finish");
            return;
        }
        state.SetIterationTime(elapsed->count());
        // The pass must have written every field it was meant to: a second one finds nothing.
        if (!checked && WritesFor(record) != 0) {
            state.SkipWithError("the pass left fields unwritten");
            return;
        }
        checked = true;
        if (!ResetForNextIteration(state)) {
            return;
        }
    }
    state.counters["writes"] = static_cast<double>(writes);
    CountFields(state);
}

void PassFew(benchmark::State& state) {
    TimePass(state, RecordFor(kFewNames));
}

void PassHalf(benchmark::State& state) {
    TimePass(state, RecordFor(kHalfNames));
}

void Snapshot(benchmark::State& state) {
    if (!Prepare(state)) {
        return;
    }
    for (auto _ : state) {
        double seconds = 0;
        const auto taken = stage->Snapshot(&seconds);
        // Every field, and the form's submit button.
        if (!taken || taken->elements.size() != static_cast<size_t>(state.range(0)) + 1) {
            state.SkipWithError("the snapshot failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    CountFields(state);
}

void TimeFillForm(benchmark::State& state, const DirectoryRecord& record) {
    if (!Prepare(state)) {
        return;
    }
    const auto snapshot = stage->Snapshot();
    if (!snapshot) {
        state.SkipWithError("the snapshot failed");
        return;
    }
    size_t writes = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto listed = FillForm(snapshot->elements, record, TheProfile(), TheTags());
        benchmark::DoNotOptimize(listed);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(elapsed.count());
        writes = listed.size();
    }
    state.counters["writes"] = static_cast<double>(writes);
    CountFields(state);
}

void FillFew(benchmark::State& state) {
    TimeFillForm(state, RecordFor(kFewNames));
}

void FillHalf(benchmark::State& state) {
    TimeFillForm(state, RecordFor(kHalfNames));
}

// The writes alone: FillForm's list on a snapshot taken untimed, then WriteValues until answered.
void TimeWrites(benchmark::State& state, const DirectoryRecord& record) {
    if (!Prepare(state)) {
        return;
    }
    size_t count = 0;
    for (auto _ : state) {
        const auto snapshot = stage->Snapshot();
        if (!snapshot) {
            state.SkipWithError("the snapshot failed");
            return;
        }
        const auto writes = FillForm(snapshot->elements, record, TheProfile(), TheTags());
        count = writes.size();
        bool written = false;
        const auto elapsed = RunUntilCalled([&](Finish finish) {
            stage->browser().WriteValues(*snapshot, writes, [&written, finish](bool done) {
                written = done;
                finish();
            });
        });
        if (!elapsed || !written) {
            state.SkipWithError("the writes failed");
            return;
        }
        state.SetIterationTime(elapsed->count());
        if (!ResetForNextIteration(state)) {
            return;
        }
    }
    state.counters["writes"] = static_cast<double>(count);
    CountFields(state);
}

// Runs one of the scripts above in the program's world; false when it gave no answer.
bool CallUntimed(const char* body) {
    bool answered = false;
    return RunUntilCalled([&](Finish finish) {
               CallInView(stage->browser().view(), body,
                          [&answered, finish](std::optional<std::string> answer) {
                              answered = SaidTrue(answer);
                              finish();
                          });
           }) &&
           answered;
}

// Runs `body` with the watch on or off; its time per iteration.
void TimeWithWatch(benchmark::State& state, bool watched, const std::function<bool()>& body) {
    if (!Prepare(state)) {
        return;
    }
    if (!CallUntimed(watched ? kWatchOn : kWatchOff)) {
        state.SkipWithError("the watch could not be set");
        return;
    }
    for (auto _ : state) {
        if (!body()) {
            state.SkipWithError("the step failed");
            break;
        }
    }
    CallUntimed(kWatchOff);
    state.counters["watched"] = watched ? 1 : 0;
}

void MutationBurst(benchmark::State& state, bool watched) {
    TimeWithWatch(state, watched, [&state] {
        bool answered = false;
        const auto elapsed = RunUntilCalled([&](Finish finish) {
            CallInView(stage->browser().view(), kMutationBurst,
                       [&answered, finish](std::optional<std::string> answer) {
                           answered = SaidTrue(answer);
                           finish();
                       });
        });
        if (!elapsed || !answered) {
            return false;
        }
        state.SetIterationTime(elapsed->count());
        return true;
    });
}

void BurstWithoutWatch(benchmark::State& state) {
    MutationBurst(state, false);
}

void BurstWithWatch(benchmark::State& state) {
    MutationBurst(state, true);
}

void PassFewWatched(benchmark::State& state) {
    const DirectoryRecord record = RecordFor(kFewNames);
    TimeWithWatch(state, true, [&] {
        const auto elapsed = RunUntilCalled([&](Finish finish) {
            RunAutoFillPass(stage->browser(), record, TheProfile(), TheTags(),
                            PassOrigin::kAutomatic, finish);
        });
        if (!elapsed) {
            return false;
        }
        state.SetIterationTime(elapsed->count());
        return stage->Reset();
    });
}

void WriteFew(benchmark::State& state) {
    TimeWrites(state, RecordFor(kFewNames));
}

void WriteHalf(benchmark::State& state) {
    TimeWrites(state, RecordFor(kHalfNames));
}

}  // namespace
}  // namespace feedcaster::bench

int main(int argc, char** argv) {
    using namespace feedcaster::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !StartGtk()) {
        return 1;
    }
    Stage theStage;
    stage = &theStage;

    const std::initializer_list<NamedBenchmark> benchmarks = {
        {"BM_EmptyScriptRoundTrip", EmptyRoundTrip}, {"BM_AutoFillPass_FewFields", PassFew},
        {"BM_AutoFillPass_HalfFields", PassHalf},    {"BM_TakeSnapshot", Snapshot},
        {"BM_FillForm_FewFields", FillFew},          {"BM_FillForm_HalfFields", FillHalf},
        {"BM_WriteValues_FewFields", WriteFew},      {"BM_WriteValues_HalfFields", WriteHalf},
    };
    // Grouped by size, so that each case is printed next to its baseline on the same page.
    for (const int64_t fields : {100, 1000, 10000}) {
        for (const NamedBenchmark& entry : benchmarks) {
            benchmark::RegisterBenchmark(entry.name, entry.function)
                ->Arg(fields)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        }
    }
    // The late-field watch on the largest page, each case beside its baseline.
    const std::initializer_list<NamedBenchmark> watched = {
        {"BM_MutationBurst_WithoutWatch", BurstWithoutWatch},
        {"BM_MutationBurst_WithWatch", BurstWithWatch},
        {"BM_AutoFillPass_FewFields_Watched", PassFewWatched},
    };
    for (const NamedBenchmark& entry : watched) {
        benchmark::RegisterBenchmark(entry.name, entry.function)
            ->Arg(10000)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stage = nullptr;
    return 0;
}
