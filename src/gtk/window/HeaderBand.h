#pragma once

#include <gtkmm/widget.h>

#include "gtk/widgets/ScaledArtwork.h"

namespace feedcaster {

// The dark band across the top of the main window, with the header image at x = 150, drawn for
// the screen's scale factor. The logo and the header buttons are widgets of their own on top of
// it.
class HeaderBand : public Gtk::Widget {
public:
    explicit HeaderBand(ScaledArtwork headerImage);

    const ScaledArtwork& headerImage() const { return headerImage_; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

private:
    ScaledArtwork headerImage_;
};

}  // namespace feedcaster
