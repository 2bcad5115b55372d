#pragma once

#include "pages/theme/ThemeColors.h"

namespace feedcaster {

// The theme's colours, read once each time the theme changes, for what the program draws itself.
const ThemePalette& ThemeColours();

// Loads the program's style sheet for the default display, once: the compact font and control
// heights the pixel layouts are made for, and the directory list's row colours, which follow the
// theme as it changes; and makes the program's icon known to the display's icon theme.
void InstallAppStyle();

}  // namespace feedcaster
