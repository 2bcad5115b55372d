/*
 * Builds the version dialog from a prepared VersionDialogContent: two left-aligned lines and a
 * download link in a framed group above a centred Close button. The dialog is modal over its
 * parent and only hides when closed, so the same object can be shown again.
 */
#include "gtk/window/VersionDialog.h"

#include <gtkmm/shortcutcontroller.h>

namespace feedcaster {

VersionDialog::VersionDialog(Gtk::Window& parent, const VersionDialogContent& content,
                             AddressOpener openAddress)
    : downloadLink_("Download the latest version", std::move(openAddress)) {
    set_title("Version Check - Orvanta Feedcaster");
    // In the pages' font, as every pop-up of the program.
    add_css_class("feedcaster-popup");
    set_transient_for(parent);
    set_modal(true);
    set_resizable(false);
    set_hide_on_close(true);

    runningLine_.set_text(content.runningLine);
    latestLine_.set_text(content.latestLine);
    for (Gtk::Label* line : {&runningLine_, &latestLine_}) {
        line->set_xalign(0);
    }
    downloadLink_.SetTarget(content.linkTarget);
    // The link is always in the box but is visible only when the content asks for it.
    downloadLink_.set_visible(content.showLink);

    lines_.set_margin(16);
    lines_.append(runningLine_);
    lines_.append(latestLine_);
    lines_.append(downloadLink_);
    group_.set_child(lines_);
    close_.set_halign(Gtk::Align::CENTER);
    close_.set_size_request(75, -1);
    close_.signal_clicked().connect([this] { close(); });
    content_.set_margin(10);
    content_.append(group_);
    content_.append(close_);
    set_child(content_);
    // With Close as the default widget, Enter activates it and closes the dialog.
    set_default_widget(close_);

    // Escape closes it, like its "Close" button.
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape),
                                                  Gtk::CallbackAction::create([this](auto&, auto&) {
                                                      close();
                                                      return true;
                                                  })));
    add_controller(shortcuts);
}

}  // namespace feedcaster
