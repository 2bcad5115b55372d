#include "gtk/window/HeaderBand.h"

#include <gtkmm/snapshot.h>

#include "pages/layout/PageLayouts.h"

namespace feedcaster {

HeaderBand::HeaderBand(Glib::RefPtr<Gdk::Texture> headerImage)
    : Glib::ObjectBase("FeedcasterHeaderBand"), headerImage_(std::move(headerImage)) {}

void HeaderBand::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    Gdk::RGBA band;
    band.set_rgba_u(18 * 257, 71 * 257, 116 * 257);
    snapshot->append_color(band, Gdk::Rectangle(0, 0, get_width(), kHeaderHeight));
    if (headerImage_) {
        // Unscaled, whatever the image's own size.
        snapshot->append_texture(headerImage_,
                                 Gdk::Rectangle(kHeaderImageLeft, 0, headerImage_->get_width(),
                                                headerImage_->get_height()));
    }
}

}  // namespace feedcaster
