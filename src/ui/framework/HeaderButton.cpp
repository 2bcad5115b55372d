/*
 * A focusable widget drawn from one texture, whose click gesture and key controller both end in
 * clicked_. A primary-button press grabs focus and sets pressed_ through SetPressed, which redraws
 * only on a real change. While pressed_ is set, the snapshot draws the picture one pixel lower and
 * to the right. A release inside the widget emits the click, and a stopped gesture just clears the
 * press. Return, keypad Enter and space emit at once, with no pressed look.
 */
#include "ui/framework/HeaderButton.h"

#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/snapshot.h>

namespace feedcaster {

HeaderButton::HeaderButton(Glib::RefPtr<Gdk::Texture> picture, const Glib::ustring& accessibleName)
    : Glib::ObjectBase("FeedcasterHeaderButton"), picture_(std::move(picture)) {
    set_focusable(true);
    set_cursor("pointer");
    set_tooltip_text(accessibleName);
    // update_property takes a generic value, so the label is wrapped in a string-typed Glib::Value
    // first.
    Glib::Value<Glib::ustring> label;
    label.init(Glib::Value<Glib::ustring>::value_type());
    label.set(accessibleName);
    update_property(Gtk::Accessible::Property::LABEL, label);

    gesture_ = Gtk::GestureClick::create();
    gesture_->set_button(GDK_BUTTON_PRIMARY);
    gesture_->signal_pressed().connect([this](int, double, double) {
        grab_focus();
        SetPressed(true);
    });
    gesture_->signal_released().connect([this](int, double x, double y) {
        // Read before SetPressed clears it: a release after the gesture was stopped finds false
        // and emits nothing.
        const bool wasPressed = pressed_;
        SetPressed(false);
        // Released outside the button: no click, as with any push button.
        if (wasPressed && x >= 0 && y >= 0 && x < get_width() && y < get_height()) {
            clicked_.emit();
        }
    });
    gesture_->signal_stopped().connect([this] { SetPressed(false); });
    add_controller(gesture_);

    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            // Returning true ends the key event here; other keys go on to other handlers. The
            // trailing false connects this before the default handlers.
            if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_space) {
                clicked_.emit();
                return true;
            }
            return false;
        },
        false);
    add_controller(keys);
}

void HeaderButton::SetPressed(bool pressed) {
    if (pressed_ != pressed) {
        pressed_ = pressed;
        queue_draw();
    }
}

void HeaderButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
    if (!picture_) {
        return;
    }
    // Unscaled, cut to the button's own area.
    snapshot->push_clip(Gdk::Rectangle(0, 0, get_width(), get_height()));
    // The clip keeps the one-pixel shift while pressed from spilling past the right and bottom
    // edges.
    snapshot->append_texture(picture_,
                             Gdk::Rectangle(PictureOffset(), PictureOffset(), picture_->get_width(),
                                            picture_->get_height()));
    snapshot->pop();
}

void HeaderButton::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                 int& minimumBaseline, int& naturalBaseline) const {
    // The natural size is the picture's, but the minimum is 0, so a smaller allocation crops the
    // picture through the clip.
    minimum = 0;
    natural = !picture_                                     ? 0
              : orientation == Gtk::Orientation::HORIZONTAL ? picture_->get_width()
                                                            : picture_->get_height();
    minimumBaseline = naturalBaseline = -1;
}

}  // namespace feedcaster
