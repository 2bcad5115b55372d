#pragma once

#include <giomm/simpleactiongroup.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/frame.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/popovermenu.h>
#include <gtkmm/progressbar.h>

#include <array>
#include <functional>
#include <memory>

#include "gtk/pages/PageHost.h"
#include "gtk/widgets/ImageButton.h"
#include "gtk/widgets/PixelLayout.h"
#include "model/LifetimeGuard.h"
#include "pages/submission/AutoFillPass.h"
#include "pages/submission/Browser.h"
#include "pages/submission/PassQueue.h"
#include "pages/submission/PasteMenu.h"
#include "pages/submission/SubmissionRun.h"
#include "pages/submission/TaughtHints.h"

namespace feedcaster {

// The submission page: the run's directories one at a time in the embedded browser, each form
// filled when its page has loaded, the paste menu on a right click in the page, "Submitted"
// recorded at once, "Next Directory" and "Return". The walk itself is SubmissionRun's; the form
// rules are FormFiller's; this only shows and carries.
class SubmissionView : public PixelLayout {
public:
    explicit SubmissionView(PageHost& host);
    ~SubmissionView() override;

    // The page became visible: a new run over the checked directories. The browser is made the
    // first time.
    void OnShown();
    void OnHidden();

    // One auto-fill pass on the current document; `done` runs when it has been written (or
    // there was nothing to do). An automatic pass fills only a page on the directory's site.
    void AutoFill(PassOrigin origin, std::function<void()> done = {},
                  const FillOptions& options = {});
    // A command of the paste menu.
    void OnMenuCommand(MenuCommand command, std::function<void()> done = {});
    // Opens the paste menu at (x, y) in the browser's coordinates.
    void ShowPasteMenu(double x, double y);

    SubmissionRun& run() { return run_; }
    // The embedded browser; null until the page is first shown.
    Browser* browser() { return browser_.get(); }
    Gtk::ComboBoxText& directories() { return directories_; }
    const Gtk::Label& rankLabel() const { return rankLabel_; }
    Gtk::CheckButton& submitted() { return submitted_; }
    Gtk::Button& nextDirectory() { return nextDirectory_; }
    const Gtk::Label& description() const { return description_; }
    Gtk::Button& returnButton() { return return_; }
    ImageButton& backButton() { return back_; }
    ImageButton& forwardButton() { return forward_; }
    ImageButton& stopButton() { return stop_; }
    ImageButton& reloadButton() { return reload_; }
    // The status bar's panes: "Progress", "Connect", "Site" and "Hint".
    const std::array<Gtk::Label, 4>& statusPanes() const { return panes_; }
    // The bar under the "Progress" pane's text, shown while a page loads.
    const Gtk::ProgressBar& loadProgress() const { return loadProgress_; }
    Gtk::PopoverMenu& pasteMenu() { return pasteMenu_; }
    Glib::RefPtr<Gtk::GestureClick> rightClick() const { return rightClick_; }
    // Counts completed documents whose automatic pass has run, for tests that wait for a page.
    int completedDocuments() const { return completedDocuments_; }
    // Counts the downloads the browser refused.
    int refusedDownloads() const { return refusedDownloads_; }

private:
    void CreateBrowser();
    void PrepareNavigation();
    void ShowDisplay();
    void SetPane(size_t pane, const std::string& text);
    void OnDirectoryChosen();
    void OnNextDirectory();
    void OnSubmittedToggled();
    void OnDocumentComplete();
    void OnAddressChanged(const std::string& address);
    void OnDownloadRefused();
    void OnLoadProgress(std::optional<double> fraction);
    // "Remember this field as": the focused field taught for the current directory, or forgotten.
    void RememberFocusedField(MenuCommand command, std::function<void()> finish);
    // The page added fields after it completed: a late pass (queued behind one under way).
    void OnFieldsAdded();
    void Arrange(int width, int height);
    // Whether a pass started now is still wanted later: the page still shown, on the same
    // directory.
    PassWanted StillWanted();
    void DrawRankBar(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height);

    PageHost& host_;
    SubmissionRun run_;
    std::unique_ptr<Browser> browser_;
    // The browser's widget, which the browser owns.
    Gtk::Widget* browserWidget_ = nullptr;
    bool visible_ = false;
    // Set while the page sets its own controls, whose signals are then not the user's.
    bool showing_ = false;
    int completedDocuments_ = 0;
    int refusedDownloads_ = 0;
    LifetimeGuard lifetime_;
    // The automatic passes of the current document, one at a time: the pass when it completes,
    // then a late pass per burst of fields it adds.
    PassQueue passes_{[this](std::function<void()> done) {
        FillOptions late;
        late.lateFields = true;
        AutoFill(PassOrigin::kAutomatic, std::move(done), late);
    }};

    Gtk::Frame directoryBox_{"Directory"};
    Gtk::ComboBoxText directories_;
    Gtk::Label rankLabel_;
    Gtk::DrawingArea rankBar_;
    Gtk::CheckButton submitted_{"Submitted"};
    Gtk::Button nextDirectory_{"Next Directory"};
    Gtk::Label description_{"Description:"};
    Gtk::Frame browserBox_{"Browser "};
    ImageButton back_;
    ImageButton forward_;
    ImageButton stop_;
    ImageButton reload_;
    Gtk::Button return_{"Return"};
    Gtk::Box statusBar_{Gtk::Orientation::HORIZONTAL, 0};
    std::array<Gtk::Label, 4> panes_;
    Gtk::Overlay progressPane_;
    Gtk::ProgressBar loadProgress_;
    Glib::RefPtr<Gio::SimpleActionGroup> actions_;
    Gtk::PopoverMenu pasteMenu_;
    Glib::RefPtr<Gtk::GestureClick> rightClick_;
};

}  // namespace feedcaster
