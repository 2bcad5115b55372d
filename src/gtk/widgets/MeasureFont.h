#pragma once

#include <gtkmm/widget.h>

#include "pages/layout/DialogBaseUnits.h"

namespace feedcaster {

// Measures `widget`'s font as it is drawn now (its style's font at the desktop's text scaling):
// the width of the letters A to Z and a to z on one line and that line's height, in Pango units.
FontMeasure MeasureFont(const Gtk::Widget& widget);

}  // namespace feedcaster
