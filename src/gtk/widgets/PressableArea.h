#pragma once

#include <gtkmm/gestureclick.h>
#include <gtkmm/widget.h>

namespace feedcaster {

// A widget that behaves as a push button and draws itself: pressed while the primary button is
// held on it, clicked when that button is released over it, aware of the pointer above it. When
// it takes the focus, Enter and the space bar click it too.
class PressableArea : public Gtk::Widget {
public:
    sigc::signal<void()>& signal_clicked() { return clicked_; }
    // The gesture that presses it, for tests that drive it as a mouse would.
    Glib::RefPtr<Gtk::GestureClick> clickGesture() const { return gesture_; }

protected:
    PressableArea(const Glib::ustring& tooltip, bool takesFocus);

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
