/*
 * Builds a picture-only button on PressableArea. The constructor adds the "header-button" class,
 * which the app style sheet uses for a white focus outline. The snapshot draws the texture at its
 * own size, offset by PictureOffset while pressed, and measuring asks for the texture's size.
 */
#include "gtk/widgets/HeaderButton.h"

#include <gtkmm/snapshot.h>

namespace feedcaster {

HeaderButton::HeaderButton(Glib::RefPtr<Gdk::Texture> picture, const Glib::ustring& accessibleName)
    : Glib::ObjectBase("FeedcasterHeaderButton"),
      PressableArea(accessibleName, true),
      picture_(std::move(picture)) {
    add_css_class("header-button");
}

void HeaderButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    // With a null texture nothing is drawn, and measuring below gives 0 by 0.
    if (!picture_) {
        return;
    }
    // Unscaled, cut to the button's own area.
    snapshot->push_clip(Gdk::Rectangle(0, 0, get_width(), get_height()));
    // While pressed, the one-pixel offset can push the last row and column past the button, and
    // the clip set above cuts them off.
    snapshot->append_texture(picture_,
                             Gdk::Rectangle(PictureOffset(), PictureOffset(), picture_->get_width(),
                                            picture_->get_height()));
    snapshot->pop();
}

void HeaderButton::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                 int& minimumBaseline, int& naturalBaseline) const {
    // Zero lets a layout shrink the button below its picture.
    minimum = 0;
    natural = !picture_                                     ? 0
              : orientation == Gtk::Orientation::HORIZONTAL ? picture_->get_width()
                                                            : picture_->get_height();
    minimumBaseline = naturalBaseline = -1;
}

}  // namespace feedcaster
