/*
 * Draws the header band as a solid strip of kHeaderHeight across the widget's full width, then the
 * header image over it at kHeaderImageLeft.
 */
#include "gtk/window/HeaderBand.h"

#include <gtkmm/snapshot.h>

#include "pages/layout/PageLayouts.h"

namespace feedcaster {

HeaderBand::HeaderBand(ScaledArtwork headerImage)
    : Glib::ObjectBase("FeedcasterHeaderBand"), headerImage_(std::move(headerImage)) {}

void HeaderBand::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    Gdk::RGBA band;
    // The factor 257 scales each 0–255 channel to the 0–65535 range that set_rgba_u expects.
    band.set_rgba_u(18 * 257, 71 * 257, 116 * 257);
    snapshot->append_color(band, Gdk::Rectangle(0, 0, get_width(), kHeaderHeight));
    // At its own size.
    headerImage_.Draw(snapshot, *this, kHeaderImageLeft, 0);
}

}  // namespace feedcaster
