/*
 * Draws one of four textures, chosen from pressed_, hovered_ and the widget's sensitivity, centred
 * in its area. A primary-button gesture sets pressed_, and a release inside the widget while it is
 * sensitive emits clicked_. A motion controller tracks hovered_. Every state change, including a
 * change of sensitivity, queues a redraw, so the snapshot always reflects CurrentPicture.
 */
#include "ui/framework/ImageButton.h"

#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/snapshot.h>

namespace feedcaster {

ImageButton::ImageButton(std::array<Glib::RefPtr<Gdk::Texture>, 4> pictures,
                         const Glib::ustring& tooltip)
    : Glib::ObjectBase("FeedcasterImageButton"), pictures_(std::move(pictures)) {
    set_tooltip_text(tooltip);
    set_cursor("pointer");
    gesture_ = Gtk::GestureClick::create();
    gesture_->set_button(GDK_BUTTON_PRIMARY);
    gesture_->signal_pressed().connect([this](int, double, double) {
        pressed_ = true;
        queue_draw();
    });
    gesture_->signal_released().connect([this](int, double x, double y) {
        const bool wasPressed = pressed_;
        pressed_ = false;
        queue_draw();
        // The sensitivity check means a button made insensitive while held emits nothing on
        // release.
        if (wasPressed && get_sensitive() && x >= 0 && y >= 0 && x < get_width() &&
            y < get_height()) {
            clicked_.emit();
        }
    });
    gesture_->signal_stopped().connect([this] {
        pressed_ = false;
        queue_draw();
    });
    add_controller(gesture_);
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) {
        hovered_ = true;
        queue_draw();
    });
    motion->signal_leave().connect([this] {
        hovered_ = false;
        queue_draw();
    });
    add_controller(motion);
    property_sensitive().signal_changed().connect([this] { queue_draw(); });
}

ImageButton::Picture ImageButton::CurrentPicture() const {
    // Pressed wins over hover, and hover over the disabled state, so a disabled button under the
    // pointer shows kHover.
    if (pressed_) {
        return kPressed;
    }
    if (hovered_) {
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
    // Only the normal picture sets the size, with minimum equal to natural; the other pictures are
    // centred within it.
    const auto& picture = pictures_[kNormal];
    minimum = natural = !picture                                      ? 0
                        : orientation == Gtk::Orientation::HORIZONTAL ? picture->get_width()
                                                                      : picture->get_height();
    minimumBaseline = naturalBaseline = -1;
}

}  // namespace feedcaster
