/*
 * Runs the submission page: a directory chooser, the current directory's rank, description and
 * "Submitted" box, an embedded browser with navigation buttons, a four-pane status bar and a paste
 * menu. SubmissionRun in run_ holds which directory and visit are current. OnShown starts the run
 * from the host's checked records, and each choice or "Next Directory" goes through
 * PrepareNavigation, which blanks the browser, redraws the display and loads the directory's
 * address. When a document completes, fill passes run one at a time through passes_, and menu
 * commands write feed details or clipboard text into the page's focused element. Tokens from
 * lifetime_ let late callbacks see that the view is gone, and showing_ marks the view's own
 * control writes.
 */
#include "gtk/pages/SubmissionView.h"

#include <gdkmm/clipboard.h>
#include <gdkmm/display.h>
#include <giomm/menu.h>
#include <gtkmm/cellrenderertext.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/root.h>

#include "gtk/browser/WebKitBrowser.h"
#include "gtk/widgets/AccessibleNames.h"
#include "gtk/widgets/AppStyle.h"
#include "gtk/widgets/KeyboardState.h"
#include "gtk/widgets/MessageBox.h"
#include "gtk/widgets/PageRankBar.h"
#include "gtk/widgets/ScaledArtwork.h"
#include "model/DisplayText.h"
#include "pages/layout/SubmissionPageLayout.h"
#include "pages/submission/AutoFillPass.h"
#include "pages/submission/SiteCheck.h"

namespace feedcaster {
namespace {

// The status bar's panes: "Progress", "Connect", "Site" (the page's host) and "Hint".
constexpr size_t kProgressPane = 0;
constexpr size_t kConnectPane = 1;
constexpr size_t kSitePane = 2;
constexpr size_t kHintPane = 3;
// Where the paste menu opens when a key asks for it: near the page's top left corner.
constexpr double kKeyboardMenuOffset = 24;

// The four pictures of one button, named from its base name; "back" gives "browser-back.png",
// "browser-back-hover.png", "browser-back-disabled.png" and "browser-back-pressed.png".
std::array<ScaledArtwork, 4> ButtonPictures(const std::string& name) {
    return {ScaledArtwork("browser-" + name + ".png"),
            ScaledArtwork("browser-" + name + "-hover.png"),
            ScaledArtwork("browser-" + name + "-disabled.png"),
            ScaledArtwork("browser-" + name + "-pressed.png")};
}

// A detailed action name with an int parameter; a command whose value is 3 gives
// "paste.command(3)". It is matched by the INT32 "command" action of the "paste" group inserted in
// the constructor.
std::string CommandAction(MenuCommand command) {
    return "paste.command(" + std::to_string(static_cast<int>(command)) + ")";
}

// An item without a command is a separator: it closes the current section and starts a new one.
// Items A, B, separator, C give two sections, [A, B] and [C]; the last section is appended after
// the loop.
Glib::RefPtr<Gio::Menu> BuildPasteMenu() {
    auto menu = Gio::Menu::create();
    auto section = Gio::Menu::create();
    for (const PasteMenuItem& item : PasteMenuItems()) {
        if (!item.command) {
            menu->append_section(section);
            section = Gio::Menu::create();
            continue;
        }
        section->append(item.text, CommandAction(*item.command));
    }
    menu->append_section(section);
    // "Remember this field as ▸", in a section of its own at the end.
    auto remember = Gio::Menu::create();
    for (const PasteMenuItem& item : RememberFieldMenuItems()) {
        remember->append(item.text, CommandAction(*item.command));
    }
    auto last = Gio::Menu::create();
    last->append_submenu(std::string(kRememberFieldMenuTitle), remember);
    menu->append_section(last);
    return menu;
}

}  // namespace

// Each navigation button gets its four pictures and a name.
SubmissionView::SubmissionView(PageHost& host)
    : host_(host),
      back_(ButtonPictures("back"), "Back"),
      forward_(ButtonPictures("forward"), "Forward"),
      stop_(ButtonPictures("stop"), "Stop"),
      reload_(ButtonPictures("reload"), "Reload") {
    add_css_class("feedcaster-page");
    Add(directoryBox_);
    Add(browserBox_);
    // The list's names are cut short with an ellipsis rather than widening the box past "PR:".
    if (auto* cell = dynamic_cast<Gtk::CellRendererText*>(directories_.get_first_cell())) {
        cell->property_ellipsize() = Pango::EllipsizeMode::END;
    }
    Add(directories_);
    rankLabel_.set_xalign(0);
    Add(rankLabel_);
    rankBar_.set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cairo, int width,
                                  int height) { DrawRankBar(cairo, width, height); });
    Add(rankBar_);
    Add(submitted_);
    Add(nextDirectory_);
    description_.set_xalign(0);
    description_.set_ellipsize(Pango::EllipsizeMode::END);
    Add(description_);
    // The four navigation buttons are added in the same order Arrange uses for
    // layout.browserButtons.
    for (ImageButton* button : {&back_, &forward_, &stop_, &reload_}) {
        Add(*button);
    }
    Add(return_);
    // Every pane is aligned and ellipsized, but only panes 1 to 3 go straight into the status bar;
    // the progress pane is wrapped in an overlay and prepended below, so it still comes first.
    for (size_t i = 0; i < panes_.size(); ++i) {
        panes_[i].set_xalign(0);
        panes_[i].set_ellipsize(Pango::EllipsizeMode::END);
        panes_[i].set_margin_start(4);
        if (i != kProgressPane) {
            statusBar_.append(panes_[i]);
        }
    }
    // The load's progress runs along the bottom of the "Progress" pane, under its text.
    progressPane_.set_child(panes_[kProgressPane]);
    loadProgress_.set_valign(Gtk::Align::END);
    loadProgress_.add_css_class("load-progress");
    loadProgress_.set_visible(false);
    progressPane_.add_overlay(loadProgress_);
    statusBar_.prepend(progressPane_);
    // Recentres the progress text after the loop has set every pane to the left.
    panes_[kProgressPane].set_xalign(0.5);
    panes_[kHintPane].set_text(std::string(kTipsText));
    // The directory frame's title, when it has one, names the chooser for screen readers.
    if (Gtk::Widget* title = directoryBox_.get_label_widget()) {
        LabelledBy(directories_, *title);
    }
    statusBar_.add_css_class("status-bar");
    Add(statusBar_);
    // The page scrolls in a place smaller than it needs for its font.
    FollowFont([](DialogBaseUnits units) { return SubmissionPageMinimumSize(units); });
    // The arrange callback places every child by the layout computed for the current size.
    SetArrange([this](int width, int height) { Arrange(width, height); });

    directories_.signal_changed().connect([this] { OnDirectoryChosen(); });
    nextDirectory_.signal_clicked().connect([this] { OnNextDirectory(); });
    submitted_.signal_toggled().connect([this] { OnSubmittedToggled(); });
    return_.signal_clicked().connect([this] { host_.ShowPage(Page::kFeedInfo); });
    // browser_ is null until the page is first shown, so the buttons do nothing before then.
    back_.signal_clicked().connect([this] {
        if (browser_) {
            browser_->GoBack();
        }
    });
    forward_.signal_clicked().connect([this] {
        if (browser_) {
            browser_->GoForward();
        }
    });
    stop_.signal_clicked().connect([this] {
        if (browser_) {
            browser_->Stop();
        }
    });
    reload_.signal_clicked().connect([this] {
        if (browser_) {
            // The reload is told whether Shift is held at the time of the click.
            browser_->Reload(ModifierHeld(*this, Gdk::ModifierType::SHIFT_MASK));
        }
    });

    // A single action with an INT32 parameter serves every menu item; the parameter is cast back
    // to a MenuCommand.
    actions_ = Gio::SimpleActionGroup::create();
    actions_->add_action_with_parameter(
        "command", Glib::VARIANT_TYPE_INT32, [this](const Glib::VariantBase& parameter) {
            const auto command = Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(parameter);
            OnMenuCommand(static_cast<MenuCommand>(command.get()));
        });
    insert_action_group("paste", actions_);
    pasteMenu_.set_menu_model(BuildPasteMenu());
    // The Menu key and Shift+F10 open it too, for the field that has the focus in the page. Seen
    // on the way down to the web view, before the page has the key.
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType state) {
            // Acts only when the browser widget itself has the focus, for the Menu key or
            // Shift+F10. Returning true keeps the key from reaching the web view.
            const bool shift =
                (state & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK;
            Gtk::Root* root = get_root();
            const bool inPage = browserWidget_ && root && root->get_focus() == browserWidget_;
            if (!inPage || (key != GDK_KEY_Menu && !(key == GDK_KEY_F10 && shift))) {
                return false;
            }
            ShowPasteMenu(kKeyboardMenuOffset, kKeyboardMenuOffset);
            return true;
        },
        false);
    add_controller(keys);
    // Whatever was chosen, or nothing, the keyboard goes back to the page and its field.
    pasteMenu_.signal_closed().connect([this] {
        // The focus is not taken back while the page is hidden.
        if (browserWidget_ && visible_) {
            browserWidget_->grab_focus();
        }
    });
    pasteMenu_.set_has_arrow(false);
    pasteMenu_.set_halign(Gtk::Align::START);
    AddPopover(pasteMenu_);
}

SubmissionView::~SubmissionView() {
    // Revoked first, so any callback still pending sees the view as gone before its members are
    // destroyed.
    lifetime_.Revoke();
    // The popover was attached to this view, so it is unparented before the view goes.
    pasteMenu_.unparent();
}

void SubmissionView::CreateBrowser() {
    auto browser = std::make_unique<WebKitBrowser>(host_.BrowserStorage());
    // The widget pointer is taken before ownership moves into browser_; it stays with the same
    // browser object.
    browserWidget_ = &browser->widget();
    browser_ = std::move(browser);
    browser_->SetDocumentCompleteHandler([this] { OnDocumentComplete(); });
    browser_->SetAddressChangedHandler(
        [this](const std::string& address) { OnAddressChanged(address); });
    browser_->SetDownloadRefusedHandler([this] { OnDownloadRefused(); });
    browser_->SetLoadProgressHandler(
        [this](std::optional<double> fraction) { OnLoadProgress(fraction); });
    browser_->SetFieldsAddedHandler([this] { OnFieldsAdded(); });
    // Arrange places the browser widget only once it exists; queue_allocate at the end asks for
    // that arrange now.
    Add(*browserWidget_);
    // Tab moves through the page's own fields while the page has the focus.
    KeepOwnTab(*browserWidget_);
    // A right click (or right double click) in the page opens the paste menu. The press is taken
    // before the page sees it, so the page's focused field keeps the focus for the paste.
    rightClick_ = Gtk::GestureClick::create();
    // The secondary-button press is claimed in the capture phase, and the menu opens on release at
    // the click point.
    rightClick_->set_button(GDK_BUTTON_SECONDARY);
    rightClick_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    rightClick_->signal_pressed().connect(
        [this](int, double, double) { rightClick_->set_state(Gtk::EventSequenceState::CLAIMED); });
    rightClick_->signal_released().connect(
        [this](int, double x, double y) { ShowPasteMenu(x, y); });
    browserWidget_->add_controller(rightClick_);
    queue_allocate();
}

void SubmissionView::OnShown() {
    // Set first, because AutoFill, StillWanted and ShowPasteMenu do nothing while it is false.
    visible_ = true;
    if (!browser_) {
        CreateBrowser();
    }
    // The run restarts from the host's state and checked records each time the page is shown.
    run_.Start(host_.state(), host_.CheckedRecords());
    const RunDisplay display = run_.Display(host_.state());
    // The chooser is rebuilt under showing_, so OnDirectoryChosen ignores these writes.
    showing_ = true;
    directories_.remove_all();
    for (const std::string& name : display.entryNames) {
        directories_.append(DisplayText(name));
    }
    if (run_.currentEntry()) {
        directories_.set_active(static_cast<int>(*run_.currentEntry()));
    }
    showing_ = false;
    PrepareNavigation();
}

void SubmissionView::OnHidden() {
    visible_ = false;
    pasteMenu_.popdown();
}

void SubmissionView::PrepareNavigation() {
    const RunDisplay display = run_.Display(host_.state());
    if (browser_) {
        // Stopping and blanking first keeps the previous site's page and loads from carrying over
        // to the new directory.
        browser_->Stop();
        browser_->Blank();
    }
    ShowDisplay();
    // The Site pane is cleared and the Hint pane reset; both are filled again as the new page
    // loads.
    SetPane(kSitePane, "");
    SetPane(kHintPane, std::string(kTipsText));
    // Navigation happens only when the run has an address for the current directory.
    if (browser_ && display.navigateTo) {
        browser_->Navigate(*display.navigateTo);
    }
}

void SubmissionView::ShowDisplay() {
    const RunDisplay display = run_.Display(host_.state());
    SetPane(kProgressPane, display.progress);
    SetPane(kConnectPane, DisplayText(display.connect));
    rankLabel_.set_text(display.rankLabel);
    rankBar_.queue_draw();
    description_.set_text(DisplayText(display.description));
    // Setting the box fires its toggled signal; showing_ keeps OnSubmittedToggled from recording
    // it.
    showing_ = true;
    submitted_.set_active(display.submitted);
    showing_ = false;
}

void SubmissionView::SetPane(size_t pane, const std::string& text) {
    panes_[pane].set_text(text);
}

void SubmissionView::OnDirectoryChosen() {
    // The view's own writes and a row number of -1, meaning nothing is chosen, are ignored.
    if (showing_ || directories_.get_active_row_number() < 0) {
        return;
    }
    run_.Choose(static_cast<size_t>(directories_.get_active_row_number()));
    // The keyboard goes to the browser so the user can work in the page straight away.
    if (browserWidget_) {
        browserWidget_->grab_focus();
    }
    PrepareNavigation();
}

void SubmissionView::OnNextDirectory() {
    if (run_.Next() == SubmissionRun::NextStep::kFinished) {
        // The feed page comes back once the message has been answered.
        const LifetimeGuard::Token alive = lifetime_.token();
        ShowMessage(host_.window(), {std::string(kFinishedText), UserMessage::Icon::kInformation},
                    [this, alive](bool) {
                        if (alive.alive()) {
                            host_.ShowPage(Page::kFeedInfo);
                        }
                    });
        return;
    }
    showing_ = true;
    // After a step that does not finish, the chooser follows the run's new current entry, under
    // showing_.
    directories_.set_active(static_cast<int>(*run_.currentEntry()));
    showing_ = false;
    PrepareNavigation();
}

void SubmissionView::OnSubmittedToggled() {
    if (showing_) {
        return;
    }
    // The tick is recorded and the profiles saved at once.
    run_.MarkSubmitted(host_.state(), submitted_.get_active());
    host_.ProfilesChanged();
    // Without a current directory or feed nothing was recorded; the box shows that.
    showing_ = true;
    // The box is reset to what the run recorded; with no current directory or feed, a tick is
    // undone.
    submitted_.set_active(run_.Display(host_.state()).submitted);
    showing_ = false;
}

void SubmissionView::OnDocumentComplete() {
    const LifetimeGuard::Token alive = lifetime_.token();
    // Fields the page adds from now on (after a timeout, a request, an animation frame) are filled
    // by late passes; the watch starts before this pass reads the page, so none falls between.
    // The passes run one at a time, this one first.
    if (browser_) {
        browser_->WatchForNewFields(kLateFieldWatch);
    }
    // The visit is captured now, so the completion text is for the visit that completed, not a
    // later one.
    passes_.RunFirst([this, alive, visit = run_.currentVisit()](std::function<void()> passDone) {
        AutoFill(PassOrigin::kAutomatic, [this, alive, visit, passDone] {
            // The pass is reported done before the alive check, so the queue moves on in either
            // case.
            passDone();
            if (!alive.alive()) {
                return;
            }
            ++completedDocuments_;
            // Nothing is shown when the run has no completion text for that visit.
            if (const auto text = run_.CompleteText(visit)) {
                SetPane(kConnectPane, *text);
            }
        });
    });
}

void SubmissionView::OnAddressChanged(const std::string& address) {
    const DirectoryRecord* directory = run_.CurrentDirectory(host_.state());
    // The Site pane compares the browser's address with the directory's submit URL; it is empty
    // without a current directory.
    SetPane(kSitePane, directory ? SiteCheck(directory->submitUrl).StatusText(address) : "");
}

void SubmissionView::OnLoadProgress(std::optional<double> fraction) {
    // With no fraction the bar is hidden and its value set to 0.
    loadProgress_.set_visible(fraction.has_value());
    loadProgress_.set_fraction(fraction.value_or(0.0));
}

void SubmissionView::OnFieldsAdded() {
    // Asks for a late pass; passes_ keeps passes to one at a time.
    passes_.Request();
}

void SubmissionView::OnDownloadRefused() {
    ++refusedDownloads_;
    SetPane(kHintPane, std::string(kDownloadRefusedText));
}

// The returned check fails once the view is gone, the page is hidden or another visit has begun; a
// pass checks it before acting.
PassWanted SubmissionView::StillWanted() {
    const LifetimeGuard::Token alive = lifetime_.token();
    return [this, alive, visit = run_.currentVisit()] {
        return alive.alive() && visible_ && run_.IsCurrentVisit(visit);
    };
}

void SubmissionView::AutoFill(PassOrigin origin, std::function<void()> done,
                              const FillOptions& options) {
    // Nothing is filled while the page is hidden: the run's feed may have changed meanwhile.
    const AppState& state = host_.state();
    const DirectoryRecord* directory = run_.CurrentDirectory(state);
    const FeedProfile* profile = run_.CurrentProfile(state);
    // On every early return done is still called, so the pass queue is not held up.
    if (!browser_ || !visible_ || !directory || !profile) {
        if (done) {
            done();
        }
        return;
    }
    // The fields the user taught for this directory count before the list's.
    const TaughtHints& taught = host_.taughtHints().hints();
    // The options are copied so the taught kinds for this directory can be added without changing
    // the caller's.
    FillOptions withTaught = options;
    withTaught.taught = TaughtKinds(taught, directory->dirName);
    // EffectiveRecord applies the taught hints to the directory's record before the pass uses it.
    RunAutoFillPass(
        *browser_, EffectiveRecord(*directory, taught), *profile, run_.tagList(), origin,
        [done] {
            if (done) {
                done();
            }
        },
        StillWanted(), withTaught);
}

void SubmissionView::OnMenuCommand(MenuCommand command, std::function<void()> done) {
    const auto finish = [done] {
        if (done) {
            done();
        }
    };
    if (!browser_) {
        finish();
        return;
    }
    const LifetimeGuard::Token alive = lifetime_.token();
    // Remember commands read the focused field instead of writing to it, so they are handled
    // apart.
    if (IsRememberCommand(command)) {
        RememberFocusedField(command, finish);
        return;
    }
    switch (command) {
        case MenuCommand::kAutoFill:
            // The user's own choice: it fills the page shown, on whatever site.
            AutoFill(PassOrigin::kUser, done);
            return;
        case MenuCommand::kClearAll:
            RunClearAllPass(*browser_, finish, StillWanted());
            return;
        case MenuCommand::kPasteFromClipboard:
            // The clipboard is read asynchronously; a read error means no text, and only finish is
            // called.
            get_clipboard()->read_text_async(
                [this, alive, finish](Glib::RefPtr<Gio::AsyncResult>& result) {
                    if (!alive.alive()) {
                        return;
                    }
                    Glib::ustring text;
                    try {
                        text = get_clipboard()->read_text_finish(result);
                    } catch (const Glib::Error&) {
                        // No text on the clipboard: nothing to paste.
                        finish();
                        return;
                    }
                    browser_->WriteActiveElement(text, [finish](bool) { finish(); });
                });
            return;
        default:
            break;
    }
    // Any other command writes one feed detail; with no current profile, or no detail for the
    // command, only finish runs.
    const FeedProfile* profile = run_.CurrentProfile(host_.state());
    const auto text = profile ? FeedDetailFor(command, *profile) : std::nullopt;
    if (!text) {
        finish();
        return;
    }
    browser_->WriteActiveElement(*text, [finish](bool) { finish(); });
}

void SubmissionView::RememberFocusedField(MenuCommand command, std::function<void()> finish) {
    // Without a current directory there is nothing to remember the field for.
    const DirectoryRecord* directory = run_.CurrentDirectory(host_.state());
    if (!directory) {
        finish();
        return;
    }
    const LifetimeGuard::Token alive = lifetime_.token();
    browser_->ReadActiveElement([this, alive, command, finish,
                                 dirName = directory->dirName](std::optional<FormElement> focused) {
        if (!alive.alive()) {
            return;
        }
        const RememberOutcome outcome = host_.taughtHints().Remember(dirName, command, focused);
        // A non-empty status goes to the Hint pane; a message, when given, is also shown in a box.
        if (!outcome.status.empty()) {
            SetPane(kHintPane, DisplayText(outcome.status));
        }
        if (outcome.message) {
            ShowMessage(host_.window(), *outcome.message);
        }
        finish();
    });
}

void SubmissionView::ShowPasteMenu(double x, double y) {
    if (!browser_ || !visible_) {
        return;
    }
    double pageX = x, pageY = y;
    // The popover is attached to this view, so the point is translated from the browser widget's
    // coordinates into the view's. From the keyboard, (24, 24) in the browser gives a point near
    // the page's top left.
    browserWidget_->translate_coordinates(*this, x, y, pageX, pageY);
    pasteMenu_.set_pointing_to(
        Gdk::Rectangle(static_cast<int>(pageX), static_cast<int>(pageY), 1, 1));
    pasteMenu_.popup();
}

void SubmissionView::Arrange(int width, int height) {
    // The layout is computed from the allocated size and the font's base units.
    const SubmissionPageLayout layout = LayoutSubmissionPage(width, height, BaseUnits());
    Place(directoryBox_, layout.directoryBox);
    Place(directories_, layout.directories);
    Place(rankLabel_, layout.rankLabel);
    Place(rankBar_, layout.rankBar);
    Place(submitted_, layout.submitted);
    Place(nextDirectory_, layout.nextDirectory);
    Place(description_, layout.description);
    Place(browserBox_, layout.browserBox);
    // The order here matches the order of layout.browserButtons.
    const std::array<ImageButton*, 4> buttons = {&back_, &forward_, &stop_, &reload_};
    for (size_t i = 0; i < buttons.size(); ++i) {
        Place(*buttons[i], layout.browserButtons[i]);
    }
    Place(return_, layout.returnButton);
    if (browserWidget_) {
        Place(*browserWidget_, layout.browser);
    }
    Place(statusBar_, layout.statusBar);
    // The pane widths follow the font, not the page's size.
    for (size_t i = 0; i < panes_.size(); ++i) {
        int paneWidth = 0, ignored = 0;
        panes_[i].get_size_request(paneWidth, ignored);
        // The width is set only when it differs, since setting a size request queues a new resize
        // and would run Arrange again.
        if (paneWidth != layout.statusPaneWidths[i]) {
            panes_[i].set_size_request(layout.statusPaneWidths[i], -1);
        }
    }
}

void SubmissionView::DrawRankBar(const Cairo::RefPtr<Cairo::Context>& cairo, int width,
                                 int height) {
    // No bar while the run has no current directory.
    if (const DirectoryRecord* directory = run_.CurrentDirectory(host_.state())) {
        const ThemePalette& theme = ThemeColours();
        DrawPageRankBar(cairo, width, height, directory->pageRank, theme.viewBackground,
                        theme.viewText);
    }
}

}  // namespace feedcaster
