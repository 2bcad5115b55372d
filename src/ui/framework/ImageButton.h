#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/widget.h>

#include <array>

namespace feedcaster {

// A button that is only a picture, with one picture for each state: normal, under the pointer,
// disabled, and held pressed. No frame or focus ring is drawn. A tooltip names it.
class ImageButton : public Gtk::Widget {
public:
    enum Picture { kNormal = 0, kHover = 1, kDisabled = 2, kPressed = 3 };

    ImageButton(std::array<Glib::RefPtr<Gdk::Texture>, 4> pictures, const Glib::ustring& tooltip);

    sigc::signal<void()>& signal_clicked() { return clicked_; }
    // The picture drawn now.
    Picture CurrentPicture() const;
    Glib::RefPtr<Gtk::GestureClick> clickGesture() const { return gesture_; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                       int& minimumBaseline, int& naturalBaseline) const override;

private:
    std::array<Glib::RefPtr<Gdk::Texture>, 4> pictures_;
    Glib::RefPtr<Gtk::GestureClick> gesture_;
    bool pressed_ = false;
    bool hovered_ = false;
    sigc::signal<void()> clicked_;
};

}  // namespace feedcaster
