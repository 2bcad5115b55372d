#include "gtk/widgets/Artwork.h"

#include <gio/gio.h>
#include <glibmm/error.h>

#include <string>

namespace feedcaster {

Glib::RefPtr<Gdk::Texture> LoadArtwork(std::string_view name) {
    const std::string path = "/org/orvanta/feedcaster/artwork/" + std::string(name);
    // GDK aborts the program on a resource that is missing rather than reporting it, so look
    // first.
    if (!g_resources_get_info(path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr, nullptr,
                              nullptr)) {
        return {};
    }
    try {
        return Gdk::Texture::create_from_resource(path);
    } catch (const Glib::Error&) {
        return {};
    }
}

}  // namespace feedcaster
