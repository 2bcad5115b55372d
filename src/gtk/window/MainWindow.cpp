#include "gtk/window/MainWindow.h"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/shortcutcontroller.h>

#include "gtk/widgets/AccessibleNames.h"
#include "gtk/widgets/AppStyle.h"
#include "gtk/widgets/MessageBox.h"
#include "gtk/window/ApplicationId.h"
#include "model/DataDirectory.h"
#include "model/StartupMessages.h"
#include "model/VendorAddresses.h"
#include "net/ContextDelivery.h"
#include "net/DirListUpdater.h"
#include "pages/layout/PageLayouts.h"

namespace feedcaster {
namespace {

// What screen readers call the logo, a link to the vendor's site.
constexpr const char* kLogoLinkName = "Orvanta Feedcaster web site";

}  // namespace

MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)),
      startupReport_(LoadAndStartUpdate()),
      profileKeeper_(DataFilePath(options_.paths.dataDirectory, kProfilesFileName),
                     state_.profileStore, !startupReport_.profilesUnreadable.has_value()),
      taughtHints_(DataFilePath(options_.paths.dataDirectory, kTaughtHintsFileName)),
      band_(ScaledArtwork("header.png")),
      logo_(ScaledArtwork("logo.png")),
      help_(ScaledArtwork("help.png"), "HELP"),
      support_(ScaledArtwork("support.png"), "SUPPORT"),
      version_(ScaledArtwork("version.png"), "VERSION"),
      feedInfoPage_(*this),
      directoryPage_(*this),
      submissionPage_(*this) {
    InstallAppStyle();
    set_title(kProductTitle);
    set_icon_name(kApplicationId);
    set_default_size(kMinimumWindowWidth, 560);

    logo_.set_cursor("pointer");
    logo_.set_tooltip_text(VendorSiteAddress());
    auto logoClick = Gtk::GestureClick::create();
    logoClick->signal_released().connect(
        [this](int, double, double) { OpenAddress(VendorSiteAddress()); });
    logo_.add_controller(logoClick);
    // A link to the vendor's site for the keyboard and screen readers too.
    g_object_set(logo_.gobj(), "accessible-role", GTK_ACCESSIBLE_ROLE_LINK, nullptr);
    SetAccessibleName(logo_, kLogoLinkName);
    logo_.set_focusable(true);
    logo_.add_css_class("pressable");
    logo_.add_css_class("pressable-link");
    logo_.add_css_class("header-button");
    auto logoKeys = Gtk::EventControllerKey::create();
    logoKeys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Return && key != GDK_KEY_KP_Enter && key != GDK_KEY_space) {
                return false;
            }
            OpenAddress(VendorSiteAddress());
            return true;
        },
        false);
    logo_.add_controller(logoKeys);
    help_.signal_clicked().connect([this] { OpenAddress(HelpPageAddress()); });
    support_.signal_clicked().connect([this] { OpenAddress(ContactPageAddress()); });
    version_.signal_clicked().connect([this] { OnVersion(); });

    // The pages first, the header on top of them. A page that needs more room than the window
    // leaves it scrolls; the feed page stays centred in its scrolled window when that is wider.
    feedInfoPage_.set_halign(Gtk::Align::CENTER);
    const std::array<Gtk::Widget*, 3> pages = {&feedInfoPage_, &directoryPage_, &submissionPage_};
    for (size_t i = 0; i < pages.size(); ++i) {
        pageScrollers_[i].set_child(*pages[i]);
        pageScrollers_[i].set_has_frame(false);
        layout_.Add(pageScrollers_[i]);
    }
    layout_.Add(band_);
    layout_.Add(logo_);
    layout_.Add(help_);
    layout_.Add(support_);
    layout_.Add(version_);
    layout_.SetMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
    layout_.SetArrange([this](int width, int height) { Arrange(width, height); });
    // Tab goes through the shown page, then the logo and the header's buttons, and round.
    layout_.TabInChildOrder();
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
    // Ctrl+Q asks the exit question on every page; F1 opens the help page.
    shortcuts->add_shortcut(Gtk::Shortcut::create(
        Gtk::KeyvalTrigger::create(GDK_KEY_q, Gdk::ModifierType::CONTROL_MASK),
        Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
            AskToExit();
            return true;
        })));
    shortcuts->add_shortcut(Gtk::Shortcut::create(
        Gtk::KeyvalTrigger::create(GDK_KEY_F1),
        Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
            OpenAddress(HelpPageAddress());
            return true;
        })));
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
    if (const auto message = taughtHints_.LoadMessage(); message && !taughtHintsLoadTold_) {
        ShowMessage(*this, *message);
    }
    taughtHintsLoadTold_ = true;
}

void MainWindow::Arrange(int width, int height) {
    const MainWindowLayout layout =
        LayoutMainWindow(width, height, LayoutFeedInfoPage(feedInfoPage_.BaseUnits()).page.width);
    layout_.Place(band_, layout.headerBand);
    layout_.Place(logo_, layout.logo);
    layout_.Place(help_, layout.helpButton);
    layout_.Place(support_, layout.supportButton);
    layout_.Place(version_, layout.versionButton);
    layout_.Place(pageScroller(Page::kFeedInfo), layout.feedInfoPage);
    layout_.Place(pageScroller(Page::kDirectories), layout.directoryPage);
    layout_.Place(pageScroller(Page::kSubmission), layout.submissionPage);
}

void MainWindow::ShowPage(Page page) {
    const PageSwitch change = ShowPageRules(page);
    visiblePage_ = change.visible;
    // The page to show first, then the others hidden.
    Gtk::Widget* pages[] = {&feedInfoPage_, &directoryPage_, &submissionPage_};
    const int shown = static_cast<int>(change.visible) - 1;
    pages[shown]->set_visible(true);
    pageScrollers_[shown].set_visible(true);
    for (int i = 0; i < 3; ++i) {
        if (i != shown) {
            pages[i]->set_visible(false);
            pageScrollers_[i].set_visible(false);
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

Gtk::ScrolledWindow& MainWindow::pageScroller(Page page) {
    return pageScrollers_[static_cast<size_t>(page) - 1];
}

void MainWindow::OpenAddress(const std::string& address) {
    OpenOrShowAddress(address);
}

bool MainWindow::OpenOrShowAddress(const std::string& address) {
    if (options_.openAddress && options_.openAddress(address)) {
        return true;
    }
    ShowMessage(*this, {std::string(kNoBrowserText) + "\n\n" + address});
    return false;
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
    auto show = [this](const VersionDialogContent& content) {
        version_.set_sensitive(true);
        versionDialog_ = std::make_unique<VersionDialog>(
            *this, content,
            [this](const std::string& address) { return OpenOrShowAddress(address); });
        versionDialog_->present();
    };
    auto showAnswer = [show](const LatestVersion& latest) {
        show(DecideVersionDialog(kAppVersion, latest));
    };
    const UpdateServer& server = listSource_->server();
    if (server.switchedOff()) {
        // No server to ask, and the dialog says why.
        VersionDialogContent content = DecideVersionDialog(kAppVersion, LatestVersion{});
        content.latestLine = std::string(kUpdateOffText);
        show(content);
        return;
    }
    StartVersionQuery(workers_, Glib::MainContext::get_default(), server.host,
                      std::move(showAnswer));
}

}  // namespace feedcaster
