#pragma once

#include <gdkmm/texture.h>

#include <string_view>

namespace feedcaster {

// One of the program's pictures from its resource bundle, e.g. "logo.png"; empty when it cannot
// be loaded, and the place it would fill stays blank.
Glib::RefPtr<Gdk::Texture> LoadArtwork(std::string_view name);

}  // namespace feedcaster
