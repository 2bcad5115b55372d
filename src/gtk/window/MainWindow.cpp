#include "gtk/window/MainWindow.h"

#include <gtkmm/gestureclick.h>
#include <gtkmm/shortcutcontroller.h>

#include "gtk/widgets/AppStyle.h"
#include "gtk/widgets/Artwork.h"
#include "gtk/widgets/MessageBox.h"
#include "gtk/window/ApplicationId.h"
#include "model/DataDirectory.h"
#include "model/StartupMessages.h"
#include "model/VendorAddresses.h"
#include "net/ContextDelivery.h"
#include "net/DirListUpdater.h"
#include "pages/layout/PageLayouts.h"

namespace feedcaster {

MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)),
      startupReport_(LoadAndStartUpdate()),
      profileKeeper_(DataFilePath(options_.paths.dataDirectory, kProfilesFileName),
                     state_.profileStore, !startupReport_.profilesUnreadable.has_value()),
      band_(LoadArtwork("header.png")),
      help_(LoadArtwork("help.png"), "HELP"),
      support_(LoadArtwork("support.png"), "SUPPORT"),
      version_(LoadArtwork("version.png"), "VERSION"),
      feedInfoPage_(*this),
      directoryPage_(*this),
      submissionPage_(*this) {
    InstallAppStyle();
    set_title(kProductTitle);
    set_icon_name(kApplicationId);
    set_default_size(kMinimumWindowWidth, 560);

    logo_.set_paintable(LoadArtwork("logo.png"));
    logo_.set_can_shrink(false);
    logo_.set_cursor("pointer");
    logo_.set_tooltip_text(VendorSiteAddress());
    auto logoClick = Gtk::GestureClick::create();
    logoClick->signal_released().connect(
        [this](int, double, double) { OpenAddress(VendorSiteAddress()); });
    logo_.add_controller(logoClick);
    help_.signal_clicked().connect([this] { OpenAddress(HelpPageAddress()); });
    support_.signal_clicked().connect([this] { OpenAddress(ContactPageAddress()); });
    version_.signal_clicked().connect([this] { OnVersion(); });

    // The pages first, the header on top of them.
    layout_.Add(feedInfoPage_);
    layout_.Add(directoryPage_);
    layout_.Add(submissionPage_);
    layout_.Add(band_);
    layout_.Add(logo_);
    layout_.Add(help_);
    layout_.Add(support_);
    layout_.Add(version_);
    layout_.SetMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    layout_.SetArrange([this](int width, int height) { Arrange(width, height); });
    set_child(layout_);

    signal_close_request().connect(sigc::mem_fun(*this, &MainWindow::OnCloseRequest), false);
    // Escape ends the program at once, without the exit question unless the feed page holds
    // unsaved edits; not on the submission page, whose browser has its own use for it.
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    auto escape = Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
        if (visiblePage_ == Page::kSubmission) {
            return false;
        }
        OnEscape();
        return true;
    });
    shortcuts->add_shortcut(
        Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape), escape));
    add_controller(shortcuts);

    ShowPage(Page::kFeedInfo);
    // Told once the window is on screen.
    signal_map().connect([this] { TellStartupProblems(); });
}

MainWindow::~MainWindow() {
    // The pages are members and go before the GTK window does: take them out of the window
    // first, so that its destruction finds no focus or child of theirs.
    unset_focus();
    unset_child();
}

StartupReport MainWindow::LoadAndStartUpdate() {
    StartupReport report = LoadApplicationData(options_.paths, settings_, state_);
    // The copy of a file with damaged lines is kept before anything can save over it: a change,
    // or a signal before the window is on screen.
    if (report.droppedProfileLines > 0) {
        damagedCopyKept_ =
            KeepDamagedProfilesCopy(DataFileToRead(options_.paths, kProfilesFileName)).has_value();
    }
    listSource_.emplace(options_.paths, ChooseUpdateServer(options_.updateHost, settings_),
                        settings_, state_);
    const UpdateServer& server = listSource_->server();
    if (options_.startDirListUpdater && !server.switchedOff()) {
        listSource_->OnUpdateStarted();
        DirListUpdater::Start(workers_, options_.paths.dataDirectory, server.host,
                              settings_.dirDate, ListPublicKey(), Glib::MainContext::get_default(),
                              [this](DirListUpdateOutcome outcome) {
                                  const bool listArrived = listSource_->OnUpdateFinished(outcome);
                                  directoryPage_.OnListSourceChanged(listArrived);
                              });
    }
    return report;
}

void MainWindow::TellStartupProblems() {
    for (const UserMessage& message : StartupMessages(startupReport_, damagedCopyKept_)) {
        ShowMessage(*this, message);
    }
    startupReport_ = {};
}

void MainWindow::Arrange(int width, int height) {
    const MainWindowLayout layout =
        LayoutMainWindow(width, height, LayoutFeedInfoPage().page.width);
    layout_.Place(band_, layout.headerBand);
    layout_.Place(logo_, layout.logo);
    layout_.Place(help_, layout.helpButton);
    layout_.Place(support_, layout.supportButton);
    layout_.Place(version_, layout.versionButton);
    layout_.Place(feedInfoPage_, layout.feedInfoPage);
    layout_.Place(directoryPage_, layout.directoryPage);
    layout_.Place(submissionPage_, layout.submissionPage);
}

void MainWindow::ShowPage(Page page) {
    const PageSwitch change = ShowPageRules(page);
    visiblePage_ = change.visible;
    // The page to show first, then the others hidden.
    Gtk::Widget* pages[] = {&feedInfoPage_, &directoryPage_, &submissionPage_};
    const int shown = static_cast<int>(change.visible) - 1;
    pages[shown]->set_visible(true);
    for (int i = 0; i < 3; ++i) {
        if (i != shown) {
            pages[i]->set_visible(false);
        }
    }
    if (change.visible == Page::kDirectories) {
        directoryPage_.OnShown();
    }
    if (change.visible == Page::kSubmission) {
        submissionPage_.OnShown();
    } else {
        submissionPage_.OnHidden();
    }
    switch (change.windowSize) {
        case WindowSizeChange::kRestore:
            unmaximize();
            break;
        case WindowSizeChange::kMaximise:
            maximize();
            break;
        case WindowSizeChange::kKeep:
            break;
    }
}

void MainWindow::OpenAddress(const std::string& address) {
    if (options_.openAddress) {
        options_.openAddress(address);
    }
}

std::vector<int32_t> MainWindow::CheckedRecords() {
    return directoryPage_.model().CheckedRecords();
}

std::filesystem::path MainWindow::BrowserStorage() {
    return options_.paths.dataDirectory / "browser";
}

void MainWindow::ProfilesChanged() {
    if (const auto message = profileKeeper_.SaveChanges(state_.profileStore)) {
        ShowMessage(*this, *message);
    }
}

bool MainWindow::OnCloseRequest() {
    if (ending_) {
        return false;
    }
    AskToExit();
    return true;
}

void MainWindow::AskToExit() {
    ShowMessage(*this,
                {"Are you sure you want to exit this application?", UserMessage::Icon::kQuestion},
                [this](bool yes) {
                    if (yes) {
                        EndProgram();
                    }
                });
}

void MainWindow::OnEscape() {
    if (feedInfoPage_.logic().HasUnsavedEdits(feedInfoPage_.ShownFields())) {
        AskToExit();
        return;
    }
    EndProgram();
}

void MainWindow::Finish() {
    // The window is hidden and let go by the application, which then ends; the window object
    // itself stays until its owner destroys it.
    ending_ = true;
    set_visible(false);
    if (auto application = get_application()) {
        application->remove_window(*this);
    }
}

SaveError MainWindow::EndWithoutQuestions() {
    if (ending_) {
        return std::nullopt;
    }
    SaveError error = profileKeeper_.SaveAtExit(state_.profileStore);
    Finish();
    return error;
}

void MainWindow::EndProgram() {
    if (ending_) {
        return;
    }
    const auto error = profileKeeper_.SaveAtExit(state_.profileStore);
    if (!error) {
        Finish();
        return;
    }
    ShowMessage(*this, ProfileExitSaveFailureMessage(*error), [this](bool yes) {
        if (yes) {
            Finish();
        }
    });
}

void MainWindow::OnVersion() {
    // One query at a time; the window goes on working while it runs.
    version_.set_sensitive(false);
    auto showAnswer = [this](const LatestVersion& latest) {
        version_.set_sensitive(true);
        versionDialog_ = std::make_unique<VersionDialog>(
            *this, DecideVersionDialog(kAppVersion, latest), options_.openAddress);
        versionDialog_->present();
    };
    const UpdateServer& server = listSource_->server();
    if (server.switchedOff()) {
        // No server to ask: the dialog shows what it shows for a query without an answer.
        showAnswer(LatestVersion{});
        return;
    }
    StartVersionQuery(workers_, Glib::MainContext::get_default(), server.host,
                      std::move(showAnswer));
}

}  // namespace feedcaster
