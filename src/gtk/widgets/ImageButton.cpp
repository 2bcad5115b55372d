/*
 * Draws a picture-only button by choosing one of four pictures from PressableArea's pressed and
 * hovered state and the widget's sensitivity. Its size is taken from the normal picture only.
 */
#include "gtk/widgets/ImageButton.h"

#include <gtkmm/snapshot.h>

namespace feedcaster {

ImageButton::ImageButton(std::array<ScaledArtwork, 4> pictures, const Glib::ustring& tooltip)
    : Glib::ObjectBase("FeedcasterImageButton"),
      PressableArea(tooltip, false),
      pictures_(std::move(pictures)) {}

// The checks run in order, so pressed outranks hover, and hover outranks the sensitivity check.
ImageButton::Picture ImageButton::CurrentPicture() const {
    if (pressed()) {
        return kPressed;
    }
    if (hovered()) {
        return kHover;
    }
    return get_sensitive() ? kNormal : kDisabled;
}

void ImageButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    // Integer halving: a 24-pixel button with a 15-pixel picture puts it at 4, leaving the extra
    // pixel below or to the right.
    ScaledArtwork& picture = pictures_[CurrentPicture()];
    // Centred, at its own size.
    picture.Draw(snapshot, *this, (get_width() - picture.width()) / 2,
                 (get_height() - picture.height()) / 2);
}

void ImageButton::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                int& minimumBaseline, int& naturalBaseline) const {
    const auto& picture = pictures_[kNormal];
    // Minimum equals natural, so a layout cannot shrink the button below kNormal's picture.
    minimum = natural =
        orientation == Gtk::Orientation::HORIZONTAL ? picture.width() : picture.height();
    minimumBaseline = naturalBaseline = -1;
}

}  // namespace feedcaster
