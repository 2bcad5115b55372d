// The directory page of a window that has no directories: what it says about the list's origin and
// the update server, and the two ways to a list, on a real window with the update run against a
// loopback server. Needs a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>
#include <gtkmm/messagedialog.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gtk/support/WindowDriver.h"
#include "gtk/window/ApplicationId.h"
#include "gtk/window/MainWindow.h"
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
using testing::TempDir;

// Builds the unscrambled text of a directory list, one item per name, with an adddate that falls
// by one per item: {"Demo One", "Demo Two"} gets 20261201 and then 20261200.
std::string ListText(const std::vector<std::string>& names) {
    std::string text = "<directory>\n";
    int date = 20261201;
    for (const auto& name : names) {
        text += "<item><dirname>" + name + "</dirname><submiturl>http://d.example/" + name +
                "</submiturl><adddate>" + std::to_string(date--) + "</adddate></item>\n";
    }
    return text + "</directory>\n";
}

class EmptyListViewTest : public ::testing::Test {
protected:
    // GTK is set up once for the whole suite, before any test makes a window.
    static void SetUpTestSuite() { testing::InitGtkOnce(); }

    void TearDown() override {
        // Each open message dialog is answered and the loop pumped until none is left, so a test
        // that fails midway leaves no dialog behind for the next test.
        while (Gtk::MessageDialog* dialog = OpenMessageDialog()) {
            dialog->response(Gtk::ResponseType::OK);
            testing::Pump();
        }
        if (window_) {
            window_->EndProgram();
            window_.reset();
        }
    }

    // A window on the data folder with the list update run against the loopback server, on its
    // directory page.
    DirectoryView& Start() {
        MainWindowOptions options;
        // Both paths are the temporary data folder, so every list the window reads or writes lies
        // inside it.
        options.paths = {data_.path(), data_.path()};
        // The list update goes to the loopback server, which answers only the targets a test has
        // registered with Serve.
        options.updateHost = server_.hostAndPort();
        options.startDirListUpdater = true;
        window_ = std::make_unique<MainWindow>(std::move(options));
        window_->present();
        // Waits until the window has been laid out, with a width above zero, before it switches to
        // the directory page.
        PumpUntil([&] { return window_->get_width() > 0; });
        window_->ShowPage(Page::kDirectories);
        testing::Pump();
        return window_->directoryPage();
    }

    size_t ShownRows() {
        // What the list view shows, through its selection model.
        auto model = window_->directoryPage().list().get_model();
        // A list view with no model yet counts as showing no rows.
        return model ? g_list_model_get_n_items(G_LIST_MODEL(model->gobj())) : 0;
    }

    TempDir data_;
    LoopbackHttpServer server_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(EmptyListViewTest, SaysTheServerDidNotAnswerThenTakesTheDemoList) {
    // A scrambled demo list is present, but the server serves nothing, so the update fails and the
    // pane offers the demo list.
    std::filesystem::create_directories(data_ / "demo");
    testing::WriteFile(data_ / "demo" / "dfs.dat",
                       ScrambleBuffer(ListText({"Demo One", "Demo Two"}), kDatabaseSeed));
    DirectoryView& page = Start();
    EmptyListPane& pane = page.emptyPane();
    EXPECT_TRUE(pane.get_visible());
    EXPECT_FALSE(page.list().get_parent()->get_visible());
    EXPECT_EQ(pane.title().get_text(), "No directories to show.");
    EXPECT_NE(pane.sourceText().get_text().find("None of them holds one"), std::string::npos);
    // The update runs asynchronously, so the test waits for the pane's update text to report the
    // failure.
    ASSERT_TRUE(PumpUntil(
        [&] { return pane.updateText().get_text().find("did not answer") != std::string::npos; }));
    EXPECT_EQ(server_.Requests().at(0).Target(), "/dfs.dat");
    EXPECT_TRUE(pane.openButton().get_sensitive());
    ASSERT_TRUE(pane.demoButton().get_sensitive());

    // The click signal is emitted directly, without a pointer event.
    g_signal_emit_by_name(pane.demoButton().gobj(), "clicked");
    testing::Pump();
    EXPECT_FALSE(pane.get_visible());
    EXPECT_TRUE(page.list().get_parent()->get_visible());
    EXPECT_EQ(ShownRows(), 2u);
    EXPECT_EQ(page.counts()[0].get_text(), "Total\t\t2");
    // Taking the demo list copies its file byte for byte into the data folder's dfs.dat.
    EXPECT_EQ(testing::ReadFile(data_ / "dfs.dat"), testing::ReadFile(data_ / "demo" / "dfs.dat"));
    EXPECT_EQ(OpenMessageDialog(), nullptr);
}

TEST_F(EmptyListViewTest, AListTheServerSendsIsShownWhenItArrives) {
    server_.Serve("/dfs.dat", HttpResponse(200, ScrambleBuffer(ListText({"Sent"}), kDatabaseSeed)));
    DirectoryView& page = Start();
    // The served list comes after the window is up, so the test waits for the row to appear.
    ASSERT_TRUE(PumpUntil([&] { return ShownRows() == 1; }));
    EXPECT_FALSE(page.emptyPane().get_visible());
    EXPECT_EQ(page.model().RowAt(0).name, "Sent");
}

TEST_F(EmptyListViewTest, AnOpenedListThatIsNoListIsToldAndAListIsTaken) {
    // notes.txt holds no items, so opening it must bring up a message and leave the empty pane in
    // place.
    testing::WriteFile(data_ / "notes.txt", "no directories");
    testing::WriteFile(data_ / "list.txt", ListText({"A", "B", "C"}));
    DirectoryView& page = Start();
    page.emptyPane().OpenList((data_ / "notes.txt").string());
    ASSERT_TRUE(PumpUntil([] { return OpenMessageDialog() != nullptr; }));
    EXPECT_NE(MessageText(*OpenMessageDialog()).find("notes.txt: holds no directories"),
              std::string::npos);
    OpenMessageDialog()->response(Gtk::ResponseType::OK);
    testing::Pump();
    EXPECT_TRUE(page.emptyPane().get_visible());

    // A plain, unscrambled list is accepted when it is opened.
    page.emptyPane().OpenList((data_ / "list.txt").string());
    testing::Pump();
    EXPECT_EQ(ShownRows(), 3u);
    // dfs.dat holds the opened text scrambled with kDatabaseSeed, and no dfs.new is left in the
    // folder.
    EXPECT_FALSE(std::filesystem::exists(data_ / "dfs.new"));
    EXPECT_EQ(UnscrambleBuffer(testing::ReadFile(data_ / "dfs.dat"), kDatabaseSeed),
              ListText({"A", "B", "C"}));
}

// An empty [Update] Host in Setting.ini: neither the list update nor the version query asks the
// server, and the page says why.
TEST_F(EmptyListViewTest, AnEmptyHostInTheSettingsSwitchesTheUpdateOff) {
    // An empty Host in [Update] switches off both the list update and the version query.
    testing::WriteFile(data_ / "Setting.ini", "[RSS]\nDirDate=5\n[Update]\nHost=\n");
    DirectoryView& page = Start();
    EXPECT_EQ(page.emptyPane().updateText().get_text(),
              "The list update is switched off: Setting.ini sets an empty Host in its [Update] "
              "group.");
    EmitClick(window_->versionButton());
    ASSERT_TRUE(PumpUntil([&] { return window_->versionDialog() != nullptr; }));
    EXPECT_EQ(window_->versionDialog()->latestLine().get_text(),
              "The update server is switched off in Setting.ini.");
    // Gives any late request 300 ms to reach the server before the count is checked.
    testing::Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(EmptyListViewTest, TheHostInTheSettingsOverridesTheProgramsServer) {
    // A second server, named by Setting.ini; server_ getting no request shows that the setting
    // wins over options.updateHost.
    LoopbackHttpServer own;
    own.Serve("/dfs.dat", HttpResponse(200, ScrambleBuffer(ListText({"Own"}), kDatabaseSeed)));
    testing::WriteFile(data_ / "Setting.ini", "[Update]\nHost=" + own.hostAndPort() + "\n");
    DirectoryView& page = Start();
    ASSERT_TRUE(PumpUntil([&] { return ShownRows() == 1; }));
    EXPECT_EQ(page.model().RowAt(0).name, "Own");
    EXPECT_EQ(server_.RequestCount(), 0u);
}

// The window carries the application ID as its icon name, and so does every window by default.
TEST_F(EmptyListViewTest, TheWindowsIconIsTheApplicationId) {
    // No list is needed here, only the started window.
    Start();
    EXPECT_EQ(window_->get_icon_name(), kApplicationId);
}

}  // namespace
}  // namespace feedcaster
