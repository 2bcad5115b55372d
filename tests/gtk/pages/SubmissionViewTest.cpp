// The submission page with a real WebKit web view, on forms served on loopback, driven through
// its widgets' signals. Needs a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <sys/stat.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gtk/browser/WebKitBrowser.h"
#include "gtk/support/WindowDriver.h"
#include "gtk/window/MainWindow.h"
#include "pages/submission/NavigationPolicy.h"
#include "pages/submission/SiteCheck.h"
#include "store/FeedProfileStore.h"
#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::EmitClick;
using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::MessageText;
using testing::OpenMessageDialog;
using testing::PumpUntil;
using testing::ReadFile;
using testing::Redirect;
using testing::TempDir;
using testing::WaitForDocuments;

// A directory form: hinted fields, fields the filler must leave alone, and a script that keeps
// its own copy of the URL field's value, as script frameworks do, and shows it in "tracked".
constexpr const char* kFormPage = R"(<!DOCTYPE html>
<html><body><form>
<input type="text" name="rss" value="Enter your feed URL">
<input type="TEXT" name="mail">
<input type="text" name="who" value="Already typed">
<input type="text" name="title">
<input type="password" name="rss2" value="secret">
<input type="hidden" name="mail2" value="kept">
<textarea name="about"></textarea>
<input type="text" name="kw1"><input type="text" name="kw2"><input type="text" name="kw3">
<input type="text" name="tracked" readonly>
</form>
<iframe srcdoc="<input type='text' name='rss'>"></iframe>
<script>
  let copy = '';
  const rss = document.querySelector('[name=rss]');
  rss.addEventListener('input', () => {
    copy = rss.value;
    document.querySelector('[name=tracked]').value = 'seen:' + copy;
  });
</script>
</body></html>)";

// A page that offers a file for download through a link with a download attribute.
constexpr const char* kDownloadPage = R"(<!DOCTYPE html>
<html><body><input name="rss">
<a id="save" href="/files/report.txt" download="report.txt">Save the report</a>
</body></html>)";

// The names of the plain files in `folder` (no sub-folders: the tests' data folders come and go).
std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_directory()) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

std::string Item(const std::string& name, const std::string& url, int rank) {
    return "<item><dirname>" + name + "</dirname><submiturl>" + url +
           "</submiturl><description>About " + name + "</description><pr>" + std::to_string(rank) +
           "</pr><feedtag>rss</feedtag><emailtag>mail</emailtag><authortag>who</authortag>"
           "<titletag>title</titletag><desctag>about</desctag><keywordtag>kw</keywordtag>"
           "<keywordnum>3</keywordnum><adddate>20260101</adddate></item>\r\n";
}

// The web view of the page's browser, for what the test does as the user or the page itself.
WebKitWebView* WebView(SubmissionView& page) {
    return dynamic_cast<WebKitBrowser&>(*page.browser()).view();
}

// Answers a script run by RunScript; the flag it sets lives on the test's stack until the answer.
void OnTestScriptFinished(GObject* view, GAsyncResult* result, gpointer done) {
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(view), result, &error)) {
        g_object_unref(value);
    }
    if (error) {
        g_error_free(error);
    }
    *static_cast<bool*>(done) = true;
}

class SubmissionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::InitGtkOnce(); }

    void SetUp() override {
        server_.Serve("/form.html", HttpResponse(200, kFormPage, {"Content-Type: text/html"}));
        server_.Serve("/second.html",
                      HttpResponse(200, "<html><body><input name='rss'></body></html>",
                                   {"Content-Type: text/html"}));
        // The same server under another name: a site of its own.
        otherSite_ = "http://localhost:" + std::to_string(server_.port());
        server_.Serve("/hop", Redirect(otherSite_ + "/form.html"));
        server_.Serve("/downloads.html",
                      HttpResponse(200, kDownloadPage, {"Content-Type: text/html"}));
        const std::string database =
            "<directory>\r\n" + Item("Gamma", server_.Url("/form.html"), 6) +
            Item("Alpha", server_.Url("/second.html"), 4) +
            Item("Scripted", "javascript:alert(1)", 2) + Item("Hop", server_.Url("/hop"), 3) +
            Item("Offers", server_.Url("/downloads.html"), 1) + "</directory>\r\n";
        testing::WriteFile(data_ / "dfs.dat", ScrambleBuffer(database, kDatabaseSeed));
        testing::WriteFile(data_ / "Setting.ini", "[RSS]\nDirDate=20261101\n");
        testing::WriteFile(data_ / "FeedInfo.dat",
                           std::string("http://feed.example/rss\x03") + "Ann Author\x03" +
                               "ann@example.org\x03" + "Ann's Feed\x03" +
                               "http://ann.example/\x03" + "About the feed\x03" +
                               " news , tech,, rss \x03\n");
    }

    void TearDown() override {
        if (window_) {
            window_->EndProgram();
            window_.reset();
        }
        while (Gtk::MessageDialog* dialog = OpenMessageDialog()) {
            dialog->response(Gtk::ResponseType::OK);
            testing::Pump();
        }
    }

    // Starts the window and walks to the submission page with `checked` directories checked.
    SubmissionView& StartRun(const std::vector<size_t>& checked) {
        window_ = testing::StartMainWindow(data_.path(), server_.hostAndPort());
        return testing::WalkToSubmission(*window_, checked);
    }

    // Runs `body` as the body of a function in the page's own script world, as the page's
    // scripts or the user's actions would.
    void RunScript(SubmissionView& page, const char* body) {
        bool done = false;
        webkit_web_view_call_async_javascript_function(WebView(page), body, -1, nullptr, nullptr,
                                                       nullptr, nullptr, &OnTestScriptFinished,
                                                       &done);
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    }

    // Waits until the page has loaded `count` documents, the last one at `address`, and its pass
    // has run; false when it does not.
    bool WaitForAddress(SubmissionView& page, int count, const std::string& address) {
        return WaitForDocuments(page, count) && PumpUntil([&] {
                   const char* uri = webkit_web_view_get_uri(WebView(page));
                   return uri && uri == address;
               });
    }

    // Waits as WaitForAddress does, for a load that moves to another site. On a heavily loaded
    // machine WebKit 2.50 now and then fails such a load at its change of web process ("WebKit
    // encountered an internal error", also without this program's handlers): the page then stays
    // without a document, and the load is started once more at `retry`.
    bool WaitForOtherSite(SubmissionView& page, int count, const std::string& address,
                          const std::string& retry) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (WaitForAddress(page, count, address)) {
                return true;
            }
            std::cerr << "note: WebKit dropped the load; it is started again at " << retry << "\n";
            page.browser()->Stop();
            page.browser()->Navigate(retry);
        }
        return false;
    }

    TempDir data_;
    LoopbackHttpServer server_;
    std::string otherSite_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(SubmissionTest, FillsTheFormWhenItsPageHasLoaded) {
    SubmissionView& page = StartRun({0});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    const auto fields = testing::PageFields(page);
    EXPECT_EQ(fields.at("rss"), "http://feed.example/rss");
    EXPECT_EQ(fields.at("mail"), "ann@example.org");
    EXPECT_EQ(fields.at("who"), "Already typed");
    EXPECT_EQ(fields.at("title"), "Ann's Feed");
    EXPECT_EQ(fields.at("rss2"), "secret");
    EXPECT_EQ(fields.at("mail2"), "kept");
    EXPECT_EQ(fields.at("about"), "About the feed");
    EXPECT_EQ(fields.at("kw1"), "news");
    EXPECT_EQ(fields.at("kw2"), "tech");
    EXPECT_EQ(fields.at("kw3"), "rss");
    // The page's own script saw the written value as typing.
    EXPECT_EQ(fields.at("tracked"), "seen:http://feed.example/rss");
    EXPECT_EQ(server_.Requests().back().requestLine, "GET /form.html HTTP/1.1");
}

TEST_F(SubmissionTest, BackAfterTwoDirectoriesShowsTheFirstFormAsTheUserLeftIt) {
    SubmissionView& page = StartRun({1, 0});
    auto& browser = dynamic_cast<WebKitBrowser&>(*page.browser());
    ASSERT_TRUE(WaitForDocuments(page, 1));
    // Shown as soon as it is loaded, with no load under way any more.
    EXPECT_FALSE(browser.blanked());
    EXPECT_FALSE(page.loadProgress().get_visible());
    RunScript(page, "document.querySelector('[name=who]').value = 'Typed by the user';");

    g_signal_emit_by_name(page.nextDirectory().gobj(), "clicked");
    ASSERT_TRUE(WaitForAddress(page, 2, server_.Url("/second.html")));
    EXPECT_FALSE(browser.blanked());

    page.backButton().signal_clicked().emit();
    ASSERT_TRUE(WaitForAddress(page, 3, server_.Url("/form.html")));
    EXPECT_FALSE(browser.blanked());
    const auto fields = testing::PageFields(page);
    EXPECT_EQ(fields.at("rss"), "http://feed.example/rss");
    EXPECT_EQ(fields.at("who"), "Typed by the user");
    EXPECT_EQ(fields.at("about"), "About the feed");

    page.forwardButton().signal_clicked().emit();
    ASSERT_TRUE(WaitForAddress(page, 4, server_.Url("/second.html")));
    EXPECT_FALSE(browser.blanked());
    EXPECT_EQ(testing::PageFields(page).at("rss"), "http://feed.example/rss");
}

TEST_F(SubmissionTest, TabTakesSubmittedBeforeNextDirectoryAndReachesTheBrowserButtons) {
    SubmissionView& page = StartRun({0});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    page.directories().grab_focus();
    std::vector<Gtk::Widget*> visited;
    for (int i = 0; i < 20 && testing::PressKey(window_->layout(), GDK_KEY_Tab); ++i) {
        visited.push_back(window_->get_focus());
    }
    const auto place = [&](Gtk::Widget& widget) {
        const auto found = std::find_if(visited.begin(), visited.end(), [&](Gtk::Widget* focus) {
            return focus == &widget || focus->is_ancestor(widget);
        });
        return found == visited.end() ? -1 : found - visited.begin();
    };
    ASSERT_GE(place(page.submitted()), 0);
    EXPECT_LT(place(page.submitted()), place(page.nextDirectory()));
    EXPECT_LT(place(page.nextDirectory()), place(page.backButton()));
    EXPECT_EQ(place(page.forwardButton()), place(page.backButton()) + 1);
    EXPECT_EQ(place(page.stopButton()), place(page.forwardButton()) + 1);
    EXPECT_EQ(place(page.reloadButton()), place(page.stopButton()) + 1);
    EXPECT_EQ(place(page.returnButton()), place(page.reloadButton()) + 1);
    // Every control has its name for screen readers, the picture buttons as buttons.
    EXPECT_EQ(testing::MisnamedControls(page), std::vector<std::string>{});
    // Once in the web page, Tab is the page's own, for its fields.
    ASSERT_EQ(visited.back(), &dynamic_cast<WebKitBrowser&>(*page.browser()).widget());
    EXPECT_FALSE(testing::PressKey(window_->layout(), GDK_KEY_Tab));
}

// Presses Tab in the window until the focus is on `target` or inside it; false when it never
// gets there.
bool TabTo(MainWindow& window, Gtk::Widget& target) {
    for (int i = 0; i < 60; ++i) {
        Gtk::Widget* focus = window.get_focus();
        if (focus && (focus == &target || focus->is_ancestor(target))) {
            return true;
        }
        if (!testing::PressKey(window.layout(), GDK_KEY_Tab)) {
            return false;
        }
    }
    return false;
}

TEST_F(SubmissionTest, TheKeyboardAloneWalksFromTypingAFeedToTheEndOfTheSubmission) {
    window_ = testing::StartMainWindow(data_.path(), server_.hostAndPort());
    MainWindow& window = *window_;
    FeedInfoView& feedPage = window.feedInfoPage();
    // Typing the feed, Tab to the e-mail field, typing it, Enter.
    feedPage.feedUrlEntry().grab_focus();
    feedPage.feedUrlEntry().set_text("http://feed.example/rss");
    ASSERT_TRUE(TabTo(window, feedPage.emailAddress()));
    feedPage.emailAddress().set_text("ann@example.org");
    g_signal_emit_by_name(window.get_focus()->gobj(), "activate");
    ASSERT_EQ(window.visiblePage(), Page::kDirectories);

    // Tab into the list, the space bar checks the focused row, Tab to "Submit", Enter.
    DirectoryView& directories = window.directoryPage();
    testing::Pump();
    ASSERT_TRUE(TabTo(window, directories.list()));
    ASSERT_TRUE(testing::PressKey(directories.list(), GDK_KEY_space));
    EXPECT_EQ(directories.counts()[3].get_text(), "Checked\t1");
    ASSERT_TRUE(TabTo(window, directories.submitButton()));
    // A button pressed from the keyboard shows itself down for a moment, then clicks.
    ASSERT_TRUE(window.get_focus()->activate());
    ASSERT_TRUE(PumpUntil([&] { return window.visiblePage() == Page::kSubmission; }));

    // The form is filled; Tab to "Submitted", Space, Tab to "Next Directory", Enter.
    SubmissionView& page = window.submissionPage();
    ASSERT_TRUE(WaitForDocuments(page, 1));
    page.directories().grab_focus();
    ASSERT_TRUE(TabTo(window, page.submitted()));
    ASSERT_TRUE(window.get_focus()->activate());
    EXPECT_TRUE(PumpUntil([&] { return page.submitted().get_active(); }));
    ASSERT_TRUE(TabTo(window, page.nextDirectory()));
    ASSERT_TRUE(window.get_focus()->activate());
    ASSERT_TRUE(PumpUntil([] { return OpenMessageDialog() != nullptr; }));
    Gtk::MessageDialog& finished = *OpenMessageDialog();
    EXPECT_EQ(MessageText(finished), "Submission finished.");
    // Its answer button has the keyboard, and Enter answers it.
    Gtk::Widget* answer = finished.get_focus();
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->activate());
    EXPECT_TRUE(PumpUntil([&] { return window.visiblePage() == Page::kFeedInfo; }));
    EXPECT_NE(ReadFile(data_ / "FeedInfo.dat").find("Gamma"), std::string::npos);
}

TEST_F(SubmissionTest, WalksTheCheckedDirectoriesWithTheirStatusTexts) {
    // Checked in the order Alpha, Gamma: the list shows database order, so the run is Gamma,
    // Alpha.
    SubmissionView& page = StartRun({1, 0});
    EXPECT_EQ(window_->visiblePage(), Page::kSubmission);
    ASSERT_EQ(page.directories().get_model()->children().size(), 2u);
    EXPECT_EQ(page.directories().get_active_text(), "Gamma");
    EXPECT_EQ(page.statusPanes()[0].get_text(), "1/2");
    EXPECT_EQ(page.statusPanes()[0].get_xalign(), 0.5f);
    EXPECT_EQ(page.statusPanes()[1].get_text(), "Connecting Gamma ...");
    EXPECT_EQ(std::string(page.statusPanes()[3].get_text()), kTipsText);
    EXPECT_EQ(page.rankLabel().get_text(), "PR:6");
    EXPECT_EQ(page.description().get_text(), "About Gamma");
    ASSERT_TRUE(WaitForDocuments(page, 1));
    EXPECT_EQ(page.statusPanes()[1].get_text(), "Complete");
    EXPECT_EQ(page.statusPanes()[2].get_text(), "127.0.0.1");

    g_signal_emit_by_name(page.nextDirectory().gobj(), "clicked");
    EXPECT_EQ(page.directories().get_active_text(), "Alpha");
    EXPECT_EQ(page.statusPanes()[0].get_text(), "2/2");
    ASSERT_TRUE(WaitForDocuments(page, 2));
    EXPECT_EQ(testing::PageFields(page).at("rss"), "http://feed.example/rss");

    g_signal_emit_by_name(page.nextDirectory().gobj(), "clicked");
    ASSERT_TRUE(PumpUntil([] { return OpenMessageDialog() != nullptr; }));
    EXPECT_EQ(MessageText(*OpenMessageDialog()), "Submission finished.");
    // The feed page comes back once the message has been answered.
    EXPECT_EQ(window_->visiblePage(), Page::kSubmission);
    OpenMessageDialog()->response(Gtk::ResponseType::OK);
    EXPECT_EQ(window_->visiblePage(), Page::kFeedInfo);
    // The run keeps its entries after it has ended.
    EXPECT_EQ(page.directories().get_model()->children().size(), 2u);
}

TEST_F(SubmissionTest, SubmittedIsRecordedInTheFeedAndSavedAtExit) {
    SubmissionView& page = StartRun({0});
    page.submitted().set_active(true);
    page.submitted().set_active(false);
    page.submitted().set_active(true);
    const FeedProfile* profile = window_->state().profileStore.FindByUrl("http://feed.example/rss");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->submittedDirs, std::vector<std::string>{"Gamma"});
    EXPECT_TRUE(window_->state().directoryDb.records[0].isSubmitted);

    // The directory page shows the mark when it comes back.
    window_->ShowPage(Page::kDirectories);
    EXPECT_EQ(window_->directoryPage().model().RowAt(0).submitted, true);
    EXPECT_EQ(window_->directoryPage().counts()[2].get_text(), "Submitted\t1");

    window_->EndProgram();
    const auto saved = LoadFeedProfiles(data_ / "FeedInfo.dat");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->store.profiles.at(0).submittedDirs, std::vector<std::string>{"Gamma"});
    window_.reset();
}

TEST_F(SubmissionTest, AScriptAddressIsRefusedAndSaidSo) {
    SubmissionView& page = StartRun({2});
    EXPECT_EQ(page.directories().get_active_text(), "Scripted");
    EXPECT_EQ(std::string(page.statusPanes()[1].get_text()), RefusedAddressText("Scripted"));
    testing::Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(page.completedDocuments(), 0);
    EXPECT_EQ(webkit_web_view_get_uri(WebView(page)), nullptr);
}

TEST_F(SubmissionTest, ThePasteMenuWritesIntoTheFieldThatHadTheFocus) {
    SubmissionView& page = StartRun({1});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    RunScript(page,
              "document.querySelector('[name=rss]').value = 'typed by hand';"
              "document.querySelector('[name=rss]').focus(); return 'ok';");

    // A right click elsewhere in the page opens the menu; the press never reaches the page.
    auto gesture = page.rightClick();
    ASSERT_TRUE(gesture);
    g_signal_emit_by_name(gesture->gobj(), "pressed", 1, 200.0, 150.0);
    g_signal_emit_by_name(gesture->gobj(), "released", 1, 200.0, 150.0);
    EXPECT_TRUE(PumpUntil([&] { return page.pasteMenu().get_visible(); }));
    page.pasteMenu().popdown();

    bool done = false;
    page.OnMenuCommand(MenuCommand::kPasteEmail, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(testing::PageFields(page).at("rss"), "ann@example.org");

    done = false;
    page.OnMenuCommand(MenuCommand::kPasteFeedTags, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(testing::PageFields(page).at("rss"), " news , tech,, rss ");
}

TEST_F(SubmissionTest, TheMenuKeyAndShiftF10OpenThePasteMenuAndTheFocusComesBack) {
    SubmissionView& page = StartRun({1});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    RunScript(page, "document.querySelector('[name=rss]').focus(); return 'ok';");
    Gtk::Widget& view = dynamic_cast<WebKitBrowser&>(*page.browser()).widget();
    for (const auto& [key, state] : {std::pair{GDK_KEY_Menu, Gdk::ModifierType{}},
                                     std::pair{GDK_KEY_F10, Gdk::ModifierType::SHIFT_MASK}}) {
        // Not while the focus is outside the page.
        page.nextDirectory().grab_focus();
        EXPECT_FALSE(testing::PressKey(page, key, state));
        view.grab_focus();
        ASSERT_TRUE(testing::PressKey(page, key, state));
        EXPECT_TRUE(PumpUntil([&] { return page.pasteMenu().get_visible(); }));
        page.pasteMenu().popdown();
        // The keyboard is back in the page, on the field it had.
        EXPECT_TRUE(PumpUntil([&] { return window_->get_focus() == &view; }));
    }
    // F10 alone is not the menu's: it goes on to the page.
    EXPECT_FALSE(testing::PressKey(page, GDK_KEY_F10));
    bool done = false;
    page.OnMenuCommand(MenuCommand::kPasteFeedTitle, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(testing::PageFields(page).at("rss"), "Ann's Feed");
}

TEST_F(SubmissionTest, ClearAllEmptiesTextFieldsOnly) {
    SubmissionView& page = StartRun({0});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    bool done = false;
    page.OnMenuCommand(MenuCommand::kClearAll, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    const auto fields = testing::PageFields(page);
    for (const char* name : {"rss", "mail", "who", "title", "about", "kw1"}) {
        EXPECT_EQ(fields.at(name), "") << name;
    }
    EXPECT_EQ(fields.at("rss2"), "secret");
    EXPECT_EQ(fields.at("mail2"), "kept");

    // "Auto Fill" from the menu fills the emptied form again.
    done = false;
    page.OnMenuCommand(MenuCommand::kAutoFill, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(testing::PageFields(page).at("who"), "Ann Author");
}

TEST_F(SubmissionTest, EachSubmittedTickIsInTheProfileFileAtOnce) {
    SubmissionView& page = StartRun({0});
    const auto savedMarks = [&] {
        const auto saved = LoadFeedProfiles(data_ / "FeedInfo.dat");
        EXPECT_TRUE(saved);
        return saved ? saved->store.profiles.at(0).submittedDirs : std::vector<std::string>{};
    };
    page.submitted().set_active(true);
    EXPECT_EQ(savedMarks(), std::vector<std::string>{"Gamma"});
    page.submitted().set_active(false);
    EXPECT_EQ(savedMarks(), std::vector<std::string>{});
    page.submitted().set_active(true);
    EXPECT_EQ(savedMarks(), std::vector<std::string>{"Gamma"});
}

TEST_F(SubmissionTest, TheBrowserFolderAndWhatItHeldAreTheOwnersOnly) {
    // As an older version left it: readable by everyone.
    const auto browser = data_ / "browser";
    std::filesystem::create_directory(browser);
    testing::WriteFile(browser / "cookies.sqlite", "");
    ::chmod(browser.c_str(), 0755);
    ::chmod((browser / "cookies.sqlite").c_str(), 0644);
    SubmissionView& page = StartRun({0});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    struct stat info {};
    ASSERT_EQ(::stat(browser.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((browser / "cookies.sqlite").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(SubmissionTest, TheAutomaticFillFollowsAScriptOnlyWithinTheSite) {
    SubmissionView& page = StartRun({0});
    ASSERT_TRUE(WaitForAddress(page, 1, server_.Url("/form.html")));
    EXPECT_EQ(testing::PageFields(page).at("mail"), "ann@example.org");
    EXPECT_EQ(page.statusPanes()[2].get_text(), "127.0.0.1");
    // A page's script that moves on within the site is followed; one that moves to another site
    // is not, and the status bar says where the page is.
    RunScript(page, "location = '/second.html'; return 'ok';");
    ASSERT_TRUE(WaitForAddress(page, 2, server_.Url("/second.html")));
    EXPECT_EQ(testing::PageFields(page).at("rss"), "http://feed.example/rss");
    RunScript(page, "location = location.href.replace('127.0.0.1', 'localhost'); return 'ok';");
    ASSERT_TRUE(
        WaitForOtherSite(page, 3, otherSite_ + "/second.html", otherSite_ + "/second.html"));
    EXPECT_EQ(testing::PageFields(page).at("rss"), "");
    EXPECT_EQ(std::string(page.statusPanes()[2].get_text()),
              "localhost" + std::string(kOtherSiteNote));
}

// Adds a second text area named "about" after the page's form, as a page's script would once it
// has loaded, and answers its value as it is a second later (read in the page's own world, so that
// no snapshot of the test's comes between the late pass's snapshot and its writes).
constexpr const char* kAddLateField = R"(
const late = document.createElement('textarea');
late.name = 'about';
document.body.append(late);
await new Promise(resolve => setTimeout(resolve, 1000));
return late.value;)";

void OnValueAnswered(GObject* view, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                            result, &error);
    auto* answer = static_cast<std::optional<std::string>*>(data);
    if (value) {
        std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
        *answer = std::string(text.get());
        g_object_unref(value);
    } else {
        *answer = std::string("error");
    }
    if (error) {
        g_error_free(error);
    }
}

TEST_F(SubmissionTest, AFieldThePageAddsLaterIsFilledOnlyOnTheDirectorysSite) {
    const auto addLateField = [](SubmissionView& page) {
        std::optional<std::string> answer;
        webkit_web_view_call_async_javascript_function(WebView(page), kAddLateField, -1, nullptr,
                                                       nullptr, nullptr, nullptr, &OnValueAnswered,
                                                       &answer);
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }));
        return answer.value_or("");
    };
    SubmissionView& gamma = StartRun({0, 3});
    ASSERT_TRUE(WaitForDocuments(gamma, 1));
    EXPECT_EQ(addLateField(gamma), "About the feed");

    // Hop's address leads to another site: the late pass leaves the field as the first pass
    // leaves the form.
    g_signal_emit_by_name(gamma.nextDirectory().gobj(), "clicked");
    ASSERT_TRUE(WaitForOtherSite(gamma, 2, otherSite_ + "/form.html", server_.Url("/hop")));
    EXPECT_EQ(addLateField(gamma), "");
}

TEST_F(SubmissionTest, TheAutomaticFillLeavesAFormOnTheSiteARedirectLedTo) {
    SubmissionView& page = StartRun({3});
    ASSERT_EQ(page.directories().get_active_text(), "Hop");
    ASSERT_TRUE(WaitForOtherSite(page, 1, otherSite_ + "/form.html", server_.Url("/hop")));
    const auto fields = testing::PageFields(page);
    EXPECT_EQ(fields.at("rss"), "Enter your feed URL");
    EXPECT_EQ(fields.at("mail"), "");
    EXPECT_EQ(fields.at("title"), "");
    EXPECT_EQ(fields.at("tracked"), "");
    EXPECT_EQ(std::string(page.statusPanes()[2].get_text()),
              "localhost" + std::string(kOtherSiteNote));
    // The user's own "Auto Fill" from the paste menu fills the page shown, wherever it is.
    bool done = false;
    page.OnMenuCommand(MenuCommand::kAutoFill, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(testing::PageFields(page).at("mail"), "ann@example.org");
    EXPECT_EQ(testing::PageFields(page).at("tracked"), "seen:http://feed.example/rss");
}

TEST_F(SubmissionTest, TheMenusAutoFillWorksOnAPageOfNoSiteThatIsNotASecureContext) {
    // Loopback pages count as secure; most directory sites are plain http and do not. A data:
    // page is not either, as its script shows, and it is on no site: the automatic pass leaves
    // it, the menu's "Auto Fill" fills it.
    SubmissionView& page = StartRun({0});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    const std::string dataPage =
        "data:text/html,<input name='rss'><input name='secure'><script>"
        "document.querySelector('[name=secure]').value = String(isSecureContext)</script>";
    page.browser()->Navigate(dataPage);
    ASSERT_TRUE(WaitForAddress(page, 2, dataPage));
    EXPECT_EQ(testing::PageFields(page),
              (std::map<std::string, std::string>{{"rss", ""}, {"secure", "false"}}));
    EXPECT_EQ(std::string(page.statusPanes()[2].get_text()), "data:" + std::string(kOtherSiteNote));
    bool done = false;
    page.OnMenuCommand(MenuCommand::kAutoFill, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(testing::PageFields(page).at("rss"), "http://feed.example/rss");
}

TEST_F(SubmissionTest, DownloadsArePreventedAndSaidSo) {
    // The user's files of the names the page offers, in the download folder and in the home
    // folder, where WebKit would save downloads.
    const std::filesystem::path home = std::getenv("HOME");
    const std::filesystem::path downloads = home / "Downloads";
    std::filesystem::create_directories(downloads);
    std::filesystem::create_directories(home / ".config");
    testing::WriteFile(home / ".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    const std::string mine = "the user's own file\n";
    for (const std::filesystem::path& folder : {home, downloads}) {
        for (const char* name : {"report.txt", "data.bin"}) {
            testing::WriteFile(folder / name, mine);
        }
    }
    const auto homeBefore = FilesIn(home);
    const auto downloadsBefore = FilesIn(downloads);

    server_.Serve("/files/report.txt",
                  HttpResponse(200, "the page's report\n", {"Content-Type: text/plain"}));
    server_.Serve("/attachment",
                  HttpResponse(200, "the page's attachment\n",
                               {"Content-Type: text/plain",
                                "Content-Disposition: attachment; filename=\"report.txt\""}));
    server_.Serve("/files/data.bin", HttpResponse(200, std::string(100000, '\x7f'),
                                                  {"Content-Type: application/octet-stream"}));

    // Alpha, then the directory whose page offers the files.
    SubmissionView& page = StartRun({1, 4});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    g_signal_emit_by_name(page.nextDirectory().gobj(), "clicked");
    ASSERT_TRUE(WaitForAddress(page, 2, server_.Url("/downloads.html")));
    EXPECT_EQ(std::string(page.statusPanes()[3].get_text()), kTipsText);
    // A link with a download attribute, a response that asks to be saved, and a file the browser
    // cannot show.
    const char* starts[] = {
        "document.getElementById('save').click(); return 'ok';",
        "location = '/attachment'; return 'ok';",
        "location = '/files/data.bin'; return 'ok';",
    };
    int expected = 0;
    for (const char* start : starts) {
        RunScript(page, start);
        ++expected;
        EXPECT_TRUE(PumpUntil([&] { return page.refusedDownloads() >= expected; })) << start;
    }
    EXPECT_EQ(std::string(page.statusPanes()[3].get_text()), kDownloadRefusedText);
    // Time for a write that would follow; then the user's files are as they were.
    testing::Pump(std::chrono::milliseconds(500));
    for (const std::filesystem::path& folder : {home, downloads}) {
        for (const char* name : {"report.txt", "data.bin"}) {
            EXPECT_EQ(ReadFile(folder / name), mine) << folder / name;
        }
    }
    EXPECT_EQ(FilesIn(home), homeBefore);
    EXPECT_EQ(FilesIn(downloads), downloadsBefore);
    EXPECT_TRUE(server_.WaitForRequests(4));
    EXPECT_EQ(server_.Requests().back().Target(), "/files/data.bin");

    // Another directory shows the tips again.
    page.directories().set_active(0);
    EXPECT_EQ(std::string(page.statusPanes()[3].get_text()), kTipsText);
}

}  // namespace
}  // namespace feedcaster
