#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/widget.h>

namespace feedcaster {

// The dark band across the top of the main window, with the header image at x = 150. The logo and
// the header buttons are widgets of their own on top of it.
class HeaderBand : public Gtk::Widget {
public:
    explicit HeaderBand(Glib::RefPtr<Gdk::Texture> headerImage);

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    Glib::RefPtr<Gdk::Texture> headerImage_;
};

}  // namespace feedcaster
