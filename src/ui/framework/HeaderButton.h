#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/widget.h>

namespace feedcaster {

// A push button that is only its picture: drawn at its top-left corner, one pixel to the right
// and one down while the button is held pressed. It takes the keyboard focus and is pressed by a
// click, Enter or the space bar.
class HeaderButton : public Gtk::Widget {
public:
    HeaderButton(Glib::RefPtr<Gdk::Texture> picture, const Glib::ustring& accessibleName);

    sigc::signal<void()>& signal_clicked() { return clicked_; }
    // Where the picture is drawn: 0 normally, 1 while pressed.
    int PictureOffset() const { return pressed_ ? 1 : 0; }

    // The gesture that presses it, for tests that drive it as a mouse would.
    Glib::RefPtr<Gtk::GestureClick> clickGesture() const { return gesture_; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                       int& minimumBaseline, int& naturalBaseline) const override;

private:
    void SetPressed(bool pressed);

    Glib::RefPtr<Gdk::Texture> picture_;
    Glib::RefPtr<Gtk::GestureClick> gesture_;
    bool pressed_ = false;
    sigc::signal<void()> clicked_;
};

}  // namespace feedcaster
