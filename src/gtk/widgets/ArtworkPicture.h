#pragma once

#include <gtkmm/widget.h>

#include "gtk/widgets/ScaledArtwork.h"

namespace feedcaster {

// A widget that is one picture of the program's artwork, drawn at its top left corner for the
// screen's scale factor, and as large as the picture in logical pixels.
class ArtworkPicture : public Gtk::Widget {
public:
    explicit ArtworkPicture(ScaledArtwork picture);

    const ScaledArtwork& picture() const { return picture_; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                       int& minimumBaseline, int& naturalBaseline) const override;

private:
    ScaledArtwork picture_;
};

}  // namespace feedcaster
