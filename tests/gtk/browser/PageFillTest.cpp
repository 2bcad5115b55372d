// The automatic passes on a real WebKit web view, wired as the submission page wires them (a pass
// when a document completes, the late-field watch, a late pass per burst of added fields), on
// pages served on loopback: same-origin and cross-origin frames, forms a page builds after it
// loaded (stand-ins for script frameworks: a controlled input as React keeps one, a form built
// after a timeout and a request as Vue pages do), text areas behind rich-text editors (stand-ins
// for TinyMCE, CKEditor 4 and 5, Quill and a plain editable region), and a field the user typed
// into. The stand-ins are a few lines each, written here; no framework or editor is part of the
// project. Needs a display (ctest runs it under xvfb-run); typing goes through xdotool.
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "gtk/browser/WebKitBrowser.h"
#include "gtk/support/WindowDriver.h"
#include "pages/submission/AutoFillPass.h"
#include "pages/submission/FillReport.h"
#include "pages/submission/FormFiller.h"
#include "pages/submission/PassQueue.h"
#include "support/FormElementPrinter.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::PumpUntil;

constexpr const char* kFeedUrl = "http://feed.example/rss";
constexpr const char* kEmail = "ann@example.org";
constexpr const char* kTitle = "Ann's Feed";
constexpr const char* kDescription = "About the feed & <its> notes";

// The top page: a field of its own, a same-origin frame that holds a frame of its own, and a frame
// of another origin (the same server under the name "localhost"), whose field must stay empty.
constexpr const char* kFramesPage = R"(<!DOCTYPE html>
<html><body><form><input name="title"></form>
<iframe src="/outer.html"></iframe>
<iframe src="OTHER/inner.html" name="elsewhere"></iframe>
<input name="mail">
</body></html>)";
constexpr const char* kOuterFrame = R"(<!DOCTYPE html>
<html><body><input name="rss"><iframe src="/inner.html"></iframe><textarea name="about">
</textarea></body></html>)";
constexpr const char* kInnerFrame = R"(<!DOCTYPE html>
<html><body><input name="email"></body></html>)";

// A controlled input as React keeps one, built in an animation frame after the load: the
// element's own value property records what the framework last set, an input event whose value
// differs updates the state, and every render (one each 50 ms) writes the state back, so a value
// set through the element's own setter, without an input event, or in an input event the
// framework does not see as a change, is put back to the state's.
constexpr const char* kReactPage = R"(<!DOCTYPE html>
<html><body><div id="root"></div>
<script>
const proto = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
const state = { rss: '', email: '' };
const inputs = {};
function render() {
  for (const name in inputs) {
    if (proto.get.call(inputs[name]) !== state[name]) inputs[name].value = state[name];
  }
}
function controlled(name) {
  const input = document.createElement('input');
  input.name = name;
  let tracked = '';
  Object.defineProperty(input, 'value', { configurable: true,
    get() { return proto.get.call(this); },
    set(v) { tracked = String(v); proto.set.call(this, v); } });
  input.addEventListener('input', () => {
    const now = proto.get.call(input);
    if (now !== tracked) { tracked = now; state[name] = now; }
    render();
  });
  inputs[name] = input;
  return input;
}
requestAnimationFrame(() => {
  const form = document.createElement('form');
  form.append(controlled('rss'), controlled('email'));
  document.getElementById('root').append(form);
  render();
});
setInterval(render, 50);
</script></body></html>)";

// A form as Vue pages build one: after a timeout, a request for the field list, then the fields,
// each bound to the page's model through its input events.
constexpr const char* kVuePage = R"(<!DOCTYPE html>
<html><body><div id="app">Loading...</div>
<script>
const model = {};
setTimeout(() => {
  const request = new XMLHttpRequest();
  request.open('GET', '/fields.json');
  request.onload = () => {
    const form = document.createElement('form');
    for (const name of JSON.parse(request.responseText)) {
      const input = document.createElement(name === 'about' ? 'textarea' : 'input');
      input.name = name;
      model[name] = '';
      input.addEventListener('input', event => { model[name] = event.target.value; });
      form.append(input);
    }
    document.getElementById('app').replaceChildren(form);
  };
  request.send();
}, 300);
</script></body></html>)";

// Twenty fields added one by one, ten milliseconds apart: one burst.
constexpr const char* kBurstPage = R"(<!DOCTYPE html>
<html><body><form id="f"></form>
<script>
let added = 0;
const step = () => {
  const input = document.createElement('input');
  input.name = added === 0 ? 'rss' : 'other' + added;
  document.getElementById('f').append(input);
  if (++added < 20) setTimeout(step, 10);
};
setTimeout(step, 200);
</script></body></html>)";

// A field the user will type into, and a button that adds fields later (run by the test).
constexpr const char* kTypedPage = R"(<!DOCTYPE html>
<html><body><form id="f"><input name="title" id="title"></form>
<script>
function addLateFields() {
  const form = document.getElementById('f');
  for (const name of ['rss', 'email']) {
    const input = document.createElement('input');
    input.name = name;
    form.append(input);
  }
}
</script></body></html>)";

// The editor stand-ins: each hides the text area "about", shows its own editable region beside it
// as the real editor lays it out, and keeps the text area in step only when the form is sent (or,
// for the plain region, on each input). A submitted form is recorded in window.sent.
constexpr const char* kEditorHead = R"(<!DOCTYPE html>
<html><body><form id="f"><input name="title"><textarea name="about" id="about"></textarea>
</form>
<script>
const form = document.getElementById('f');
const area = document.getElementById('about');
area.style.display = 'none';
const editable = document.createElement('div');
editable.contentEditable = 'true';
const mirrorOnSubmit = read => form.addEventListener('submit', () => { area.value = read(); });
)";
constexpr const char* kEditorTail = R"(
form.addEventListener('submit', event => {
  event.preventDefault();
  window.sent = Object.fromEntries(new FormData(form));
});
</script></body></html>)";

constexpr const char* kTinyMce = R"(
const box = document.createElement('div');
box.className = 'tox tox-tinymce';
box.append(editable);
area.after(box);
const editor = { setContent(html) { if (!READONLY) editable.innerHTML = html; },
                 getContent() { return editable.innerHTML; }, getElement() { return area; } };
window.tinymce = { get(id) { return id === 'about' ? editor : null; }, editors: [editor] };
mirrorOnSubmit(() => editor.getContent());
)";
constexpr const char* kCkEditor4 = R"(
const box = document.createElement('div');
box.id = 'cke_about';
box.append(editable);
area.after(box);
window.CKEDITOR = { instances: { about: { element: { $: area },
  setData(html, options) { editable.innerHTML = html; setTimeout(() => options.callback(), 10); },
  getData() { return editable.innerHTML; }, updateElement() { area.value = this.getData(); } } } };
)";
constexpr const char* kCkEditor5 = R"(
const box = document.createElement('div');
box.className = 'ck ck-reset ck-editor';
editable.className = 'ck ck-content ck-editor__editable';
box.append(editable);
area.after(box);
editable.ckeditorInstance = { setData(html) { editable.innerHTML = html; },
                              getData() { return editable.innerHTML; } };
mirrorOnSubmit(() => editable.ckeditorInstance.getData());
)";
constexpr const char* kQuill = R"(
const box = document.createElement('div');
box.className = 'ql-container';
editable.className = 'ql-editor';
box.append(editable);
area.before(box);
const quill = { setText(text) { editable.innerText = text; },
                getText() { return editable.innerText + '\n'; } };
window.Quill = { find(node) { return node === box ? quill : null; } };
mirrorOnSubmit(() => editable.innerHTML);
)";
constexpr const char* kPlainEditable = R"(
area.after(editable);
editable.addEventListener('input', () => { area.value = editable.innerText; });
)";

// A WordPress comment form as an anti-spam plugin rewrites it: the real text area gets a random
// name (and, through the script, the id "comment"), and a trap of the name "comment", hidden from
// people and out of the tab order, catches robots that fill what the name suggests.
constexpr const char* kCommentPage = R"(<!DOCTYPE html>
<html><body><form id="commentform" class="comment-form">
<p class="comment-form-comment"><label for="comment">Comment</label>
<textarea autocomplete="new-password" id="x7f3a9c2d1" name="x7f3a9c2d1" cols="45" rows="8"
 required></textarea>
<textarea id="comment" aria-label="hp-comment" aria-hidden="true" name="comment"
 autocomplete="new-password" tabindex="-1" style="padding:0;clip:rect(1px,1px,1px,1px);
 position:absolute;white-space:nowrap;height:1px;width:1px;overflow:hidden"></textarea>
<script>
document.getElementById('comment').setAttribute('id', 'a4e8b1c9f0');
document.getElementById('x7f3a9c2d1').setAttribute('id', 'comment');
</script></p>
<p class="comment-form-author"><label for="author">Name</label>
<input id="author" name="author" type="text" size="30" maxlength="245" required></p>
<p class="comment-form-email"><label for="email">Email</label>
<input id="email" name="email" type="email" size="30" maxlength="100" required></p>
<p class="form-submit"><input name="submit" type="submit" id="submit" value="Post Comment">
<input type="hidden" name="comment_post_ID" value="1" id="comment_post_ID"></p>
</form></body></html>)";

void OnScriptAnswer(GObject* view, GAsyncResult* result, gpointer data) {
    auto* answer = static_cast<std::optional<std::string>*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                            result, &error);
    if (error) {
        *answer = std::string("error: ") + error->message;
        g_error_free(error);
    } else {
        std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
        *answer = std::string(text.get());
    }
    if (value) {
        g_object_unref(value);
    }
}

class PageFillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::InitGtkOnce(); }

    void SetUp() override {
        otherOrigin_ = "http://localhost:" + std::to_string(server_.port());
        std::string frames = kFramesPage;
        frames.replace(frames.find("OTHER"), 5, otherOrigin_);
        Serve("/frames.html", frames);
        Serve("/outer.html", kOuterFrame);
        Serve("/inner.html", kInnerFrame);
        Serve("/react.html", kReactPage);
        Serve("/vue.html", kVuePage);
        Serve("/burst.html", kBurstPage);
        Serve("/typed.html", kTypedPage);
        Serve("/comments.html", kCommentPage);
        server_.Serve("/fields.json", HttpResponse(200, R"(["rss", "email", "about"])",
                                                   {"Content-Type: application/json"}));
        const std::pair<const char*, std::string> editors[] = {
            {"/tinymce.html", std::string("const READONLY = false;") + kTinyMce},
            {"/readonly.html", std::string("const READONLY = true;") + kTinyMce},
            {"/ckeditor4.html", kCkEditor4},
            {"/ckeditor5.html", kCkEditor5},
            {"/quill.html", kQuill},
            {"/editable.html", kPlainEditable},
        };
        for (const auto& [path, script] : editors) {
            Serve(path, std::string(kEditorHead) + script + kEditorTail);
        }

        directory_.submitUrl = server_.Url("/");
        directory_.feedTag = "rss";
        directory_.emailTag = "email";
        directory_.titleTag = "title";
        directory_.descTag = "about";
        profile_.feedUrl = kFeedUrl;
        profile_.emailAddress = kEmail;
        profile_.feedTitle = kTitle;
        profile_.feedDescription = kDescription;

        window_.set_title("page-fill-test");
        window_.set_default_size(800, 600);
        window_.set_child(browser_.widget());
        // Shown, so that the page draws and runs its animation frames, and can be typed into.
        window_.present();
        // As the submission page does: the watch and a pass at each completed document, a late
        // pass per burst of added fields.
        browser_.SetDocumentCompleteHandler([this] {
            ++completed_;
            browser_.WatchForNewFields(kLateFieldWatch);
            ++passes_;
            latePasses_.RunFirst([this](std::function<void()> done) {
                RunAutoFillPass(browser_, directory_, profile_, {}, PassOrigin::kAutomatic,
                                [this, done] {
                                    --passes_;
                                    done();
                                });
            });
        });
        browser_.SetFieldsAddedHandler([this] {
            ++bursts_;
            latePasses_.Request();
        });
    }

    void TearDown() override {
        browser_.SetDocumentCompleteHandler({});
        browser_.SetFieldsAddedHandler({});
        window_.unset_child();
    }

    void Serve(const std::string& path, const std::string& page) {
        server_.Serve(path, HttpResponse(200, page, {"Content-Type: text/html"}));
    }

    // Opens `path` and waits for its document to complete and its first pass to end.
    bool Load(const std::string& path) {
        const int before = completed_;
        browser_.Navigate(server_.Url(path));
        return PumpUntil([&] { return completed_ > before && passes_ == 0; });
    }

    // Waits until no pass is running and the page has been quiet for a while.
    void Settle() {
        PumpUntil([&] { return passes_ == 0 && !latePasses_.running(); });
        testing::Pump(std::chrono::milliseconds(300));
        PumpUntil([&] { return passes_ == 0 && !latePasses_.running(); });
    }

    std::optional<DocumentSnapshot> Snapshot() {
        std::optional<std::optional<DocumentSnapshot>> answer;
        browser_.TakeSnapshot([&](std::optional<DocumentSnapshot> taken) { answer = taken; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        return answer ? *answer : std::nullopt;
    }

    // The elements of the snapshot by "frame:name".
    std::map<std::string, FormElement> Elements() {
        std::map<std::string, FormElement> elements;
        if (const auto snapshot = Snapshot()) {
            for (const FormElement& element : snapshot->elements) {
                elements[element.frame + ":" + element.name] = element;
            }
        }
        return elements;
    }

    // The value of the page's first field named `name`, read in the page's own world ("none"
    // without one). Waiting on this rather than on snapshots leaves the passes' snapshots the
    // latest, as nothing else reads the page while they run.
    std::string ValueInPage(const std::string& name) {
        return RunInPage(("const field = document.querySelector('[name=" + name +
                          "]'); return field ? field.value : 'none';")
                             .c_str());
    }

    // Runs `body` as a function in the page's own script world; its answer as text.
    std::string RunInPage(const char* body) {
        std::optional<std::string> answer;
        webkit_web_view_call_async_javascript_function(browser_.view(), body, -1, nullptr, nullptr,
                                                       nullptr, nullptr, &OnScriptAnswer, &answer);
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        return answer.value_or("");
    }

    LoopbackHttpServer server_;
    std::string otherOrigin_;
    DirectoryRecord directory_;
    FeedProfile profile_;
    Gtk::Window window_;
    WebKitBrowser browser_;
    int completed_ = 0;
    int passes_ = 0;
    int bursts_ = 0;
    PassQueue latePasses_{[this](std::function<void()> done) {
        FillOptions late;
        late.lateFields = true;
        RunAutoFillPass(browser_, directory_, profile_, {}, PassOrigin::kAutomatic, std::move(done),
                        {}, late);
    }};
};

TEST_F(PageFillTest, SameOriginFramesAreFilledDepthFirstAndOtherOriginsNeverEntered) {
    ASSERT_TRUE(Load("/frames.html"));
    const auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot);
    std::vector<std::string> order;
    for (const FormElement& element : snapshot->elements) {
        order.push_back(element.frame + ":" + element.name + "=" + element.value);
    }
    // The page's own fields, then the first frame's own, then the frame inside it, then the frame
    // of the other origin, listed as itself.
    const std::vector<std::string> expected = {
        std::string(":title=") + kTitle,    std::string(":mail="),
        std::string("0:rss=") + kFeedUrl,   std::string("0:about=") + kDescription,
        std::string("0/0:email=") + kEmail, std::string("1:elsewhere="),
    };
    EXPECT_EQ(order, expected);
    EXPECT_EQ(snapshot->elements[5].editor, "cross-origin");
    EXPECT_EQ(snapshot->elements[4].filledBy, "exact");
    // The other origin's field was never written.
    EXPECT_EQ(RunInPage("return String(window.frames[1].length);"), "0");
    const auto report = ReportFill(snapshot->elements, directory_, profile_, {}, {}, true);
    EXPECT_EQ(report[5].reason, kReasonCrossOrigin);
}

TEST_F(PageFillTest, AWriteNeverLandsInAFrameWhoseDocumentWasReplaced) {
    ASSERT_TRUE(Load("/frames.html"));
    const auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot && snapshot->elements.size() == 6u);
    ASSERT_EQ(snapshot->elements[2].name, "rss");
    // The first frame moves on to another document with a field of the same name; no snapshot
    // is taken meanwhile, so `snapshot` is still the page's latest.
    server_.Serve("/replaced.html",
                  HttpResponse(200, "<input name='rss' value='new'>", {"Content-Type: text/html"}));
    constexpr const char* kFrameField =
        "const frame = document.querySelector('iframe').contentDocument;"
        "const field = frame && frame.querySelector('[name=rss]');"
        "return field ? field.value : 'none';";
    RunInPage("document.querySelector('iframe').src = '/replaced.html'; return 'ok';");
    ASSERT_TRUE(PumpUntil([&] { return RunInPage(kFrameField) == "new"; }));

    std::optional<bool> written;
    browser_.WriteValues(*snapshot,
                         {FieldWrite{2, "into the replaced frame", "exact"},
                          FieldWrite{1, "into the page", "exact"}},
                         [&](bool done) { written = done; });
    ASSERT_TRUE(PumpUntil([&] { return written.has_value(); }));
    // The page's own field, whose document stayed, is written; the frame's new document is not.
    EXPECT_TRUE(*written);
    EXPECT_EQ(RunInPage("return document.querySelector('[name=mail]').value;"), "into the page");
    EXPECT_EQ(RunInPage(kFrameField), "new");
}

TEST_F(PageFillTest, APasteReachesTheFocusedFieldOfASameOriginFrame) {
    ASSERT_TRUE(Load("/frames.html"));
    RunInPage(
        "document.querySelector('iframe').contentDocument.querySelector('[name=rss]')"
        ".focus(); return 'ok';");
    std::optional<std::optional<FormElement>> focused;
    browser_.ReadActiveElement([&](std::optional<FormElement> element) { focused = element; });
    ASSERT_TRUE(PumpUntil([&] { return focused.has_value(); }));
    ASSERT_TRUE(*focused);
    EXPECT_EQ((*focused)->name, "rss");
    std::optional<bool> written;
    browser_.WriteActiveElement("pasted", [&](bool done) { written = done; });
    ASSERT_TRUE(PumpUntil([&] { return written.has_value(); }));
    EXPECT_TRUE(*written);
    const auto elements = Elements();
    EXPECT_EQ(elements.at("0:rss").value, "pasted");
    // The user's own paste: the field counts as touched, and no longer as the program's.
    EXPECT_TRUE(elements.at("0:rss").touched);
    EXPECT_EQ(elements.at("0:rss").filledBy, "");
}

TEST_F(PageFillTest, FormsBuiltAfterTheLoadAreFilledAndTheirScriptsSeeTheValues) {
    // A controlled input built in an animation frame keeps the value: the page's own state took
    // it, or its next render would have put the empty state back.
    ASSERT_TRUE(Load("/react.html"));
    ASSERT_TRUE(PumpUntil([&] { return ValueInPage("email") == kEmail; }));
    Settle();
    testing::Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(nlohmann::json::parse(RunInPage("return JSON.stringify(state);")),
              nlohmann::json({{"rss", kFeedUrl}, {"email", kEmail}}));
    EXPECT_EQ(Elements()[":email"].filledBy, "exact");

    // A form that comes after a timeout and a request: its model holds the values.
    ASSERT_TRUE(Load("/vue.html"));
    ASSERT_TRUE(PumpUntil([&] { return ValueInPage("about") == kDescription; }));
    Settle();
    EXPECT_EQ(nlohmann::json::parse(RunInPage("return JSON.stringify(model);")),
              nlohmann::json({{"rss", kFeedUrl}, {"email", kEmail}, {"about", kDescription}}));
}

TEST_F(PageFillTest, ABurstOfAddedFieldsMakesOneLatePass) {
    ASSERT_TRUE(Load("/burst.html"));
    ASSERT_TRUE(PumpUntil([&] { return ValueInPage("other19") == ""; }));
    Settle();
    EXPECT_EQ(Elements()[":rss"].value, kFeedUrl);
    // Twenty fields in one burst: told once (twice at most should the machine stall the page
    // beyond the quiet time), never once per field.
    EXPECT_GE(bursts_, 1);
    EXPECT_LE(bursts_, 2);
}

TEST_F(PageFillTest, AFieldTheUserTypedIntoIsLeftAloneByTheLatePass) {
    ASSERT_TRUE(Load("/typed.html"));
    ASSERT_EQ(Elements()[":title"].value, kTitle);
    EXPECT_FALSE(Elements()[":title"].touched);

    // The user empties the field with the keyboard.
    RunInPage("document.getElementById('title').focus(); return 'ok';");
    const auto window =
        testing::RunProgram({XDOTOOL, "search", "--onlyvisible", "--name", "page-fill-test"});
    const std::string id = window.out.substr(0, window.out.find('\n'));
    ASSERT_FALSE(id.empty()) << window.err;
    EXPECT_EQ(testing::RunProgram({XDOTOOL, "windowfocus", "--sync", id}).exitStatus, 0);
    EXPECT_EQ(
        testing::RunProgram({XDOTOOL, "key", "--delay", "20", "ctrl+a", "BackSpace"}).exitStatus,
        0);
    ASSERT_TRUE(PumpUntil([&] { return ValueInPage("title").empty(); }));
    EXPECT_TRUE(Elements()[":title"].touched);

    // The page adds fields: they are filled, the emptied field stays as the user left it.
    RunInPage("addLateFields(); return 'ok';");
    ASSERT_TRUE(PumpUntil([&] { return ValueInPage("email") == kEmail; }));
    Settle();
    const auto elements = Elements();
    EXPECT_EQ(elements.at(":rss").value, kFeedUrl);
    EXPECT_EQ(elements.at(":title").value, "");
    const auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(ReportFill(snapshot->elements, directory_, profile_, {}, {}, true)[0].reason,
              kReasonTouched);
}

TEST_F(PageFillTest, ACommentFormsSpamTrapStaysEmptyAndTheRealTextAreaIsFilled) {
    directory_.descTag = "comment";
    ASSERT_TRUE(Load("/comments.html"));
    Settle();
    EXPECT_EQ(ValueInPage("x7f3a9c2d1"), kDescription);
    // Filled, the trap would have marked the comment as spam.
    EXPECT_EQ(ValueInPage("comment"), "");
    EXPECT_EQ(ValueInPage("email"), kEmail);
    const auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot && snapshot->elements.size() >= 2u);
    EXPECT_TRUE(snapshot->elements[1].trap);
    EXPECT_EQ(snapshot->elements[0].filledBy, "id");
}

TEST_F(PageFillTest, TextAreasBehindEditorsAreFilledThroughTheEditor) {
    struct Case {
        const char* path;
        const char* editor;
    };
    const Case cases[] = {
        {"/tinymce.html", "tinymce"},          {"/ckeditor4.html", "ckeditor4"},
        {"/ckeditor5.html", "ckeditor5"},      {"/quill.html", "quill"},
        {"/editable.html", "contenteditable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(Load(c.path));
        Settle();
        const FormElement about = Elements()[":about"];
        EXPECT_EQ(about.editor, c.editor);
        EXPECT_EQ(about.value, kDescription);
        EXPECT_EQ(about.filledBy, "exact");
        EXPECT_FALSE(about.refused);
        // What the form sends holds the description: the editor kept the text and put it into
        // the text area as the form went.
        const std::string sent = RunInPage(
            "document.getElementById('f').requestSubmit(); return JSON.stringify(window.sent);");
        const auto parsed = nlohmann::json::parse(sent, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << sent;
        EXPECT_NE(parsed.value("about", "").find("About the feed"), std::string::npos) << sent;
        EXPECT_EQ(parsed.value("title", ""), kTitle);
    }
}

TEST_F(PageFillTest, AnEditorThatKeepsItsOwnTextIsReportedAsRefusing) {
    ASSERT_TRUE(Load("/readonly.html"));
    Settle();
    const auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot);
    const FormElement& about = snapshot->elements.at(1);
    EXPECT_EQ(about.name, "about");
    EXPECT_TRUE(about.refused);
    EXPECT_EQ(about.filledBy, "");
    EXPECT_EQ(ReportFill(snapshot->elements, directory_, profile_, {}, {}, true)[1].reason,
              kReasonEditorRefused);
    // The marks the write used are gone from the page.
    EXPECT_EQ(
        RunInPage("return String(document.querySelectorAll('[data-feedcaster-editor]').length);"),
        "0");
}

}  // namespace
}  // namespace feedcaster
