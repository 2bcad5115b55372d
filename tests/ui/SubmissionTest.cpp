// The submission page with a real WebKit web view, on forms served on loopback, driven through
// its widgets' signals. Needs a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "store/FeedProfileStore.h"
#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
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

std::string Item(const std::string& name, const std::string& url, int rank) {
    return "<item><dirname>" + name + "</dirname><submiturl>" + url +
           "</submiturl><description>About " + name + "</description><pr>" + std::to_string(rank) +
           "</pr><feedtag>rss</feedtag><emailtag>mail</emailtag><authortag>who</authortag>"
           "<titletag>title</titletag><desctag>about</desctag><keywordtag>kw</keywordtag>"
           "<keywordnum>3</keywordnum><adddate>20260101</adddate></item>\r\n";
}

class SubmissionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static const bool ready = [] {
            gtk_init();
            Gtk::init_gtkmm_internals();
            return true;
        }();
        (void)ready;
    }

    void SetUp() override {
        server_.Serve("/form.html", HttpResponse(200, kFormPage, {"Content-Type: text/html"}));
        server_.Serve("/second.html",
                      HttpResponse(200, "<html><body><input name='rss'></body></html>",
                                   {"Content-Type: text/html"}));
        const std::string database =
            "<directory>\r\n" + Item("Gamma", server_.Url("/form.html"), 6) +
            Item("Alpha", server_.Url("/second.html"), 4) +
            Item("Scripted", "javascript:alert(1)", 2) + "</directory>\r\n";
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
        MainWindowOptions options;
        options.paths = {data_.path(), data_.path()};
        options.openAddress = [](const std::string&) {};
        options.updateHost = server_.hostAndPort();
        options.startDirListUpdater = false;
        window_ = std::make_unique<MainWindow>(std::move(options));
        window_->present();
        EXPECT_TRUE(PumpUntil([&] { return window_->get_width() > 0; }));
        FeedInfoView& feedPage = window_->feedInfoPage();
        // The saved feed, picked from the list.
        feedPage.feedUrl().set_active(0);
        g_signal_emit_by_name(feedPage.nextButton().gobj(), "clicked");
        DirectoryView& directories = window_->directoryPage();
        for (size_t position : checked) {
            directories.OnCheckClicked(position, false);
        }
        g_signal_emit_by_name(directories.submitButton().gobj(), "clicked");
        return window_->submissionPage();
    }

    // Waits until the page has loaded `count` documents and the last one has been filled.
    bool WaitForDocuments(SubmissionView& page, int count) {
        return PumpUntil([&] {
            return page.completedDocuments() >= count &&
                   page.statusPanes()[1].get_text() == "Complete";
        });
    }

    // The top-level document's fields by name, as they are now.
    std::map<std::string, std::string> Fields(SubmissionView& page) {
        std::optional<DocumentSnapshot> taken;
        bool answered = false;
        page.browser()->TakeSnapshot([&](std::optional<DocumentSnapshot> snapshot) {
            taken = std::move(snapshot);
            answered = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return answered; }));
        std::map<std::string, std::string> fields;
        if (taken) {
            for (const FormElement& element : taken->elements) {
                fields[element.name] = element.value;
            }
        }
        return fields;
    }

    void RunScript(SubmissionView& page, const char* body) {
        bool done = false;
        page.browser()->CallScript(body, nullptr, [&](std::optional<std::string>) { done = true; });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
    }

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

}  // namespace
}  // namespace feedcaster
