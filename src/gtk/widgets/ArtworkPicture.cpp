/*
 * Shows one ScaledArtwork as a widget: the snapshot draws it at the origin, and measuring reports
 * its size as natural but zero as minimum.
 */
#include "gtk/widgets/ArtworkPicture.h"

namespace feedcaster {

ArtworkPicture::ArtworkPicture(ScaledArtwork picture)
    : Glib::ObjectBase("FeedcasterArtworkPicture"), picture_(std::move(picture)) {}

void ArtworkPicture::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    picture_.Draw(snapshot, *this, 0, 0);
}

void ArtworkPicture::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                   int& minimumBaseline, int& naturalBaseline) const {
    // Zero lets a parent give it less room than the picture.
    minimum = 0;
    natural = orientation == Gtk::Orientation::HORIZONTAL ? picture_.width() : picture_.height();
    // -1 means the widget has no baseline.
    minimumBaseline = naturalBaseline = -1;
}

}  // namespace feedcaster
