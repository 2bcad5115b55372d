// The window driven in-process through its widgets' signals, on a temporary data directory, with
// feeds and the update server served on loopback. Needs a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/init.h>
#include <gtkmm/settings.h>
#include <algorithm>
#include <map>
#include "pages/theme/ThemeColors.h"

#include <memory>
#include <string>
#include <vector>

#include "gtk/support/WindowDriver.h"
#include "gtk/widgets/MessageBox.h"
#include "gtk/window/MainWindow.h"
#include "model/VendorAddresses.h"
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
using testing::PressKey;
using testing::PumpUntil;
using testing::TempDir;

// Five directories, newest first; the first two are newer than the stored date and show as new.
std::string DatabaseText() {
    // Each directory has a name, the rank that the rank threshold is compared with, and its added
    // date as a YYYYMMDD number, which is compared with the DirDate setting written in SetUp.
    struct Directory {
        const char* name;
        int rank;
        int date;
    };
    // The dates run newest first. Only 20261110 and 20261105 are later than DirDate 20261101, so
    // two directories count as new. The names mix upper and lower case so the name sort can be
    // told apart from a plain byte sort. The ranks are 3, 7, 5, 9 and 1, so each rank threshold
    // picks out a different number of rows.
    const Directory directories[] = {
        {"Echo Feeds", 3, 20261110}, {"alpha Index", 7, 20261105},  {"Delta List", 5, 20261001},
        {"bravo Hub", 9, 20260901},  {"Charlie Roll", 1, 20260801},
    };
    // Each item ends with CRLF, as does the enclosing tag, so the directory reader is fed
    // Windows-style line ends.
    std::string text = "<directory>\r\n";
    // The name appears twice, once as the dirname and once in the description. All items share one
    // submit address.
    for (const Directory& d : directories) {
        text += std::string("<item><dirname>") + d.name +
                "</dirname><submiturl>http://dir.example/add</submiturl><description>About " +
                d.name + "</description><pr>" + std::to_string(d.rank) + "</pr><adddate>" +
                std::to_string(d.date) + "</adddate></item>\r\n";
    }
    // The closing tag is appended after the loop, so the document is well formed even when the
    // array is empty.
    return text + "</directory>\r\n";
}

// Builds one line of the profile file. The seven fields are joined by the byte 0x03: feed URL,
// author, e-mail, title, site, description and tags. When `submitted` is not empty it is added
// after them with a trailing 0x04, and the line ends with a newline.
std::string ProfileLine(const std::string& url, const std::string& submitted = "") {
    // Every profile gets the same author, e-mail and title. That is why picking any saved URL
    // fills the title with "Title", and why the author stays "Ann" in the tests that pick one.
    return url + "\x03" + "Ann\x03" + "ann@example.org\x03" + "Title\x03" +
           "http://site.example/\x03" + "About\x03" + "tags\x03" +
           (submitted.empty() ? "" : submitted + "\x04") + "\n";
}

// The fixture gives each test a fresh temporary data directory and a loopback server. It also
// records every address the window hands to its browser opener, and owns the window so that
// TearDown can end it.
class WindowTest : public ::testing::Test {
protected:
    // GTK may be initialised only once per process, so it is done for the whole suite rather than
    // in each SetUp.
    static void SetUpTestSuite() { testing::InitGtkOnce(); }

    // SetUp writes the data files before any test calls Start, because the window reads them when
    // it is built. Tests that need other content overwrite or replace the files before Start.
    void SetUp() override {
        // The directory list is stored passed through ScrambleBuffer with kDatabaseSeed, so the
        // window must undo that before it can parse the text.
        testing::WriteFile(data_ / "dfs.dat", ScrambleBuffer(DatabaseText(), kDatabaseSeed));
        // This stored date is what makes exactly two of the five directories new.
        testing::WriteFile(data_ / "Setting.ini", "[RSS]\nDirDate=20261101\n");
        // Three saved profiles, in file order one, two, three. Only the second names a directory
        // it was submitted to, "bravo Hub", which gives the "Submitted 1" count on the directory
        // page.
        testing::WriteFile(data_ / "FeedInfo.dat",
                           ProfileLine("http://one.example/feed") +
                               ProfileLine("http://two.example/feed", "bravo Hub") +
                               ProfileLine("http://three.example/feed"));
        // The channel carries a title, description, link and category. The tests expect these in
        // the title, description, website and tags fields. The rss and channel tags are never
        // closed.
        server_.Serve("/feed.xml",
                      HttpResponse(200,
                                   "<rss version=\"2.0\"><channel><title>Alpha</title>"
                                   "<description>Beta</description><link>http://a.example/"
                                   "</link><category>news</category>"));
        // The version answer offers 2.1. VersionDialogWithoutAnAnswerShowsTheRunningVersion
        // replaces it with a 404 before Start.
        server_.Serve("/versioncheck.htm",
                      HttpResponse(200,
                                   "<Version>2.1</Version><DownloadURL>http://v.example/get"
                                   "</DownloadURL>"));
    }

    // The window is ended and destroyed before the dialog sweep, so any message box it raises
    // while ending is also answered by the loop below.
    void TearDown() override {
        // Tests that ended or closed the window themselves reset window_, so EndProgram is not
        // called a second time on a window that has already gone.
        if (window_) {
            window_->EndProgram();
            window_.reset();
        }
        // Message boxes left open by a failed test go too.
        while (Gtk::MessageDialog* dialog = OpenMessageDialog()) {
            dialog->response(Gtk::ResponseType::NO);
            testing::Pump();
        }
    }

    // The opener callback stands in for the browser. It records each address and reports success
    // according to browserOpens_, which a test sets before calling Start.
    MainWindow& Start() {
        // The window gets the temporary data directory and the loopback server's host and port.
        window_ = testing::StartMainWindow(data_.path(), server_.hostAndPort(),
                                           [this](const std::string& address) {
                                               opened_.push_back(address);
                                               return browserOpens_;
                                           });
        return *window_;
    }

    // Answers the message box on screen and gives back its text.
    std::string Answer(Gtk::ResponseType response) {
        // EXPECT rather than ASSERT, so that a missing dialog fails the test but the caller still
        // gets a value to compare.
        EXPECT_TRUE(PumpUntil([] { return OpenMessageDialog() != nullptr; }));
        Gtk::MessageDialog* dialog = OpenMessageDialog();
        // An empty string when no box ever appeared, so the caller's text comparison fails with a
        // readable diff instead of crashing.
        if (!dialog) {
            return "";
        }
        const std::string text = MessageText(*dialog);
        // The response is delivered first and the loop is pumped afterwards, so that the window's
        // handler has run by the time Answer returns.
        dialog->response(response);
        testing::Pump();
        return text;
    }

    // Fills the feed page as a user types.
    void Type(const std::string& url, const std::string& email) {
        // Only the URL entry and the e-mail field are set, just as typing would change them. No
        // fetch is started because the URL field is never left.
        FeedInfoView& page = window_->feedInfoPage();
        page.feedUrlEntry().set_text(url);
        page.emailAddress().set_text(email);
    }

    // The temporary directory passed to the window as its data path. It is created per test, so no
    // test sees another's files.
    TempDir data_;
    // Serves the feed and the version check on loopback. Requests() and RequestCount() let tests
    // inspect what the window asked for.
    LoopbackHttpServer server_;
    // Addresses in the order the window asked to open them. Every test starts with this list
    // empty.
    std::vector<std::string> opened_;
    // Whether the recorded addresses count as opened by a browser.
    bool browserOpens_ = true;
    // Empty until Start is called. Tests that build a MainWindow on the stack leave it empty, so
    // TearDown does not touch that window.
    std::unique_ptr<MainWindow> window_;
};

// A click on a push button.
void Press(Gtk::Button& button) {
    // The "clicked" signal is emitted directly on the GObject, so the handler runs without any
    // pointer event. This works even on a widget that is not yet mapped.
    g_signal_emit_by_name(button.gobj(), "clicked");
}

// The texts of a text combo box, read from column 0 of its model in row order. This is the order
// the drop-down list shows.
std::vector<std::string> ComboEntries(Gtk::ComboBoxText& combo) {
    std::vector<std::string> entries;
    // The rows are read from the model rather than from the widget, so the order holds even when
    // the drop-down list is never opened.
    for (const auto& row : combo.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        entries.push_back(text);
    }
    return entries;
}

// The saved profiles were written one, two, three and are expected in reverse, which is why the
// title says newest first.
TEST_F(WindowTest, StartsOnTheFeedPageWithTheSavedFeedsNewestFirst) {
    MainWindow& window = Start();
    EXPECT_EQ(window.get_title(), "Orvanta Feedcaster");
    EXPECT_EQ(window.visiblePage(), Page::kFeedInfo);
    EXPECT_TRUE(window.feedInfoPage().get_visible());
    EXPECT_FALSE(window.directoryPage().get_visible());
    EXPECT_FALSE(window.submissionPage().get_visible());
    EXPECT_EQ(ComboEntries(window.feedInfoPage().feedUrl()),
              (std::vector<std::string>{"http://three.example/feed", "http://two.example/feed",
                                        "http://one.example/feed"}));
    EXPECT_EQ(window.feedInfoPage().tips()[0].get_text(),
              "To submit your RSS feed to feed sites and blog directories, follow these steps:");
    // The smallest size the window can be dragged to.
    int minimum = 0, natural = 0, ignored = 0;
    // With a for-size of -1 the measure gives the minimum the layout needs without any constraint,
    // which sets the smallest size the window can take: 800 wide and 400 high.
    window.layout().measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, ignored, ignored);
    EXPECT_EQ(minimum, 800);
    window.layout().measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, ignored, ignored);
    EXPECT_EQ(minimum, 400);
    // No message at a clean start.
    EXPECT_EQ(OpenMessageDialog(), nullptr);
}

// Covers the pressed state, a release outside the button that must not count as a click, and real
// clicks on all three header controls.
TEST_F(WindowTest, HeaderButtonsShiftWhilePressedAndOpenTheVendorPages) {
    MainWindow& window = Start();
    auto gesture = window.helpButton().clickGesture();
    // Arguments are one press, at x 5 and y 5 in the button's own coordinates, which lies inside
    // it.
    g_signal_emit_by_name(gesture->gobj(), "pressed", 1, 5.0, 5.0);
    EXPECT_EQ(window.helpButton().PictureOffset(), 1);
    // Released outside: no click.
    g_signal_emit_by_name(gesture->gobj(), "released", 1, -20.0, 5.0);
    EXPECT_EQ(window.helpButton().PictureOffset(), 0);
    EXPECT_TRUE(opened_.empty());

    // Each click opens its own address. The expected list below therefore also fixes the order:
    // help, contact, then the vendor site.
    EmitClick(window.helpButton());
    EmitClick(window.supportButton());
    EmitClick(window.logo());
    EXPECT_EQ(opened_, (std::vector<std::string>{HelpPageAddress(), ContactPageAddress(),
                                                 VendorSiteAddress()}));
}

// The label showing exactly `text` somewhere inside `widget`.
Gtk::Label* FindLabel(Gtk::Widget& widget, const std::string& text) {
    // Depth-first and in child order, so the first matching label in that order wins. The whole
    // text has to match exactly, compared as raw UTF-8.
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(child);
            label && label->get_text().raw() == text) {
            return label;
        }
        // Descends before moving to the next sibling, so labels nested deep inside earlier
        // children are found first.
        if (Gtk::Label* inner = FindLabel(*child, text)) {
            return inner;
        }
    }
    return nullptr;
}

// Runs the window's shortcut for `key` as a key press would.
bool PressShortcut(Gtk::Widget& widget, const char* key) {
    // gtk_widget_observe_controllers returns a new reference to a list model. The unique_ptr
    // releases it on every return path.
    std::unique_ptr<GListModel, decltype(&g_object_unref)> controllers(
        gtk_widget_observe_controllers(widget.gobj()), &g_object_unref);
    for (guint i = 0; i < g_list_model_get_n_items(controllers.get()); ++i) {
        // g_list_model_get_item hands back a new reference to each item, so each one is
        // unreferenced when the loop moves on.
        std::unique_ptr<GObject, decltype(&g_object_unref)> controller(
            static_cast<GObject*>(g_list_model_get_item(controllers.get(), i)), &g_object_unref);
        // Only shortcut controllers hold shortcuts. Other controllers, such as key or click
        // gestures, are skipped.
        if (!GTK_IS_SHORTCUT_CONTROLLER(controller.get())) {
            continue;
        }
        auto* shortcuts = G_LIST_MODEL(controller.get());
        for (guint j = 0; j < g_list_model_get_n_items(shortcuts); ++j) {
            std::unique_ptr<GtkShortcut, decltype(&g_object_unref)> shortcut(
                static_cast<GtkShortcut*>(g_list_model_get_item(shortcuts, j)), &g_object_unref);
            // The trigger is turned into its text form, for example "<Control>q" or "Escape", and
            // freed with g_free as GTK requires.
            std::unique_ptr<char, decltype(&g_free)> trigger(
                gtk_shortcut_trigger_to_string(gtk_shortcut_get_trigger(shortcut.get())), &g_free);
            // The first shortcut whose trigger text equals `key` exactly is run. Any later ones
            // with the same trigger are never reached.
            if (std::string(trigger.get()) == key) {
                // The result is whether the action ran. When no trigger matches at all, false is
                // returned below, so an ASSERT on it catches a missing shortcut.
                return gtk_shortcut_action_activate(gtk_shortcut_get_action(shortcut.get()),
                                                    GTK_SHORTCUT_ACTION_EXCLUSIVE, widget.gobj(),
                                                    nullptr);
            }
        }
    }
    return false;
}

// Enter moves on from the feed page, Ctrl+Q opens the exit question even on the directory page,
// and F1 opens the help page.
TEST_F(WindowTest, TheKeyboardAsksTheExitQuestionOpensHelpAndPressesNext) {
    MainWindow& window = Start();
    // Enter in a field of the feed page presses "Next".
    Type("http://one.example/feed", "ann@example.org");
    // "activate" is what an entry emits when Enter is pressed in it. The window reacts as if
    // "Next" had been pressed, so the page changes.
    g_signal_emit_by_name(window.feedInfoPage().emailAddress().gobj(), "activate");
    EXPECT_EQ(window.visiblePage(), Page::kDirectories);

    // Ctrl+Q asks first, on any page.
    ASSERT_TRUE(PressShortcut(window, "<Control>q"));
    EXPECT_EQ(Answer(Gtk::ResponseType::NO), "Are you sure you want to exit this application?");
    EXPECT_TRUE(window.get_visible());

    ASSERT_TRUE(PressShortcut(window, "F1"));
    EXPECT_EQ(opened_, std::vector<std::string>{HelpPageAddress()});
}

// With browserOpens_ false the opener reports failure, and the window must instead show the
// address in a message box.
TEST_F(WindowTest, AnAddressNoBrowserTookIsShownToCopy) {
    browserOpens_ = false;
    MainWindow& window = Start();
    EmitClick(window.supportButton());
    ASSERT_TRUE(PumpUntil([] { return OpenMessageDialog() != nullptr; }));
    Gtk::MessageDialog& dialog = *OpenMessageDialog();
    // Wide enough for its caption, and the text can be selected and copied.
    int captionWidth = 0, captionHeight = 0;
    // The pixel width of the product title laid out in the dialog's own font. The test wants the
    // dialog more than 100 pixels wider than that, so the caption is not cut off.
    dialog.create_pango_layout(kProductTitle)->get_pixel_size(captionWidth, captionHeight);
    EXPECT_TRUE(PumpUntil([&] { return dialog.get_width() > 0; }));
    // get_width stays 0 until the dialog has been allocated a size, which is why the pump above
    // waits for a positive width first.
    EXPECT_GT(dialog.get_width(), captionWidth + 100);
    Gtk::Label* address = FindLabel(*dialog.get_message_area(),
                                    std::string(kNoBrowserText) + "\n\n" + ContactPageAddress());
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->get_selectable());
    // In the pages' font.
    EXPECT_EQ(
        address->get_pango_context()->get_font_description().to_string(),
        window.feedInfoPage().nextButton().get_pango_context()->get_font_description().to_string());
    EXPECT_EQ(Answer(Gtk::ResponseType::OK),
              std::string(kNoBrowserText) + "\n\n" + ContactPageAddress());
}

// The author typed before the fetch must survive it. The channel fills title, description, website
// and tags from the loopback feed.
TEST_F(WindowTest, ANewFeedIsFilledFromItsChannelAndValidated) {
    MainWindow& window = Start();
    FeedInfoView& page = window.feedInfoPage();
    page.authorName().set_text("Typed Author");
    page.feedUrlEntry().set_text(server_.Url("/feed.xml"));
    // Called directly, as leaving the URL field would call it. This starts the fetch of the typed
    // URL.
    page.OnFeedUrlLeft();
    ASSERT_TRUE(PumpUntil([&] { return page.feedTitle().get_text() == "Alpha"; }));
    EXPECT_EQ(page.feedDescription().get_buffer()->get_text(), "Beta");
    EXPECT_EQ(page.websiteUrl().get_text(), "http://a.example/");
    EXPECT_EQ(page.feedTags().get_text(), "news");
    EXPECT_EQ(page.authorName().get_text(), "Typed Author");
    // The last request the server saw is this fetch, and it identifies itself with the "FeedInfo"
    // user agent.
    EXPECT_EQ(server_.Requests().back().Header("User-Agent"), "FeedInfo");

    Press(page.validateButton());
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], ValidationAddress(server_.Url("/feed.xml")));
}

// Leaves the feed URL field and waits for the fetch to end; false when it never did.
bool FetchAndWait(FeedInfoView& page) {
    // Starts the fetch exactly as leaving the field does.
    page.OnFeedUrlLeft();
    // Waits on the page logic's status rather than on the widgets, so it also ends for a failed
    // fetch that changes no field.
    return PumpUntil([&] { return !page.logic().fetchStatus().running; });
}

// Checks the state both before the main loop has run and after the answer has arrived.
TEST_F(WindowTest, TheFetchShowsASpinnerAndThenHowItEnded) {
    MainWindow& window = Start();
    FeedInfoView& page = window.feedInfoPage();
    EXPECT_FALSE(page.fetchSpinner().get_visible());
    EXPECT_EQ(page.fetchStatus().get_text(), "");
    page.feedUrlEntry().set_text(server_.Url("/feed.xml"));
    page.OnFeedUrlLeft();
    // Nothing has run the main loop yet: the answer cannot be in.
    EXPECT_TRUE(page.fetchSpinner().get_visible());
    EXPECT_TRUE(page.fetchSpinner().get_spinning());
    EXPECT_EQ(page.fetchStatus().get_text().raw(), FetchRunningText());
    // The spinner stopping marks the end of the fetch. Its visibility and the status text are
    // checked only after that.
    ASSERT_TRUE(PumpUntil([&] { return !page.fetchSpinner().get_spinning(); }));
    EXPECT_FALSE(page.fetchSpinner().get_visible());
    EXPECT_EQ(page.feedTitle().get_text(), "Alpha");
    const std::string shown = page.fetchStatus().get_text().raw();
    EXPECT_EQ(shown, page.logic().fetchStatus().text);
    // rfind with a start of 0 only matches at position 0, so this checks that a successful fetch's
    // status begins with "Read: ".
    EXPECT_EQ(shown.rfind("Read: ", 0), 0u) << shown;
    // A status too long for its place is shown whole when pointed at.
    EXPECT_EQ(page.fetchStatus().get_tooltip_text().raw(), shown);
}

// /missing.xml is not served, so the fetch fails. Every field typed beforehand must come back
// unchanged.
TEST_F(WindowTest, AFailedFetchSaysWhyAndClearsNothingTyped) {
    MainWindow& window = Start();
    FeedInfoView& page = window.feedInfoPage();
    page.feedUrlEntry().set_text(server_.Url("/missing.xml"));
    page.authorName().set_text("Ann");
    page.feedTitle().set_text("My own title");
    page.feedDescription().get_buffer()->set_text("My own words");
    const FeedFields typed = page.ShownFields();
    ASSERT_TRUE(FetchAndWait(page));
    // Exactly one request means the failure was not retried.
    EXPECT_EQ(server_.RequestCount(), 1u);
    const std::string shown = page.fetchStatus().get_text().raw();
    EXPECT_FALSE(shown.empty());
    // The status must not start with "Read: ", which is how a successful read is worded.
    EXPECT_NE(shown.rfind("Read: ", 0), 0u) << shown;
    EXPECT_EQ(shown, page.logic().fetchStatus().text);
    EXPECT_FALSE(page.fetchSpinner().get_spinning());
    // ShownFields captures every field at once, so a single comparison covers all of them.
    EXPECT_EQ(page.ShownFields(), typed);
}

// After a successful fetch, changing the URL must empty the fields that came from the channel. The
// author and e-mail are kept because they belong to the user.
TEST_F(WindowTest, TypingAnotherUrlClearsTheFetchedFeedsDetails) {
    MainWindow& window = Start();
    FeedInfoView& page = window.feedInfoPage();
    page.authorName().set_text("Ann");
    page.emailAddress().set_text("ann@example.org");
    page.feedUrlEntry().set_text(server_.Url("/feed.xml"));
    ASSERT_TRUE(FetchAndWait(page));
    ASSERT_EQ(page.feedTitle().get_text(), "Alpha");

    // Only the text changes here, and no fetch starts. The fields empty at the moment the text
    // changes, and so does the status line.
    page.feedUrlEntry().set_text(server_.Url("/other.xml"));
    EXPECT_EQ(page.feedTitle().get_text(), "");
    EXPECT_EQ(page.feedDescription().get_buffer()->get_text(), "");
    EXPECT_EQ(page.websiteUrl().get_text(), "");
    EXPECT_EQ(page.feedTags().get_text(), "");
    EXPECT_EQ(page.authorName().get_text(), "Ann");
    EXPECT_EQ(page.emailAddress().get_text(), "ann@example.org");
    EXPECT_EQ(page.fetchStatus().get_text(), "");
}

TEST_F(WindowTest, APickedFeedsDetailsGoWhenAnUnsavedUrlIsTyped) {
    MainWindow& window = Start();
    FeedInfoView& page = window.feedInfoPage();
    // set_active fills the page straight away, so the title can be checked without pumping the
    // loop.
    page.feedUrl().set_active(0);
    ASSERT_EQ(page.feedTitle().get_text(), "Title");
    page.feedUrlEntry().set_text("http://unsaved.example/feed");
    EXPECT_EQ(page.feedTitle().get_text(), "");
    EXPECT_EQ(page.websiteUrl().get_text(), "");
    EXPECT_EQ(page.feedTags().get_text(), "");
    EXPECT_EQ(page.feedDescription().get_buffer()->get_text(), "");
    // The author and e-mail are the user's.
    EXPECT_EQ(page.authorName().get_text(), "Ann");
    EXPECT_EQ(page.emailAddress().get_text(), "ann@example.org");
}

// A title typed by the user for this URL must be kept. Only the fields the user left empty are
// filled from the channel.
TEST_F(WindowTest, ATitleTypedForTheUrlSurvivesTheFetch) {
    MainWindow& window = Start();
    FeedInfoView& page = window.feedInfoPage();
    page.feedUrlEntry().set_text(server_.Url("/feed.xml"));
    page.feedTitle().set_text("My own title");
    ASSERT_TRUE(FetchAndWait(page));
    EXPECT_EQ(page.feedTitle().get_text(), "My own title");
    EXPECT_EQ(page.feedDescription().get_buffer()->get_text(), "Beta");
    EXPECT_EQ(page.websiteUrl().get_text(), "http://a.example/");
}

// The fields are typed after the fetch starts but before its answer is handled. Filling the page
// must leave them as typed, while the still-empty title takes "Alpha".
TEST_F(WindowTest, WhatIsTypedWhileTheFetchRunsStays) {
    MainWindow& window = Start();
    FeedInfoView& page = window.feedInfoPage();
    page.feedUrlEntry().set_text(server_.Url("/feed.xml"));
    page.OnFeedUrlLeft();
    // Typed after the fetch started, before its answer is shown.
    page.authorName().set_text("Ann");
    page.emailAddress().set_text("ann@example.org");
    page.feedTags().set_text("mine");
    ASSERT_TRUE(PumpUntil([&] { return !page.logic().fetchStatus().running; }));
    EXPECT_EQ(page.feedTitle().get_text(), "Alpha");
    EXPECT_EQ(page.authorName().get_text(), "Ann");
    EXPECT_EQ(page.emailAddress().get_text(), "ann@example.org");
    EXPECT_EQ(page.feedTags().get_text(), "mine");
}

// Walks through the checks on the feed page: both fields empty, then an e-mail without an at sign,
// then a valid entry, which moves on to the directory page.
TEST_F(WindowTest, NextChecksTheFieldsThenShowsTheDirectoriesWithTheFeedsMarks) {
    MainWindow& window = Start();
    // With both fields empty, the message lists every missing field, one per line after a dash.
    Press(window.feedInfoPage().nextButton());
    EXPECT_EQ(Answer(Gtk::ResponseType::OK),
              "The following fields cannot be left blank:\n-Feed URL\n-Email Address");
    Type("http://two.example/feed", "no-at-sign");
    Press(window.feedInfoPage().nextButton());
    EXPECT_EQ(Answer(Gtk::ResponseType::OK), "Invalid Email Address!");
    EXPECT_EQ(window.visiblePage(), Page::kFeedInfo);

    window.feedInfoPage().emailAddress().set_text("ann@example.org");
    Press(window.feedInfoPage().nextButton());
    EXPECT_EQ(window.visiblePage(), Page::kDirectories);
    EXPECT_FALSE(window.feedInfoPage().get_visible());
    EXPECT_EQ(window.state().currentFeedUrl, "http://two.example/feed");

    DirectoryView& directories = window.directoryPage();
    const auto& counts = directories.counts();
    // Total 5, and New 2 because two dates are after DirDate 20261101. Submitted is 1 because the
    // chosen profile, two.example, names "bravo Hub". The labels use tabs to line up the numbers.
    EXPECT_EQ(counts[0].get_text(), "Total\t\t5");
    EXPECT_EQ(counts[1].get_text(), "New\t\t2");
    EXPECT_EQ(counts[2].get_text(), "Submitted\t1");
    EXPECT_TRUE(counts[1].has_css_class("report-count-highlighted"));
    // "bravo Hub" has received this feed.
    EXPECT_TRUE(directories.model().RowAt(3).submitted);
}

// Covers submitting with nothing checked, column sorting, rank selection with two thresholds,
// submitting, and returning to the first page.
TEST_F(WindowTest, DirectoryPageSortsOnHeaderClicksSelectsByRankAndSubmits) {
    MainWindow& window = Start();
    Type("http://one.example/feed", "ann@example.org");
    Press(window.feedInfoPage().nextButton());
    DirectoryView& page = window.directoryPage();

    Press(page.submitButton());
    EXPECT_EQ(Answer(Gtk::ResponseType::OK), "No directory selected.");
    EXPECT_EQ(window.visiblePage(), Page::kDirectories);

    // Five column headers are expected, and each one sorts the list when clicked.
    const std::vector<Gtk::Widget*> headers = page.ColumnHeaders();
    ASSERT_EQ(headers.size(), 5u);
    // Before any click the rows are in file order. After this header click, "bravo Hub", the row
    // with the largest rank (9), is first.
    EmitClick(*headers[3]);
    EXPECT_EQ(page.model().RowAt(0).name, "bravo Hub");
    // The second header gives alpha, bravo, Charlie, Delta, Echo, which is a name order that
    // ignores case. A byte order would have put "alpha" after all the capitalised names.
    EmitClick(*headers[1]);
    EXPECT_EQ(page.model().RowAt(0).name, "alpha Index");
    // A second click on the same header reverses the order, so "Echo Feeds" comes first.
    EmitClick(*headers[1]);
    EXPECT_EQ(page.model().RowAt(0).name, "Echo Feeds");

    // At 5 the counts agree with checking the ranks that reach the threshold: 7, 5 and 9, which
    // makes three rows.
    page.threshold().set_selected(5);
    EmitClick(page.selectByRank());
    EXPECT_TRUE(page.selectByRank().get_active());
    EXPECT_EQ(page.counts()[3].get_text(), "Checked\t3");
    // Another threshold re-applies the active quick selection at once.
    page.threshold().set_selected(8);
    EXPECT_EQ(page.counts()[3].get_text(), "Checked\t1");
    EXPECT_EQ(page.model().CheckedRecords(), std::vector<int32_t>{3});

    // Now that a row is checked, submitting moves to the third page and hides the directory page.
    Press(page.submitButton());
    EXPECT_EQ(window.visiblePage(), Page::kSubmission);
    EXPECT_TRUE(window.submissionPage().get_visible());
    EXPECT_FALSE(page.get_visible());

    // The directory page is shown again directly, so that its "Previous" button can be tested.
    window.ShowPage(Page::kDirectories);
    Press(page.previousButton());
    EXPECT_EQ(window.visiblePage(), Page::kFeedInfo);
    // The radio buttons are cleared each time the page is shown again.
    window.ShowPage(Page::kDirectories);
    EXPECT_FALSE(page.selectByRank().get_active());
}

// The contrast of `label`'s text colour with the colour drawn behind it: the colour most pixels
// of `area` have, as `area` is drawn on screen, within the label's bounds.
double TextContrast(Gtk::Label& label, Gtk::Widget& area) {
    // The whole area is drawn off screen into RGBA bytes, four per pixel and row by row, and the
    // label's bounds are then cut out of that image.
    const testing::DrawnPixels pixels = testing::DrawWidget(area);
    graphene_rect_t bounds;
    // Bounds are computed in `area`'s coordinates. When they cannot be computed, for example when
    // the label is not inside `area`, the result is 0 and fails the caller's check.
    if (!gtk_widget_compute_bounds(GTK_WIDGET(label.gobj()), area.gobj(), &bounds)) {
        return 0;
    }
    std::map<uint32_t, int> counts;
    // The rectangle is clamped to the drawn image so that no index runs past the pixel buffer.
    const int left = std::max(0, static_cast<int>(bounds.origin.x));
    const int top = std::max(0, static_cast<int>(bounds.origin.y));
    const int right = std::min(pixels.width, static_cast<int>(bounds.origin.x + bounds.size.width));
    const int bottom =
        std::min(pixels.height, static_cast<int>(bounds.origin.y + bounds.size.height));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // The index of the pixel's red byte. For example, with a width of 800, the pixel at x
            // 10 and y 2 starts at (2 * 800 + 10) * 4 = 6440.
            const size_t i = (static_cast<size_t>(y) * pixels.width + x) * 4;
            // Red, green and blue are packed into one 24-bit key. Alpha is dropped, so pixels that
            // differ only in alpha count as the same colour.
            ++counts[pixels.rgba[i] << 16 | pixels.rgba[i + 1] << 8 | pixels.rgba[i + 2]];
        }
    }
    if (counts.empty()) {
        return 0;
    }
    // The most frequent colour is taken as the background, on the view that glyph pixels cover
    // less of a label's box than the background does. When two colours tie, max_element keeps the
    // first in key order.
    const uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    // The label's text colour comes from its style context as floats from 0 to 1. The background
    // key is unpacked to the same scale below.
    const Gdk::RGBA text = label.get_style_context()->get_color();
    return ContrastRatio({text.get_red(), text.get_green(), text.get_blue()},
                         {(background >> 16 & 255) / 255.0, (background >> 8 & 255) / 255.0,
                          (background & 255) / 255.0});
}

// Both themes are checked, on a plain row, on a striped row and on a selected row, together with
// the highlighted New count.
TEST_F(WindowTest, DirectoryRowsReadInTheLightAndTheDarkThemeSelectedOrNot) {
    MainWindow& window = Start();
    Type("http://one.example/feed", "ann@example.org");
    Press(window.feedInfoPage().nextButton());
    DirectoryView& page = window.directoryPage();
    const auto settings = Gtk::Settings::get_default();
    // The theme setting belongs to the process-wide default settings, which is why it is set back
    // to light after the loop.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        settings->property_gtk_application_prefer_dark_theme() = dark;
        page.selection()->unselect_all();
        // Time is pumped for the theme change and the unselect to be restyled and redrawn before
        // pixels are read.
        testing::Pump(std::chrono::milliseconds(200));
        // A new directory on a plain row and on a striped one, and an old one on a striped row.
        for (const char* name : {"Echo Feeds", "alpha Index", "bravo Hub"}) {
            SCOPED_TRACE(name);
            Gtk::Label* label = FindLabel(page.list(), name);
            ASSERT_NE(label, nullptr);
            EXPECT_GE(TextContrast(*label, window), 4.5);
        }
        // Item 0, "Echo Feeds", is selected alone, replacing any earlier selection. Its label is
        // then measured against the selection colour.
        page.selection()->select_item(0, true);
        testing::Pump(std::chrono::milliseconds(200));
        SCOPED_TRACE("selected");
        Gtk::Label* selected = FindLabel(page.list(), "Echo Feeds");
        EXPECT_GE(TextContrast(*selected, window), 4.5);
        EXPECT_GE(TextContrast(const_cast<Gtk::Label&>(page.counts()[1]), window), 4.5);
    }
    // Restores the light theme so that later tests in this process draw as they would at start.
    settings->property_gtk_application_prefer_dark_theme() = false;
}

// Rows 0, 2 and 4 are selected. Checking row 2 checks all three, which gives 3. Checking the
// unselected row 1 adds only that row, which gives 4.
TEST_F(WindowTest, CheckingASelectedRowChecksTheOtherSelectedRows) {
    MainWindow& window = Start();
    Type("http://one.example/feed", "ann@example.org");
    Press(window.feedInfoPage().nextButton());
    DirectoryView& page = window.directoryPage();
    page.selection()->select_item(0, true);
    page.selection()->select_item(2, false);
    page.selection()->select_item(4, false);
    // Row 2 lies within the selection, so the check spreads to the other selected rows.
    page.OnCheckClicked(2, false);
    EXPECT_EQ(page.counts()[3].get_text(), "Checked\t3");
    // Row 1 is outside the selection, so only that row changes.
    page.OnCheckClicked(1, false);
    EXPECT_EQ(page.counts()[3].get_text(), "Checked\t4");
}

// The check boxes of the list's rows on screen, top to bottom.
std::vector<Gtk::CheckButton*> RowCheckBoxes(Gtk::Widget& widget) {
    // Depth-first in child order, which for the list is top to bottom. Boxes nested inside a box
    // would also be collected.
    std::vector<Gtk::CheckButton*> found;
    for (Gtk::Widget* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* check = dynamic_cast<Gtk::CheckButton*>(child)) {
            found.push_back(check);
        }
        // Recurses into every child, including a check button's own children.
        for (Gtk::CheckButton* inner : RowCheckBoxes(*child)) {
            found.push_back(inner);
        }
    }
    return found;
}

// The widgets Tab visits from the focus there is now, until it comes back round (at most
// `limit` presses), each as the widget holding the focus.
std::vector<Gtk::Widget*> TabRound(MainWindow& window, size_t limit = 40) {
    // Stops at the first press that is not handled, when the focus comes back to where it started,
    // or after `limit` presses. The start widget itself is never recorded.
    std::vector<Gtk::Widget*> visited;
    Gtk::Widget* start = window.get_focus();
    for (size_t i = 0; i < limit; ++i) {
        if (!PressKey(window.layout(), GDK_KEY_Tab)) {
            break;
        }
        Gtk::Widget* focus = window.get_focus();
        // Returning to the starting widget ends the round. If that never happens, the loop ends at
        // `limit`.
        if (focus == start) {
            break;
        }
        visited.push_back(focus);
    }
    return visited;
}

// Where `widget`, or the widget inside it that took the focus, comes in `visited`.
ptrdiff_t Place(const std::vector<Gtk::Widget*>& visited, Gtk::Widget& widget) {
    // A visited entry matches when it is the widget itself or a widget inside it, for example the
    // entry inside a combo box.
    const auto found = std::find_if(visited.begin(), visited.end(), [&](Gtk::Widget* focus) {
        return focus == &widget || focus->is_ancestor(widget);
    });
    // Returns -1 when the widget was never reached, so the ordering checks in the test fail.
    return found == visited.end() ? -1 : found - visited.begin();
}

// From the URL field, Tab must pass "Next", then logo, help, support and version in that order,
// and then wrap round to the URL field.
TEST_F(WindowTest, TabGoesThroughThePageThenTheHeaderAndRound) {
    MainWindow& window = Start();
    FeedInfoView& page = window.feedInfoPage();
    page.feedUrlEntry().grab_focus();
    const auto visited = TabRound(window);
    const ptrdiff_t next = Place(visited, page.nextButton());
    const ptrdiff_t logo = Place(visited, window.logo());
    const ptrdiff_t help = Place(visited, window.helpButton());
    const ptrdiff_t support = Place(visited, window.supportButton());
    const ptrdiff_t version = Place(visited, window.versionButton());
    // Checked first, because with -1 the EXPECT_LT below could pass by mistake.
    ASSERT_GE(next, 0);
    EXPECT_LT(next, logo);
    EXPECT_EQ(help, logo + 1);
    EXPECT_EQ(support, help + 1);
    EXPECT_EQ(version, support + 1);
    // And back round to the page's first field.
    EXPECT_EQ(visited.size(), static_cast<size_t>(version) + 1);
    EXPECT_TRUE(window.get_focus()->is_ancestor(page.feedUrl()));

    // A header button takes Enter and the space bar as a click.
    window.helpButton().grab_focus();
    EXPECT_TRUE(PressKey(window.helpButton(), GDK_KEY_space));
    EXPECT_EQ(opened_, std::vector<std::string>{HelpPageAddress()});
    EXPECT_TRUE(PressKey(window.logo(), GDK_KEY_Return));
    EXPECT_EQ(opened_, (std::vector<std::string>{HelpPageAddress(), VendorSiteAddress()}));
}

// MisnamedControls must return an empty list for the header, the feed page and the directory page.
TEST_F(WindowTest, ScreenReadersCanNameEveryControlOfTheHeaderAndTheFirstTwoPages) {
    MainWindow& window = Start();
    EXPECT_EQ(testing::MisnamedControls(window.layout()), std::vector<std::string>{});
    EXPECT_EQ(testing::MisnamedControls(window.feedInfoPage()), std::vector<std::string>{});
    Type("http://one.example/feed", "ann@example.org");
    Press(window.feedInfoPage().nextButton());
    DirectoryView& page = window.directoryPage();
    EXPECT_EQ(testing::MisnamedControls(page), std::vector<std::string>{});
    // Each row's check box is named by its directory.
    const auto boxes = RowCheckBoxes(page.list());
    ASSERT_FALSE(boxes.empty());
    for (Gtk::CheckButton* box : boxes) {
        EXPECT_TRUE(gtk_test_accessible_has_property(GTK_ACCESSIBLE(box->gobj()),
                                                     GTK_ACCESSIBLE_PROPERTY_LABEL));
    }
    // gtk_test_accessible_check_property returns NULL on a match and an allocated description of
    // the mismatch otherwise, which is freed after it is printed.
    char* problem = gtk_test_accessible_check_property(GTK_ACCESSIBLE(boxes.front()->gobj()),
                                                       GTK_ACCESSIBLE_PROPERTY_LABEL, "Echo Feeds");
    EXPECT_EQ(problem, nullptr) << problem;
    g_free(problem);
}

// Toggling row 1's box checks one row. Space on the focused box of row 2, with rows 0, 2 and 4
// selected, brings the count to 4: row 1 plus the three selected rows.
TEST_F(WindowTest, TheSpaceBarChecksTheFocusedRowWithTheOtherSelectedRows) {
    MainWindow& window = Start();
    Type("http://one.example/feed", "ann@example.org");
    Press(window.feedInfoPage().nextButton());
    DirectoryView& page = window.directoryPage();
    testing::Pump();
    // Clicking a row's own box toggles it and the cell shows it.
    std::vector<Gtk::CheckButton*> boxes = RowCheckBoxes(page.list());
    ASSERT_EQ(boxes.size(), 5u);
    // set_active toggles the box directly, and the model and the Checked count must follow.
    boxes[1]->set_active(true);
    EXPECT_EQ(page.counts()[3].get_text(), "Checked\t1");
    EXPECT_TRUE(page.model().RowAt(1).checked);

    page.selection()->select_item(0, true);
    page.selection()->select_item(2, false);
    page.selection()->select_item(4, false);
    ASSERT_TRUE(boxes[2]->grab_focus());
    // The key goes to the list, which hands it to the focused box in row 2.
    ASSERT_TRUE(PressKey(page.list(), GDK_KEY_space));
    EXPECT_EQ(page.counts()[3].get_text(), "Checked\t4");
    testing::Pump();
    boxes = RowCheckBoxes(page.list());
    EXPECT_TRUE(boxes[0]->get_active());
    EXPECT_TRUE(boxes[4]->get_active());
    EXPECT_FALSE(boxes[3]->get_active());
}

// The server offers 2.1 against the running 2.0, so the download link is shown, opens its address
// and is then marked visited.
TEST_F(WindowTest, VersionDialogOffersTheDownloadOfANewerVersion) {
    MainWindow& window = Start();
    EmitClick(window.versionButton());
    ASSERT_TRUE(PumpUntil([&] { return window.versionDialog() != nullptr; }));
    VersionDialog& dialog = *window.versionDialog();
    EXPECT_EQ(dialog.get_title(), "Version Check - Orvanta Feedcaster");
    // The running version shown is 2.0, against the 2.1 offered in SetUp.
    EXPECT_EQ(dialog.runningLine().get_text(), "You are currently running version 2.0");
    EXPECT_EQ(dialog.latestLine().get_text(), "The latest version is 2.1");
    EXPECT_TRUE(dialog.downloadLink().get_visible());
    EXPECT_TRUE(dialog.get_modal());
    EXPECT_FALSE(dialog.downloadLink().visited());
    EmitClick(dialog.downloadLink());
    EXPECT_EQ(opened_, std::vector<std::string>{"http://v.example/get"});
    EXPECT_TRUE(dialog.downloadLink().visited());
    EXPECT_EQ(server_.Requests().back().Header("User-Agent"), "VersionCheck");
    Press(dialog.closeButton());
    EXPECT_FALSE(dialog.get_visible());
}

// With a 404 answer and no version read, the latest line repeats the running 2.0 and the download
// link stays hidden.
TEST_F(WindowTest, VersionDialogWithoutAnAnswerShowsTheRunningVersion) {
    server_.Serve("/versioncheck.htm", HttpResponse(404, ""));
    MainWindow& window = Start();
    EmitClick(window.versionButton());
    ASSERT_TRUE(PumpUntil([&] { return window.versionDialog() != nullptr; }));
    // No newer version is known, so the dialog reports the running one as the latest.
    EXPECT_EQ(window.versionDialog()->latestLine().get_text(), "The latest version is 2.0");
    EXPECT_FALSE(window.versionDialog()->downloadLink().get_visible());
}

// Answering No keeps all three profiles. Answering Yes removes two.example from the list and
// empties the URL field.
TEST_F(WindowTest, DeleteAsksAndRemovesTheFeed) {
    MainWindow& window = Start();
    Type("http://two.example/feed", "");
    Press(window.feedInfoPage().deleteButton());
    EXPECT_EQ(Answer(Gtk::ResponseType::NO),
              "Are you sure you want to delete this feed: http://two.example/feed ?");
    // Still three profiles after No, so nothing was deleted.
    EXPECT_EQ(window.state().profileStore.profiles.size(), 3u);
    Press(window.feedInfoPage().deleteButton());
    Answer(Gtk::ResponseType::YES);
    EXPECT_EQ(ComboEntries(window.feedInfoPage().feedUrl()),
              (std::vector<std::string>{"http://three.example/feed", "http://one.example/feed"}));
    // The deleted feed's URL is no longer shown in the entry.
    EXPECT_EQ(window.feedInfoPage().feedUrlEntry().get_text(), "");
}

// "Next" stores the new feed as a fourth profile, appended after the three from the file.
TEST_F(WindowTest, ClosingAsksFirstAndSavesTheProfilesWhenTheWindowGoes) {
    MainWindow& window = Start();
    Type("http://new.example/feed", "new@example.org");
    Press(window.feedInfoPage().nextButton());

    window.close();
    EXPECT_EQ(Answer(Gtk::ResponseType::NO), "Are you sure you want to exit this application?");
    EXPECT_TRUE(window.get_visible());

    // The second close is answered Yes, which ends the program and writes the profiles.
    window.close();
    Answer(Gtk::ResponseType::YES);
    EXPECT_FALSE(window.get_visible());
    // The file is read back from disk, and the new feed comes last, at index 3.
    const auto saved = LoadFeedProfiles(data_ / "FeedInfo.dat");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->store.profiles.size(), 4u);
    EXPECT_EQ(saved->store.profiles[3].feedUrl, "http://new.example/feed");
    // The window has already gone, so dropping it here means TearDown skips EndProgram.
    window_.reset();
}

// EndProgram ends the program without asking, yet the feed stored by "Next" must be in the file.
TEST_F(WindowTest, EndingWithoutTheQuestionStillSavesTheProfiles) {
    MainWindow& window = Start();
    Type("http://other.example/feed", "o@example.org");
    Press(window.feedInfoPage().nextButton());
    // No question must be asked: the check below expects no message box.
    window.EndProgram();
    EXPECT_EQ(OpenMessageDialog(), nullptr);
    EXPECT_FALSE(window.get_visible());
    EXPECT_NE(testing::ReadFile(data_ / "FeedInfo.dat").find("other.example"), std::string::npos);
    window_.reset();
}

// The Escape shortcut after "Next" ends the program straight away and writes the profiles.
TEST_F(WindowTest, EscapeEndsTheProgramWithoutTheQuestion) {
    MainWindow& window = Start();
    Type("http://escaped.example/feed", "e@example.org");
    Press(window.feedInfoPage().nextButton());
    ASSERT_TRUE(PressShortcut(window, "Escape"));
    EXPECT_EQ(OpenMessageDialog(), nullptr);
    EXPECT_FALSE(window.get_visible());
    EXPECT_NE(testing::ReadFile(data_ / "FeedInfo.dat").find("escaped.example"), std::string::npos);
    window_.reset();
}

// A directory where the profile file should be cannot be read as the file. The error is reported
// at start and the directory is left as it was.
TEST_F(WindowTest, AProfileFileThatCannotBeReadIsReportedAndNeverOverwritten) {
    std::filesystem::remove(data_ / "FeedInfo.dat");
    // An empty directory, which the window is expected to leave in place.
    std::filesystem::create_directory(data_ / "FeedInfo.dat");
    MainWindow& window = Start();
    const std::string text = Answer(Gtk::ResponseType::OK);
    EXPECT_NE(text.find("FeedInfo.dat"), std::string::npos) << text;
    Type("http://new.example/feed", "new@example.org");
    Press(window.feedInfoPage().nextButton());
    window.EndProgram();
    // The directory is still there after the end, so the profiles were not written over it.
    EXPECT_TRUE(std::filesystem::is_directory(data_ / "FeedInfo.dat"));
    window_.reset();
}

// "Next" and delete each write the file at once. After each step the stored profiles must equal
// what the window holds.
TEST_F(WindowTest, StoredAndDeletedProfilesAreInTheFileAtOnce) {
    MainWindow& window = Start();
    Type("http://new.example/feed", "new@example.org");
    Press(window.feedInfoPage().nextButton());
    EXPECT_EQ(window.visiblePage(), Page::kDirectories);
    auto saved = LoadFeedProfiles(data_ / "FeedInfo.dat");
    ASSERT_TRUE(saved);
    // The file matches the window's store right after "Next", before any end of the program.
    EXPECT_EQ(saved->store, window.state().profileStore);
    ASSERT_EQ(saved->store.profiles.size(), 4u);

    window.ShowPage(Page::kFeedInfo);
    Type("http://two.example/feed", "");
    Press(window.feedInfoPage().deleteButton());
    Answer(Gtk::ResponseType::YES);
    saved = LoadFeedProfiles(data_ / "FeedInfo.dat");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->store, window.state().profileStore);
    // After Yes the deleted feed is gone from the file, and no error message is raised.
    EXPECT_EQ(saved->store.FindByUrl("http://two.example/feed"), nullptr);
    EXPECT_EQ(OpenMessageDialog(), nullptr);
}

// Walks through a failed save, a second failure that is not told again, and a later save that
// writes every change made meanwhile.
TEST_F(WindowTest, AFailedSaveAfterAChangeIsToldOnceAndTheChangesFollowLater) {
    MainWindow& window = Start();
    // A folder with content where the file was: no save can replace it.
    std::filesystem::remove(data_ / "FeedInfo.dat");
    std::filesystem::create_directory(data_ / "FeedInfo.dat");
    // A file placed inside makes the directory non-empty, so nothing can replace it with a file.
    testing::WriteFile(data_ / "FeedInfo.dat" / "keep", "x");

    Type("http://new.example/feed", "new@example.org");
    Press(window.feedInfoPage().nextButton());
    const std::string told = Answer(Gtk::ResponseType::OK);
    EXPECT_EQ(told.rfind("The feed profiles could not be saved to " +
                             (data_ / "FeedInfo.dat").string() + ": ",
                         0),
              0u)
        << told;

    // The same failure at the next change is not told again.
    window.ShowPage(Page::kFeedInfo);
    Type("http://newer.example/feed", "newer@example.org");
    Press(window.feedInfoPage().nextButton());
    // Pumped so that a second message box, had one been raised, would be on screen for the check
    // below.
    testing::Pump();
    EXPECT_EQ(OpenMessageDialog(), nullptr);

    // Once the file can be written, the next change brings everything in.
    std::filesystem::remove_all(data_ / "FeedInfo.dat");
    window.ShowPage(Page::kFeedInfo);
    // The URL field still holds newer.example from the last Type call, and confirming the delete
    // sets off the save.
    Press(window.feedInfoPage().deleteButton());
    Answer(Gtk::ResponseType::YES);
    const auto saved = LoadFeedProfiles(data_ / "FeedInfo.dat");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->store.FindByUrl("http://new.example/feed"), nullptr);
    EXPECT_EQ(saved->store, window.state().profileStore);
}

// Typed but unsaved edits make Escape ask the exit question. No keeps the window, and Yes ends it.
TEST_F(WindowTest, EscapeAsksFirstWhenTheFeedPageHoldsUnsavedEdits) {
    MainWindow& window = Start();
    Type("http://typed.example/feed", "t@example.org");
    ASSERT_TRUE(PressShortcut(window, "Escape"));
    EXPECT_EQ(Answer(Gtk::ResponseType::NO), "Are you sure you want to exit this application?");
    EXPECT_TRUE(window.get_visible());

    ASSERT_TRUE(PressShortcut(window, "Escape"));
    Answer(Gtk::ResponseType::YES);
    EXPECT_FALSE(window.get_visible());
    window_.reset();
}

// Picking saved profile index 1, two.example, without editing it leaves nothing unsaved, so Escape
// ends the program with no question.
TEST_F(WindowTest, EscapeOnAStoredFeedAsItIsEndsAtOnce) {
    MainWindow& window = Start();
    window.feedInfoPage().feedUrl().set_active(1);
    ASSERT_EQ(window.feedInfoPage().feedUrlEntry().get_text(), "http://two.example/feed");
    ASSERT_TRUE(PressShortcut(window, "Escape"));
    EXPECT_EQ(OpenMessageDialog(), nullptr);
    EXPECT_FALSE(window.get_visible());
    window_.reset();
}

TEST_F(WindowTest, AnEndBeforeTheWindowIsShownKeepsTheDamagedLinesCopyFirst) {
    const std::string content = ProfileLine("http://one.example/feed") + "damaged line\n";
    testing::WriteFile(data_ / "FeedInfo.dat", content);
    MainWindowOptions options;
    // Both paths point at the temporary directory.
    options.paths = {data_.path(), data_.path()};
    // The directory list updater is not started, so no network work runs during the test.
    options.startDirListUpdater = false;
    // As a signal that comes before the window is on screen.
    MainWindow window(std::move(options));
    // Ending before the window is shown returns false here, and no question is asked.
    EXPECT_FALSE(window.EndWithoutQuestions());
    // The backup holds the content exactly as it was, damaged line included.
    EXPECT_EQ(testing::ReadFile(data_ / "FeedInfo.dat.bak"), content);
    EXPECT_EQ(testing::ReadFile(data_ / "FeedInfo.dat"), ProfileLine("http://one.example/feed"));
}

}  // namespace
}  // namespace feedcaster
