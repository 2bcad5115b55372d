/*
 * Reads the live modifier state of the default seat's keyboard on the widget's display. It answers
 * false when there is no seat or no keyboard.
 */
#include "gtk/widgets/KeyboardState.h"

#include <gdkmm/device.h>
#include <gdkmm/display.h>
#include <gdkmm/seat.h>

namespace feedcaster {

bool ModifierHeld(const Gtk::Widget& widget, Gdk::ModifierType modifier) {
    const auto seat = widget.get_display()->get_default_seat();
    const auto keyboard = seat ? seat->get_keyboard() : Glib::RefPtr<Gdk::Device>();
    // Every bit in `modifier` must be down: Shift|Ctrl asks for both.
    return keyboard && (keyboard->get_modifier_state() & modifier) == modifier;
}

}  // namespace feedcaster
