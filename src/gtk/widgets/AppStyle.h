#pragma once

namespace feedcaster {

// Loads the program's style sheet for the default display, once: the compact font and control
// heights the pixel layouts are made for, and the directory list's row colours; and makes the
// program's icon known to the display's icon theme.
void InstallAppStyle();

}  // namespace feedcaster
