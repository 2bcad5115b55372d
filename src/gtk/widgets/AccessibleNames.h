#pragma once

#include <glibmm/ustring.h>
#include <gtkmm/widget.h>

namespace feedcaster {

// What screen readers call a control that shows no text of its own (a picture button, a check
// box in a list row).
void SetAccessibleName(Gtk::Widget& widget, const Glib::ustring& name);

// Names `widget` by the text of `label`, another widget on screen (a field by the label beside
// it, a list by its frame's title).
void LabelledBy(Gtk::Widget& widget, Gtk::Widget& label);

}  // namespace feedcaster
