#pragma once

#include <gtkmm/applicationwindow.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <memory>
#include <string>

#include "gtk/pages/DirectoryView.h"
#include "gtk/pages/FeedInfoView.h"
#include "gtk/pages/PageHost.h"
#include "gtk/pages/SubmissionView.h"
#include "gtk/widgets/ArtworkPicture.h"
#include "gtk/widgets/HeaderButton.h"
#include "gtk/widgets/LinkLabel.h"
#include "gtk/widgets/PixelLayout.h"
#include "gtk/window/HeaderBand.h"
#include "gtk/window/VersionDialog.h"
#include "model/AppSettings.h"
#include "model/ProfileFileKeeper.h"
#include "model/Startup.h"
#include "net/WorkerGroup.h"
#include "pages/directories/DirectoryListSource.h"

namespace feedcaster {

// How a main window is set up; the program passes its own paths and the desktop's browser, tests
// a temporary data directory and a recorder.
struct MainWindowOptions {
    StartupPaths paths;
    AddressOpener openAddress;
    // The update server for the directory list update and the version check, as the build or the
    // environment set it; Setting.ini's [Update] Host overrides it (ChooseUpdateServer).
    std::string updateHost;
    bool startDirListUpdater = true;
};

// The program's only top-level window: the header band with the logo and the HELP, SUPPORT and
// VERSION buttons, and below it the three pages, exactly one of them visible.
class MainWindow : public Gtk::ApplicationWindow, public PageHost {
public:
    explicit MainWindow(MainWindowOptions options);
    ~MainWindow() override;

    AppState& state() override { return state_; }
    Gtk::Window& window() override { return *this; }
    void ShowPage(Page page) override;
    void OpenAddress(const std::string& address) override;
    // Opens `address` in the user's browser; where none takes it, a message shows the address
    // for the user to copy, and the answer is false.
    bool OpenOrShowAddress(const std::string& address);
    std::vector<int32_t> CheckedRecords() override;
    std::filesystem::path BrowserStorage() override;
    void ProfilesChanged() override;
    TaughtHintsKeeper& taughtHints() override { return taughtHints_; }
    DirectoryListSource& listSource() override { return *listSource_; }

    Page visiblePage() const { return visiblePage_; }
    // Saves the feed profiles and closes the window without the exit question, as Escape does.
    // When the save fails the user chooses between staying and losing the changes.
    void EndProgram();
    // Ends the program without asking anything, as a signal or the session's end asks: the feed
    // profiles saved, the window let go. The error of a failed save, which nobody can be asked
    // about any more.
    SaveError EndWithoutQuestions();
    // Escape on the feed information or directory page: the exit question first when the feed
    // page holds edits that are in no profile, otherwise EndProgram at once.
    void OnEscape();

    HeaderButton& helpButton() { return help_; }
    HeaderButton& supportButton() { return support_; }
    HeaderButton& versionButton() { return version_; }
    ArtworkPicture& logo() { return logo_; }
    HeaderBand& headerBand() { return band_; }
    FeedInfoView& feedInfoPage() { return feedInfoPage_; }
    DirectoryView& directoryPage() { return directoryPage_; }
    SubmissionView& submissionPage() { return submissionPage_; }
    // The version dialog once it has been shown; null before.
    VersionDialog* versionDialog() { return versionDialog_.get(); }
    PixelLayout& layout() { return layout_; }
    // The scrolled window that holds `page`: a page scrolls in a window smaller than it needs.
    Gtk::ScrolledWindow& pageScroller(Page page);

private:
    bool OnCloseRequest();
    void AskToExit();
    // Hides the window and lets the application go.
    void Finish();
    void OnVersion();
    void Arrange(int width, int height);
    // The start-up's loads, then the directory list update's start; before the pages exist.
    StartupReport LoadAndStartUpdate();
    void TellStartupProblems();

    MainWindowOptions options_;
    AppSettings settings_;
    AppState state_;
    // Where the directory list comes from, and the update server of this run; made by the loads.
    std::optional<DirectoryListSource> listSource_;
    // Whether FeedInfo.dat.bak was made of a profile file with damaged lines; set by the loads,
    // so declared before their report.
    bool damagedCopyKept_ = false;
    // The list update and the version query: stopped, joined and their late results dropped when
    // the window goes. Declared before the report, whose loads start the list update. (Its results
    // run only from the main loop, which no destructor runs, so it need not go first.)
    WorkerGroup workers_;
    StartupReport startupReport_;
    bool ending_ = false;
    // Saves FeedInfo.dat as the profiles change and at the end; a profile file that could not be
    // read is never overwritten.
    ProfileFileKeeper profileKeeper_;
    // hints.ini: the fields the user taught, loaded before the pages that use them.
    TaughtHintsKeeper taughtHints_;
    bool taughtHintsLoadTold_ = false;
    Page visiblePage_ = Page::kFeedInfo;

    PixelLayout layout_;
    HeaderBand band_;
    ArtworkPicture logo_;
    HeaderButton help_;
    HeaderButton support_;
    HeaderButton version_;
    FeedInfoView feedInfoPage_;
    DirectoryView directoryPage_;
    SubmissionView submissionPage_;
    // The pages, each in a scrolled window of its own, in the order of Page.
    std::array<Gtk::ScrolledWindow, 3> pageScrollers_;
    std::unique_ptr<VersionDialog> versionDialog_;
};

}  // namespace feedcaster
