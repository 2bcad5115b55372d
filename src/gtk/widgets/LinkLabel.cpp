/*
 * Turns a label into a clickable link. A motion controller tracks hovering to switch the
 * underline. A click release calls Activate. ShowText rebuilds the markup from the stored text
 * after each change.
 */
#include "gtk/widgets/LinkLabel.h"

#include <glibmm/markup.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>

namespace feedcaster {

LinkLabel::LinkLabel(const Glib::ustring& text, AddressOpener opener)
    : text_(text), opener_(std::move(opener)) {
    set_cursor("pointer");
    add_css_class("link-label");
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) {
        hovered_ = true;
        ShowText();
    });
    motion->signal_leave().connect([this] {
        hovered_ = false;
        ShowText();
    });
    add_controller(motion);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int, double, double) { Activate(); });
    add_controller(click);
    ShowText();
}

void LinkLabel::Activate() {
    // The label is marked visited on the first click even when it has no target or no opener.
    if (!visited_) {
        visited_ = true;
        ShowText();
    }
    // The opener's answer is not looked at here.
    if (!target_.empty() && opener_) {
        opener_(target_);
    }
}

void LinkLabel::ShowText() {
    // The colours of a browser's links, blue and purple once visited, are chosen against the
    // theme in the style sheet.
    if (visited_) {
        // The class is only ever added, so a link stays visited once it is set.
        add_css_class("visited");
    }
    // Escaping makes characters such as & or < in the text show as written instead of being read
    // as markup.
    const Glib::ustring escaped = Glib::Markup::escape_text(text_);
    set_markup(Glib::ustring::compose("<b>%1%2%3</b>", hovered_ ? "<u>" : "", escaped,
                                      hovered_ ? "</u>" : ""));
}

}  // namespace feedcaster
