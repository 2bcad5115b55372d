#pragma once

namespace feedcaster {

// The application ID, the same everywhere: the GTK application, the window's X11 class and
// Wayland app ID, the desktop file's name and StartupWMClass, the icon names and the metainfo.
inline constexpr const char* kApplicationId = "org.orvanta.Feedcaster";

}  // namespace feedcaster
