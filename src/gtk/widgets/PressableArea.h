#pragma once

#include <glibmm/extraclassinit.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/widget.h>

namespace feedcaster {

// Gives the widget types built on PressableArea the button role, so that screen readers announce
// them as buttons with their names.
class ButtonRoleClassInit : public Glib::ExtraClassInit {
public:
    ButtonRoleClassInit();
};

// A widget that behaves as a push button and draws itself: pressed while the primary button is
// held on it, clicked when that button is released over it, aware of the pointer above it. Tab
// reaches it, and Enter and the space bar click it, with the theme's focus ring around it.
class PressableArea : public ButtonRoleClassInit, public Gtk::Widget {
public:
    sigc::signal<void()>& signal_clicked() { return clicked_; }
    // The gesture that presses it, for tests that drive it as a mouse would.
    Glib::RefPtr<Gtk::GestureClick> clickGesture() const { return gesture_; }

protected:
    // `focusOnClick`: a click also moves the keyboard focus to it (not for buttons that act on
    // what holds the focus, such as a browser's).
    PressableArea(const Glib::ustring& tooltip, bool focusOnClick);

    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }

private:
    void SetState(bool& state, bool value);

    Glib::RefPtr<Gtk::GestureClick> gesture_;
    bool pressed_ = false;
    bool hovered_ = false;
    sigc::signal<void()> clicked_;
};

}  // namespace feedcaster
