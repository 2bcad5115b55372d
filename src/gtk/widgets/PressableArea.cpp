/*
 * Builds a self-drawing push button out of GTK controllers. A primary-button click gesture sets
 * the pressed state, and releasing it inside the bounds emits clicked. A motion controller tracks
 * hovering, and a key controller emits clicked on Enter or space. Each state change queues a
 * redraw for the subclass that paints it.
 */
#include "gtk/widgets/PressableArea.h"

#include "gtk/widgets/AccessibleNames.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>

namespace feedcaster {
namespace {

void SetButtonRole(void* widgetClass, void*) {
    // Sets the role on the widget class, so every instance is reported as a button.
    gtk_widget_class_set_accessible_role(GTK_WIDGET_CLASS(widgetClass), GTK_ACCESSIBLE_ROLE_BUTTON);
}

}  // namespace

ButtonRoleClassInit::ButtonRoleClassInit() : Glib::ExtraClassInit(&SetButtonRole) {}

PressableArea::PressableArea(const Glib::ustring& tooltip, bool focusOnClick) {
    set_cursor("pointer");
    set_tooltip_text(tooltip);
    // The tooltip also serves as the name screen readers give.
    SetAccessibleName(*this, tooltip);

    gesture_ = Gtk::GestureClick::create();
    gesture_->set_button(GDK_BUTTON_PRIMARY);
    gesture_->signal_pressed().connect([this, focusOnClick](int, double, double) {
        if (focusOnClick) {
            grab_focus();
        }
        SetState(pressed_, true);
    });
    gesture_->signal_released().connect([this](int, double x, double y) {
        // Read before the reset, because a release after a cancelled press must not click.
        const bool wasPressed = pressed_;
        SetState(pressed_, false);
        // Released outside the button: no click, as with any push button.
        if (wasPressed && get_sensitive() && x >= 0 && y >= 0 && x < get_width() &&
            y < get_height()) {
            clicked_.emit();
        }
    });
    // A stopped gesture, such as one cancelled by a grab, drops the pressed state without a click.
    gesture_->signal_stopped().connect([this] { SetState(pressed_, false); });
    add_controller(gesture_);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) { SetState(hovered_, true); });
    motion->signal_leave().connect([this] { SetState(hovered_, false); });
    add_controller(motion);
    // The subclass draws its insensitive look itself, so a change of sensitivity needs a redraw.
    property_sensitive().signal_changed().connect([this] { queue_draw(); });

    set_focusable(true);
    add_css_class("pressable");
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            // The keyboard clicks at once, with no pressed state drawn; returning true keeps the
            // key from the widgets above.
            if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_space) {
                clicked_.emit();
                return true;
            }
            return false;
        },
        false);
    add_controller(keys);
}

void PressableArea::SetState(bool& state, bool value) {
    // Redraws only on a real change, so repeated enter or press events cost nothing.
    if (state != value) {
        state = value;
        queue_draw();
    }
}

}  // namespace feedcaster
