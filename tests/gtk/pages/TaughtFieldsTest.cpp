// Fields the user teaches on the submission page, with a real WebKit web view on a form served on
// loopback, across a restart of the window and an update of the directory list. Needs a display
// (ctest runs it under xvfb-run).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <webkit/webkit.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gtk/browser/WebKitBrowser.h"
#include "gtk/support/WindowDriver.h"
#include "gtk/window/MainWindow.h"
#include "net/DirListUpdate.h"
#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::MessageText;
using testing::OpenMessageDialog;
using testing::PumpUntil;
using testing::ReadFile;
using testing::TempDir;

// A form whose e-mail field the list names wrongly ("email"), with a tags box known only by its
// id and a check box.
constexpr const char* kFormPage = R"(<!DOCTYPE html>
<html><body><form>
<input type="text" name="rss" value="Enter your feed URL">
<input type="email" name="contact_email">
<input type="text" id="tagbox">
<input type="checkbox" name="agree">
<textarea name="about"></textarea>
</form></body></html>)";

// A list item whose hints are those of an older form: "email" and numbered tags "kw1".."kw3".
std::string Item(const std::string& name, const std::string& url, int addDate) {
    return "<item><dirname>" + name + "</dirname><submiturl>" + url +
           "</submiturl><description>About " + name +
           "</description><pr>5</pr><feedtag>rss</feedtag><emailtag>email</emailtag>"
           "<desctag>about</desctag><keywordtag>kw</keywordtag><keywordnum>3</keywordnum>"
           "<adddate>" +
           std::to_string(addDate) + "</adddate></item>\r\n";
}

std::string ListFile(const std::vector<std::string>& items) {
    std::string text = "<directory>\r\n";
    for (const std::string& item : items) {
        text += item;
    }
    return ScrambleBuffer(text + "</directory>\r\n", kDatabaseSeed);
}

void OnScriptFinished(GObject* view, GAsyncResult* result, gpointer done) {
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

// The "taught" tags shown in `widget` and below it: the texts of their rows' name labels.
std::vector<std::string> ShownTaughtMarks(Gtk::Widget& widget) {
    std::vector<std::string> names;
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
        auto* label = dynamic_cast<Gtk::Label*>(child);
        if (label && label->has_css_class("taught-marker") && label->get_mapped()) {
            EXPECT_EQ(label->get_tooltip_text(), "Fields taught for this site");
            if (auto* name = dynamic_cast<Gtk::Label*>(label->get_prev_sibling())) {
                names.push_back(name->get_text());
            }
        }
        const std::vector<std::string> below = ShownTaughtMarks(*child);
        names.insert(names.end(), below.begin(), below.end());
    }
    return names;
}

std::string LabelOf(const Glib::RefPtr<Gio::MenuModel>& menu, int item) {
    const Glib::VariantBase label =
        menu->get_item_attribute(item, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
    return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get();
}

class TaughtFieldsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing::InitGtkOnce(); }

    void SetUp() override {
        server_.Serve("/form.html", HttpResponse(200, kFormPage, {"Content-Type: text/html"}));
        testing::WriteFile(data_ / "dfs.dat",
                           ListFile({Item("Gamma", server_.Url("/form.html"), 20260101),
                                     Item("Alpha", server_.Url("/other.html"), 20251201)}));
        testing::WriteFile(data_ / "Setting.ini", "[RSS]\nDirDate=20261101\n");
        testing::WriteFile(data_ / "FeedInfo.dat",
                           std::string("http://feed.example/rss\x03") + "Ann Author\x03" +
                               "ann@example.org\x03" + "Ann's Feed\x03" +
                               "http://ann.example/\x03" + "About the feed\x03" +
                               " news , tech,, rss \x03\n");
    }

    void TearDown() override { EndWindow(); }

    void EndWindow() {
        if (window_) {
            window_->EndProgram();
            window_.reset();
        }
        while (Gtk::MessageDialog* dialog = OpenMessageDialog()) {
            dialog->response(Gtk::ResponseType::OK);
            testing::Pump();
        }
    }

    // Starts the window on the data folder and walks to the submission page with the directory
    // at `position` of the list checked.
    SubmissionView& StartRun(size_t position) {
        window_ = testing::StartMainWindow(data_.path(), server_.hostAndPort());
        return testing::WalkToSubmission(*window_, {position});
    }

    // Runs `body` in the page's own script world, as the user's clicks would.
    void RunScript(SubmissionView& page, const std::string& body) {
        bool done = false;
        webkit_web_view_call_async_javascript_function(
            dynamic_cast<WebKitBrowser&>(*page.browser()).view(), body.c_str(), -1, nullptr,
            nullptr, nullptr, nullptr, &OnScriptFinished, &done);
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }

    // The user clicks into the field `selector` (or, with an empty one, out of every field) and
    // chooses `command` from the paste menu.
    void Choose(SubmissionView& page, const std::string& selector, MenuCommand command) {
        RunScript(page, selector.empty()
                            ? "document.activeElement.blur(); return 1;"
                            : "document.querySelector('" + selector + "').focus(); return 1;");
        bool done = false;
        page.OnMenuCommand(command, [&] { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }

    // The text of the message box on screen, answered; empty when there is none.
    std::string AnswerMessage() {
        Gtk::MessageDialog* dialog = OpenMessageDialog();
        if (!dialog) {
            return "";
        }
        const std::string text = MessageText(*dialog);
        dialog->response(Gtk::ResponseType::OK);
        testing::Pump();
        return text;
    }

    TempDir data_;
    LoopbackHttpServer server_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(TaughtFieldsTest, ATaughtFieldIsFilledAfterARestartAndAListUpdate) {
    SubmissionView* page = &StartRun(0);
    ASSERT_TRUE(testing::WaitForDocuments(*page, 1));
    // The list's stale hints find the feed's field only.
    EXPECT_EQ(testing::PageFields(*page),
              (std::map<std::string, std::string>{{"rss", "http://feed.example/rss"},
                                                  {"contact_email", ""},
                                                  {"tagbox", ""},
                                                  {"agree", "on"},
                                                  {"about", "About the feed"}}));

    Choose(*page, "[name=contact_email]", MenuCommand::kRememberEmail);
    EXPECT_EQ(page->statusPanes()[3].get_text(),
              "Remembered: \"contact_email\" is the E-mail field of Gamma.");
    EXPECT_EQ(AnswerMessage(), "");
    Choose(*page, "#tagbox", MenuCommand::kRememberTags);
    // What cannot be taught is said, and nothing is written.
    Choose(*page, "[name=agree]", MenuCommand::kRememberAuthor);
    EXPECT_NE(AnswerMessage().find("cannot hold text"), std::string::npos);
    Choose(*page, "", MenuCommand::kRememberFeedTitle);
    EXPECT_NE(AnswerMessage().find("No field of the form has the focus"), std::string::npos);
    const auto hintsFile = data_ / "hints.ini";
    EXPECT_EQ(ReadFile(hintsFile), "[Gamma]\nEmail=contact_email\nTags=tagbox\n");
    struct stat info {};
    ASSERT_EQ(::stat(hintsFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The menu's "Auto Fill" uses them at once; the single tags field takes the tags as stored.
    Choose(*page, "[name=rss]", MenuCommand::kAutoFill);
    EXPECT_EQ(testing::PageFields(*page).at("contact_email"), "ann@example.org");
    EXPECT_EQ(testing::PageFields(*page).at("tagbox"), " news , tech,, rss ");
    EndWindow();

    // The list update replaces dfs.dat with a newer list: another directory comes first now.
    server_.Serve(
        "/dfs.dat",
        HttpResponse(200, ListFile({Item("Delta", server_.Url("/other.html"), 20270101),
                                    Item("Gamma", server_.Url("/form.html"), 20260101),
                                    Item("Alpha", server_.Url("/other.html"), 20251201)})));
    ASSERT_EQ(RunDirListUpdate(data_.path(), server_.hostAndPort(), 20261101, ""),
              DirListUpdateOutcome::kInstalled);
    EXPECT_EQ(ReadFile(hintsFile), "[Gamma]\nEmail=contact_email\nTags=tagbox\n");

    // A new start loads what was taught; the directory page marks Gamma, and the automatic fill
    // of its form fills the taught fields.
    page = &StartRun(1);
    const DirectoryListModel& rows = window_->directoryPage().model();
    ASSERT_EQ(rows.RowAt(1).name, "Gamma");
    EXPECT_TRUE(rows.RowAt(1).taught);
    EXPECT_FALSE(rows.RowAt(0).taught);
    EXPECT_FALSE(rows.RowAt(2).taught);
    ASSERT_EQ(page->directories().get_active_text(), "Gamma");
    ASSERT_TRUE(testing::WaitForDocuments(*page, 1));
    auto fields = testing::PageFields(*page);
    EXPECT_EQ(fields.at("contact_email"), "ann@example.org");
    EXPECT_EQ(fields.at("tagbox"), " news , tech,, rss ");
    EXPECT_EQ(fields.at("rss"), "http://feed.example/rss");

    // Forgotten, the field is left to the list's hints again.
    Choose(*page, "[name=contact_email]", MenuCommand::kForgetField);
    EXPECT_EQ(ReadFile(hintsFile), "[Gamma]\nTags=tagbox\n");
    RunScript(*page, "document.querySelector('[name=contact_email]').value = ''; return 1;");
    Choose(*page, "[name=rss]", MenuCommand::kAutoFill);
    fields = testing::PageFields(*page);
    EXPECT_EQ(fields.at("contact_email"), "");
    EXPECT_EQ(fields.at("tagbox"), " news , tech,, rss ");

    // The directory page shows the mark on Gamma's row alone, which still has its tags field.
    window_->ShowPage(Page::kDirectories);
    ASSERT_TRUE(PumpUntil([&] { return !ShownTaughtMarks(window_->directoryPage()).empty(); }));
    EXPECT_EQ(ShownTaughtMarks(window_->directoryPage()), std::vector<std::string>{"Gamma"});
}

TEST_F(TaughtFieldsTest, ThePasteMenuOffersRememberThisFieldAs) {
    SubmissionView& page = StartRun(0);
    ASSERT_TRUE(testing::WaitForDocuments(page, 1));
    const Glib::RefPtr<Gio::MenuModel> menu = page.pasteMenu().get_menu_model();
    ASSERT_TRUE(menu);
    // The last section holds the submenu.
    const auto last = menu->get_item_link(menu->get_n_items() - 1, Gio::MenuModel::Link::SECTION);
    ASSERT_TRUE(last);
    ASSERT_EQ(last->get_n_items(), 1);
    EXPECT_EQ(LabelOf(last, 0), "Remember this field as");
    const auto submenu = last->get_item_link(0, Gio::MenuModel::Link::SUBMENU);
    ASSERT_TRUE(submenu);
    std::vector<std::string> labels;
    for (int i = 0; i < submenu->get_n_items(); ++i) {
        labels.push_back(LabelOf(submenu, i));
    }
    EXPECT_EQ(labels,
              (std::vector<std::string>{"Feed URL", "Website URL", "Feed title", "Description",
                                        "Author", "E-mail", "Tags", "Forget this field"}));
}

}  // namespace
}  // namespace feedcaster
