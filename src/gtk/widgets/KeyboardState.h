#pragma once

#include <gdkmm/enums.h>
#include <gtkmm/widget.h>

namespace feedcaster {

// Whether the keyboard of `widget`'s display holds `modifier` (Shift, Ctrl, ...) down now.
bool ModifierHeld(const Gtk::Widget& widget, Gdk::ModifierType modifier);

}  // namespace feedcaster
