// The browser adapter on a real WebKit web view, in a window that is never presented, on pages
// served on loopback: the page script's functions, its snapshot tokens, its world apart from the
// page's, and the load outcomes it reports. Needs a display (ctest runs it under xvfb-run).
#include "gtk/browser/WebKitBrowser.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtk/support/WindowDriver.h"
#include "pages/submission/AutoFillPass.h"
#include "pages/submission/FormFiller.h"
#include "support/FormElementPrinter.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::PumpUntil;

// A form whose own script looks for the program's functions in the page's world, and defines
// a `feedcaster` of its own that would answer for the program's if the worlds were one.
constexpr const char* kFormPage = R"(<!DOCTYPE html>
<html><body>
<input type="text" name="first" value="one"><textarea name="second">two</textarea>
<input type="text" name="seen">
<script>
  document.querySelector('[name=seen]').value = typeof window.feedcaster;
  window.feedcaster = { snapshot() { return JSON.stringify({ token: 'page', address: 'page',
                                                             elements: [] }); } };
</script>
</body></html>)";

// A form as HTML5 pages build it: a url input whose name is in capitals behind a hidden input of
// the exact name, an email input with only an id, and a text area for the keywords.
constexpr const char* kModernFormPage = R"(<!DOCTYPE html>
<html><body><form>
<input type="hidden" name="url" value="kept"><input type="url" name="URL">
<input type="email" id="mail"><textarea name="keywords"></textarea>
<input type="number" name="Mail">
</form></body></html>)";

// Fields whose names and ids a list's hints find without case, one whose name holds the
// characters of a selector, and others no hint names.
constexpr const char* kNamedFieldsPage = R"(<!DOCTYPE html>
<html><body><form>
<input name="URL"><input id="Mail"><input name="other"><textarea name='we"ird]x'></textarea>
<input name="mail2"><input name="url">
</form></body></html>)";

class WebKitBrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::InitGtkOnce(); }

    void SetUp() override {
        server_.Serve("/form.html", HttpResponse(200, kFormPage, {"Content-Type: text/html"}));
        server_.Serve("/modern.html",
                      HttpResponse(200, kModernFormPage, {"Content-Type: text/html"}));
        server_.Serve("/named.html",
                      HttpResponse(200, kNamedFieldsPage, {"Content-Type: text/html"}));
        server_.Serve("/other.html", HttpResponse(200, "<input name='first' value='other'>",
                                                  {"Content-Type: text/html"}));
        window_.set_child(browser_.widget());
        browser_.SetDocumentCompleteHandler([this] { ++completed_; });
        browser_.SetLoadFailedHandler([this] { ++failed_; });
    }

    void TearDown() override {
        browser_.SetDocumentCompleteHandler({});
        browser_.SetLoadFailedHandler({});
        window_.unset_child();
    }

    // Opens `url` and waits for its document to complete.
    bool Load(const std::string& url) {
        const int before = completed_;
        browser_.Navigate(url);
        return PumpUntil([&] { return completed_ > before; });
    }

    std::optional<DocumentSnapshot> Snapshot() {
        std::optional<std::optional<DocumentSnapshot>> answer;
        browser_.TakeSnapshot([&](std::optional<DocumentSnapshot> taken) { answer = taken; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        return answer ? *answer : std::nullopt;
    }

    std::map<std::string, std::string> Fields() {
        std::map<std::string, std::string> fields;
        if (const auto snapshot = Snapshot()) {
            for (const FormElement& element : snapshot->elements) {
                fields[element.name] = element.value;
            }
        }
        return fields;
    }

    // Writes `value` into the first element of `snapshot`; whether the browser says it wrote.
    bool WriteFirst(const DocumentSnapshot& snapshot, const std::string& value) {
        std::optional<bool> answer;
        browser_.WriteValues(snapshot, {FieldWrite{0, value}},
                             [&](bool written) { answer = written; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    }

    LoopbackHttpServer server_;
    Gtk::Window window_;
    WebKitBrowser browser_;
    int completed_ = 0;
    int failed_ = 0;
};

TEST_F(WebKitBrowserTest, TheScriptReadsTheDocumentInAWorldThePageCannotReach) {
    ASSERT_TRUE(Load(server_.Url("/form.html")));
    const auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->address, server_.Url("/form.html"));
    ASSERT_EQ(snapshot->elements.size(), 3u);
    EXPECT_EQ(snapshot->elements[0], (FormElement{"INPUT", "text", "first", "one", ""}));
    EXPECT_EQ(snapshot->elements[1], (FormElement{"TEXTAREA", "", "second", "two", ""}));
    // The page's script saw no `feedcaster`, and its own one answers nothing of the program's.
    EXPECT_EQ(snapshot->elements[2], (FormElement{"INPUT", "text", "seen", "undefined", ""}));
    EXPECT_NE(snapshot->token, "page");
}

TEST_F(WebKitBrowserTest, AWriteLandsOnlyWhileItsSnapshotIsTheLatestOfItsDocument) {
    ASSERT_TRUE(Load(server_.Url("/form.html")));
    const auto first = Snapshot();
    const auto second = Snapshot();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->token, second->token);

    EXPECT_FALSE(WriteFirst(*first, "from the older snapshot"));
    EXPECT_EQ(Fields().at("first"), "one");

    const auto latest = Snapshot();
    ASSERT_TRUE(latest);
    EXPECT_TRUE(WriteFirst(*latest, "written"));
    EXPECT_EQ(Fields().at("first"), "written");

    // The same address loaded again is a new document: the old snapshot reaches nothing in it,
    // even one taken last in the document before.
    const auto beforeReload = Snapshot();
    ASSERT_TRUE(beforeReload);
    ASSERT_TRUE(Load(server_.Url("/form.html")));
    EXPECT_FALSE(WriteFirst(*beforeReload, "into the replaced page"));
    EXPECT_EQ(Fields().at("first"), "one");

    // Nor in another page.
    const auto onForm = Snapshot();
    ASSERT_TRUE(onForm);
    ASSERT_TRUE(Load(server_.Url("/other.html")));
    EXPECT_FALSE(WriteFirst(*onForm, "into another page"));
    EXPECT_EQ(Fields().at("first"), "other");
}

TEST_F(WebKitBrowserTest, ASnapshotOfNamesHoldsTheFieldsTheyNameWithoutCaseInDocumentOrder) {
    ASSERT_TRUE(Load(server_.Url("/named.html")));
    const auto names = [&](const std::vector<std::string>& wanted) {
        std::optional<std::optional<DocumentSnapshot>> answer;
        browser_.TakeSnapshotOf(wanted,
                                [&](std::optional<DocumentSnapshot> taken) { answer = taken; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        std::vector<std::string> found;
        if (answer && *answer) {
            for (const FormElement& element : (*answer)->elements) {
                found.push_back(element.name.empty() ? "#" + element.id : element.name);
            }
        }
        return found;
    };
    EXPECT_EQ(names({"url", "MAIL", "we\"ird]x"}),
              (std::vector<std::string>{"URL", "#Mail", "we\"ird]x", "url"}));
    // A name written as a piece of selector is only a name.
    EXPECT_EQ(names({"\"], input, [x=\""}), std::vector<std::string>{});
    EXPECT_EQ(names({}), std::vector<std::string>{});
}

TEST_F(WebKitBrowserTest, BlankHidesThePageUntilTheNextOneWithoutTouchingItOrTheHistory) {
    ASSERT_TRUE(Load(server_.Url("/form.html")));
    browser_.Blank();
    EXPECT_TRUE(browser_.blanked());
    EXPECT_EQ(browser_.widget().get_opacity(), 0.0);
    EXPECT_FALSE(browser_.widget().get_can_target());
    // The document itself is left whole.
    EXPECT_EQ(Fields().size(), 3u);

    ASSERT_TRUE(Load(server_.Url("/other.html")));
    EXPECT_FALSE(browser_.blanked());
    EXPECT_EQ(browser_.widget().get_opacity(), 1.0);
    EXPECT_TRUE(browser_.widget().get_can_target());

    // Back, even from the back/forward cache, brings the first page back as it was, and shows it.
    browser_.Blank();
    const int before = completed_;
    browser_.GoBack();
    ASSERT_TRUE(PumpUntil([&] { return completed_ > before; }));
    EXPECT_FALSE(browser_.blanked());
    const auto fields = Fields();
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields.at("first"), "one");
}

TEST_F(WebKitBrowserTest, LoadProgressRisesWhileLoadingAndEndsWithNothing) {
    std::vector<std::optional<double>> reports;
    browser_.SetLoadProgressHandler(
        [&](std::optional<double> fraction) { reports.push_back(fraction); });
    ASSERT_TRUE(Load(server_.Url("/form.html")));
    EXPECT_TRUE(PumpUntil([&] { return !reports.empty() && !reports.back().has_value(); }));
    browser_.SetLoadProgressHandler({});
    ASSERT_GE(reports.size(), 2u);
    double last = -1;
    size_t fractions = 0;
    for (size_t i = 0; i + 1 < reports.size(); ++i) {
        if (reports[i]) {
            EXPECT_GE(*reports[i], 0.0);
            EXPECT_LE(*reports[i], 1.0);
            last = *reports[i];
            ++fractions;
        }
    }
    EXPECT_GT(fractions, 0u);
    EXPECT_GT(last, 0.0);
}

TEST_F(WebKitBrowserTest, AFailedLoadIsReported) {
    // A port nothing listens on once its server has gone.
    std::string closed;
    {
        LoopbackHttpServer gone;
        closed = gone.Url("/form.html");
    }
    browser_.Navigate(closed);
    EXPECT_TRUE(PumpUntil([&] { return failed_ > 0; }));
    // WebKit shows its error page in its place, whose own load completes.
    EXPECT_TRUE(PumpUntil([&] { return completed_ > 0; }));

    // A load that succeeds reports no failure.
    const int failures = failed_;
    ASSERT_TRUE(Load(server_.Url("/form.html")));
    EXPECT_EQ(failed_, failures);
}

TEST_F(WebKitBrowserTest, TheAutoFillFindsUrlAndEmailInputsByNameWithoutCaseAndById) {
    ASSERT_TRUE(Load(server_.Url("/modern.html")));
    DirectoryRecord directory;
    directory.feedTag = "url";
    directory.emailTag = "mail";
    directory.keywordTag = "keywords";
    FeedProfile profile;
    profile.feedUrl = "http://example.org/feed.xml";
    profile.emailAddress = "owner@example.org";
    profile.feedTags = "news, tech";
    bool done = false;
    RunAutoFillPass(browser_, directory, profile, BuildTagList(profile.feedTags), PassOrigin::kUser,
                    [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));

    const auto snapshot = Snapshot();
    ASSERT_TRUE(snapshot);
    // Each filled field records the rule that found it.
    const std::vector<FormElement> expected = {
        FormElement{"INPUT", "hidden", "url", "kept", ""},
        FormElement{"INPUT", "url", "URL", "http://example.org/feed.xml", "", "", "", "caseless"},
        FormElement{"INPUT", "email", "", "owner@example.org", "mail", "", "", "id"},
        FormElement{"TEXTAREA", "", "keywords", "news, tech", "", "", "", "exact"},
        FormElement{"INPUT", "number", "Mail", "", ""},
    };
    EXPECT_EQ(snapshot->elements, expected);
}

}  // namespace
}  // namespace feedcaster
