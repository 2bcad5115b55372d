// The submission page with a real WebKit web view, on forms served on loopback, driven through
// its widgets' signals. Needs a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <sys/stat.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "store/FeedProfileStore.h"
#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/submission/NavigationPolicy.h"
#include "ui/support/WindowDriver.h"

namespace feedcaster {
namespace {

using testing::EmitClick;
using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::MessageText;
using testing::OpenMessageDialog;
using testing::PumpUntil;
using testing::TempDir;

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

// One directory record whose tag names match kFormPage's fields: rss, mail, who, title and about.
// keywordtag kw with keywordnum 3 addresses kw1 to kw3. The pr value is what the page shows as
// "PR:n".
std::string Item(const std::string& name, const std::string& url, int rank) {
    return "<item><dirname>" + name + "</dirname><submiturl>" + url +
           "</submiturl><description>About " + name + "</description><pr>" + std::to_string(rank) +
           "</pr><feedtag>rss</feedtag><emailtag>mail</emailtag><authortag>who</authortag>"
           "<titletag>title</titletag><desctag>about</desctag><keywordtag>kw</keywordtag>"
           "<keywordnum>3</keywordnum><adddate>20260101</adddate></item>\r\n";
}

class SubmissionTest : public ::testing::Test {
protected:
    // GTK is initialised once for the whole suite, not once per test.
    static void SetUpTestSuite() { testing::InitGtkOnce(); }

    void SetUp() override {
        // Each test gets its own server and data folder, because the fixture is rebuilt for every
        // test.
        server_.Serve("/form.html", HttpResponse(200, kFormPage, {"Content-Type: text/html"}));
        server_.Serve("/second.html",
                      HttpResponse(200, "<html><body><input name='rss'></body></html>",
                                   {"Content-Type: text/html"}));
        // Database order is Gamma, Alpha, Scripted, so positions 0, 1 and 2 in StartRun refer to
        // these three records. Scripted's javascript: address is the one the refusal test expects
        // to be blocked.
        const std::string database =
            "<directory>\r\n" + Item("Gamma", server_.Url("/form.html"), 6) +
            Item("Alpha", server_.Url("/second.html"), 4) +
            Item("Scripted", "javascript:alert(1)", 2) + "</directory>\r\n";
        testing::WriteFile(data_ / "dfs.dat", ScrambleBuffer(database, kDatabaseSeed));
        testing::WriteFile(data_ / "Setting.ini", "[RSS]\nDirDate=20261101\n");
        // A single saved profile whose fields are separated by \x03 and ended by a newline. The
        // keyword field " news , tech,, rss " is expected to fill kw1 to kw3 with news, tech and
        // rss, and to be pasted unchanged by the feed-tags command.
        testing::WriteFile(data_ / "FeedInfo.dat",
                           std::string("http://feed.example/rss\x03") + "Ann Author\x03" +
                               "ann@example.org\x03" + "Ann's Feed\x03" +
                               "http://ann.example/\x03" + "About the feed\x03" +
                               " news , tech,, rss \x03\n");
    }

    void TearDown() override {
        // EndProgram runs before the window is destroyed. Tests that already ended and reset the
        // window leave window_ empty, so it is not ended twice.
        if (window_) {
            window_->EndProgram();
            window_.reset();
        }
        // Answers any message dialog still open, pumping after each response so it closes before
        // OpenMessageDialog is asked again.
        while (Gtk::MessageDialog* dialog = OpenMessageDialog()) {
            dialog->response(Gtk::ResponseType::OK);
            testing::Pump();
        }
    }

    // Starts the window and walks to the submission page with `checked` directories checked.
    SubmissionView& StartRun(const std::vector<size_t>& checked) {
        window_ = testing::StartMainWindow(data_.path(), server_.hostAndPort());
        FeedInfoView& feedPage = window_->feedInfoPage();
        // The saved feed, picked from the list.
        feedPage.feedUrl().set_active(0);
        // The click signal is emitted directly, so no real pointer input or window focus is
        // needed.
        g_signal_emit_by_name(feedPage.nextButton().gobj(), "clicked");
        DirectoryView& directories = window_->directoryPage();
        for (size_t position : checked) {
            // Pages are checked in the order given, but the run follows database order, as the
            // walk test shows.
            directories.OnCheckClicked(position, false);
        }
        g_signal_emit_by_name(directories.submitButton().gobj(), "clicked");
        return window_->submissionPage();
    }

    // Waits until the page has loaded `count` documents and the last one has been filled.
    bool WaitForDocuments(SubmissionView& page, int count) {
        return PumpUntil([&] {
            // Loading alone is not enough: status pane 1 reads "Complete" only after the fill, so
            // Fields never sees a half-filled form.
            return page.completedDocuments() >= count &&
                   page.statusPanes()[1].get_text() == "Complete";
        });
    }

    // The top-level document's fields by name, as they are now.
    std::map<std::string, std::string> Fields(SubmissionView& page) {
        std::optional<DocumentSnapshot> taken;
        bool answered = false;
        // TakeSnapshot answers asynchronously, so the callback only records the result, and the
        // main loop is pumped until it has run.
        page.browser()->TakeSnapshot([&](std::optional<DocumentSnapshot> snapshot) {
            taken = std::move(snapshot);
            answered = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return answered; }));
        std::map<std::string, std::string> fields;
        // With no snapshot the map stays empty, so a caller's at() throws and the test fails
        // there.
        if (taken) {
            for (const FormElement& element : taken->elements) {
                fields[element.name] = element.value;
            }
        }
        return fields;
    }

    void RunScript(SubmissionView& page, const char* body) {
        bool done = false;
        // The script's result is ignored; the caller only waits until it has finished.
        page.browser()->CallScript(body, nullptr, [&](std::optional<std::string>) { done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    }

    // Members are destroyed in reverse order, so any window left over goes first, then the server,
    // then the data folder it used.
    TempDir data_;
    LoopbackHttpServer server_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(SubmissionTest, FillsTheFormWhenItsPageHasLoaded) {
    SubmissionView& page = StartRun({0});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    const auto fields = Fields(page);
    EXPECT_EQ(fields.at("rss"), "http://feed.example/rss");
    EXPECT_EQ(fields.at("mail"), "ann@example.org");
    // "who" already held typed text and keeps it. The hidden and password fields keep their values
    // even though their names begin with hinted names.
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
    // The last request is still the form page, so the srcdoc frame and the fill fetched nothing
    // after it.
    EXPECT_EQ(server_.Requests().back().requestLine, "GET /form.html HTTP/1.1");
}

TEST_F(SubmissionTest, WalksTheCheckedDirectoriesWithTheirStatusTexts) {
    // Checked in the order Alpha, Gamma: the list shows database order, so the run is Gamma,
    // Alpha.
    SubmissionView& page = StartRun({1, 0});
    EXPECT_EQ(window_->visiblePage(), Page::kSubmission);
    ASSERT_EQ(page.directories().get_model()->children().size(), 2u);
    EXPECT_EQ(page.directories().get_active_text(), "Gamma");
    // Pane 0 shows the position in the run, centred; pane 1 shows progress; pane 2 shows the tips
    // text.
    EXPECT_EQ(page.statusPanes()[0].get_text(), "1/2");
    EXPECT_EQ(page.statusPanes()[0].get_xalign(), 0.5f);
    EXPECT_EQ(page.statusPanes()[1].get_text(), "Connecting Gamma ...");
    EXPECT_EQ(std::string(page.statusPanes()[2].get_text()), kTipsText);
    EXPECT_EQ(page.rankLabel().get_text(), "PR:6");
    EXPECT_EQ(page.description().get_text(), "About Gamma");
    ASSERT_TRUE(WaitForDocuments(page, 1));
    EXPECT_EQ(page.statusPanes()[1].get_text(), "Complete");

    // The next button moves to Alpha at once, and completedDocuments keeps counting across
    // directories, which is why the wait asks for 2.
    g_signal_emit_by_name(page.nextDirectory().gobj(), "clicked");
    EXPECT_EQ(page.directories().get_active_text(), "Alpha");
    EXPECT_EQ(page.statusPanes()[0].get_text(), "2/2");
    ASSERT_TRUE(WaitForDocuments(page, 2));
    EXPECT_EQ(Fields(page).at("rss"), "http://feed.example/rss");

    g_signal_emit_by_name(page.nextDirectory().gobj(), "clicked");
    // Stepping past the last directory opens the "finished" message, and the page changes only
    // after OK is pressed.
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
    // Toggling on, off and on must leave a single "Gamma" entry, not a duplicate or an empty list.
    page.submitted().set_active(true);
    page.submitted().set_active(false);
    page.submitted().set_active(true);
    const FeedProfile* profile = window_->state().profileStore.FindByUrl("http://feed.example/rss");
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->submittedDirs, std::vector<std::string>{"Gamma"});
    // The same tick also marks the record in the in-memory directory database.
    EXPECT_TRUE(window_->state().directoryDb.records[0].isSubmitted);

    // The directory page shows the mark when it comes back.
    window_->ShowPage(Page::kDirectories);
    EXPECT_EQ(window_->directoryPage().model().RowAt(0).submitted, true);
    // The count row's third label reads "Submitted" and the count, separated by a tab.
    EXPECT_EQ(window_->directoryPage().counts()[2].get_text(), "Submitted\t1");

    // The file is reloaded after EndProgram, and the window is reset so TearDown does not end it
    // again.
    window_->EndProgram();
    const auto saved = LoadFeedProfiles(data_ / "FeedInfo.dat");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->store.profiles.at(0).submittedDirs, std::vector<std::string>{"Gamma"});
    window_.reset();
}

TEST_F(SubmissionTest, AScriptAddressIsRefusedAndSaidSo) {
    SubmissionView& page = StartRun({2});
    EXPECT_EQ(page.directories().get_active_text(), "Scripted");
    // A javascript: address is never loaded. The status says so at once, and after 300 ms the view
    // still has no URI and no completed document.
    EXPECT_EQ(std::string(page.statusPanes()[1].get_text()), RefusedAddressText("Scripted"));
    testing::Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(page.completedDocuments(), 0);
    EXPECT_EQ(webkit_web_view_get_uri(page.browser()->view()), nullptr);
}

TEST_F(SubmissionTest, ThePasteMenuWritesIntoTheFieldThatHadTheFocus) {
    // Alpha's page has a single rss input, which the script fills by hand and focuses before the
    // menu is used.
    SubmissionView& page = StartRun({1});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    RunScript(page,
              "document.querySelector('[name=rss]').value = 'typed by hand';"
              "document.querySelector('[name=rss]').focus(); return 'ok';");

    // A right click elsewhere in the page opens the menu; the press never reaches the page.
    auto gesture = page.rightClick();
    ASSERT_TRUE(gesture);
    // Emitting the gesture's signals at a point in the page must open the paste menu. It is closed
    // again before the commands run.
    g_signal_emit_by_name(gesture->gobj(), "pressed", 1, 200.0, 150.0);
    g_signal_emit_by_name(gesture->gobj(), "released", 1, 200.0, 150.0);
    EXPECT_TRUE(PumpUntil([&] { return page.pasteMenu().get_visible(); }));
    page.pasteMenu().popdown();

    bool done = false;
    // Paste commands replace the value of the field that had the focus; the feed-tags paste writes
    // the saved tag text as is, without splitting.
    page.OnMenuCommand(MenuCommand::kPasteEmail, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(Fields(page).at("rss"), "ann@example.org");

    done = false;
    page.OnMenuCommand(MenuCommand::kPasteFeedTags, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(Fields(page).at("rss"), " news , tech,, rss ");
}

TEST_F(SubmissionTest, ClearAllEmptiesTextFieldsOnly) {
    SubmissionView& page = StartRun({0});
    ASSERT_TRUE(WaitForDocuments(page, 1));
    bool done = false;
    page.OnMenuCommand(MenuCommand::kClearAll, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    const auto fields = Fields(page);
    // Text inputs and the textarea are emptied, including the "who" field that started with typed
    // text.
    for (const char* name : {"rss", "mail", "who", "title", "about", "kw1"}) {
        EXPECT_EQ(fields.at(name), "") << name;
    }
    EXPECT_EQ(fields.at("rss2"), "secret");
    EXPECT_EQ(fields.at("mail2"), "kept");

    // "Auto Fill" from the menu fills the emptied form again.
    done = false;
    page.OnMenuCommand(MenuCommand::kAutoFill, [&] { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    // "who" was emptied by Clear All, so Auto Fill now writes the saved author into it.
    EXPECT_EQ(Fields(page).at("who"), "Ann Author");
}

TEST_F(SubmissionTest, EachSubmittedTickIsInTheProfileFileAtOnce) {
    SubmissionView& page = StartRun({0});
    // Reads FeedInfo.dat from disk each time, so every check sees what was written by the
    // preceding tick alone.
    const auto savedMarks = [&] {
        const auto saved = LoadFeedProfiles(data_ / "FeedInfo.dat");
        EXPECT_TRUE(saved);
        return saved ? saved->store.profiles.at(0).submittedDirs : std::vector<std::string>{};
    };
    page.submitted().set_active(true);
    EXPECT_EQ(savedMarks(), std::vector<std::string>{"Gamma"});
    // Unticking removes the mark from the file at once, without waiting for EndProgram.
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
    // The 07777 mask also catches set-id and sticky bits, so the folder must be exactly 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((browser / "cookies.sqlite").c_str(), &info), 0);
    // For the file only group and other bits are checked; any owner mode passes.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

}  // namespace
}  // namespace feedcaster
