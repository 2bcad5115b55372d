#include "gtk/widgets/ImageButton.h"

#include <gtkmm/snapshot.h>

namespace feedcaster {

ImageButton::ImageButton(std::array<Glib::RefPtr<Gdk::Texture>, 4> pictures,
                         const Glib::ustring& tooltip)
    : Glib::ObjectBase("FeedcasterImageButton"),
      PressableArea(tooltip, false),
      pictures_(std::move(pictures)) {}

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
    const auto& picture = pictures_[CurrentPicture()];
    if (!picture) {
        return;
    }
    // Centred, unscaled.
    const int x = (get_width() - picture->get_width()) / 2;
    const int y = (get_height() - picture->get_height()) / 2;
    snapshot->append_texture(picture,
                             Gdk::Rectangle(x, y, picture->get_width(), picture->get_height()));
}

void ImageButton::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                int& minimumBaseline, int& naturalBaseline) const {
    const auto& picture = pictures_[kNormal];
    minimum = natural = !picture                                      ? 0
                        : orientation == Gtk::Orientation::HORIZONTAL ? picture->get_width()
                                                                      : picture->get_height();
    minimumBaseline = naturalBaseline = -1;
}

}  // namespace feedcaster
