/*
 * Fills the place of an empty directory list with a notice from DirectoryListSource and two
 * buttons: open a list file, or take the demo list. Both routes end in Taken, which shows any
 * message for the outcome, then calls the owner's callback on success or refreshes the notice on
 * failure.
 */
#include "gtk/pages/EmptyListPane.h"

#include <gtkmm/dialog.h>
#include <gtkmm/filefilter.h>
#include <gtkmm/window.h>

#include "gtk/widgets/MessageBox.h"

namespace feedcaster {

EmptyListPane::EmptyListPane(DirectoryListSource& source, std::function<void()> onListTaken)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 8),
      source_(source),
      onListTaken_(std::move(onListTaken)) {
    add_css_class("empty-directory-list");
    set_margin(16);
    set_valign(Gtk::Align::CENTER);
    // The labels wrap and are selectable, so the notice's text can be copied.
    for (Gtk::Label* label : {&title_, &sourceText_, &updateText_}) {
        label->set_wrap(true);
        label->set_xalign(0);
        label->set_selectable(true);
        append(*label);
    }
    title_.add_css_class("heading");
    buttons_.append(open_);
    buttons_.append(demo_);
    append(buttons_);
    open_.signal_clicked().connect([this] { ChooseFile(); });
    demo_.signal_clicked().connect([this] { Taken(source_.UseDemo()); });
    ShowNotice();
}

void EmptyListPane::ShowNotice() {
    const EmptyListNotice notice = source_.Notice();
    title_.set_text(notice.title);
    sourceText_.set_text(notice.source);
    updateText_.set_text(notice.update);
    demo_.set_sensitive(notice.demoAvailable);
    // A disabled demo button says why in its tooltip.
    demo_.set_tooltip_text(notice.demoAvailable ? "" : "No demo list is installed.");
}

void EmptyListPane::ChooseFile() {
    // The dialog needs a parent window; outside one the click does nothing.
    auto* window = dynamic_cast<Gtk::Window*>(get_root());
    if (!window) {
        return;
    }
    // Kept as a member, so the dialog stays alive after this call until it answers.
    chooser_ = Gtk::FileChooserNative::create("Open a Directory List", *window,
                                              Gtk::FileChooser::Action::OPEN, "_Open", "_Cancel");
    auto lists = Gtk::FileFilter::create();
    lists->set_name("Directory lists (dfs.dat, list texts)");
    for (const char* pattern : {"*.dat", "*.txt", "*.xml"}) {
        lists->add_pattern(pattern);
    }
    auto everything = Gtk::FileFilter::create();
    everything->set_name("All files");
    everything->add_pattern("*");
    chooser_->add_filter(lists);
    chooser_->add_filter(everything);
    chooser_->signal_response().connect([this](int response) {
        const auto file = chooser_->get_file();
        // Only an accepted choice with a local path is opened; cancels and files without a path
        // are ignored.
        if (response == static_cast<int>(Gtk::ResponseType::ACCEPT) && file &&
            !file->get_path().empty()) {
            OpenList(file->get_path());
        }
    });
    chooser_->show();
}

void EmptyListPane::OpenList(const std::string& file) {
    Taken(source_.Open(file));
}

void EmptyListPane::Taken(const Result<ImportedList>& result) {
    // A message is shown whenever the source gives one, on success as on failure.
    if (const auto message = ListTakenMessage(result)) {
        if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) {
            ShowMessage(*window, *message);
        }
    }
    // On success the owner reloads its list; otherwise the notice is read again from the source.
    if (result) {
        onListTaken_();
    } else {
        ShowNotice();
    }
}

}  // namespace feedcaster
