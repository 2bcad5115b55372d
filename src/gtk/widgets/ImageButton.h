#pragma once

#include <array>

#include "gtk/widgets/PressableArea.h"
#include "gtk/widgets/ScaledArtwork.h"

namespace feedcaster {

// A button that is only a picture, with one picture for each state: normal, under the pointer,
// disabled, and held pressed, each drawn for the screen's scale factor. No frame or focus ring
// is drawn. A tooltip names it.
class ImageButton : public PressableArea {
public:
    enum Picture { kNormal = 0, kHover = 1, kDisabled = 2, kPressed = 3 };

    ImageButton(std::array<ScaledArtwork, 4> pictures, const Glib::ustring& tooltip);

    // The picture drawn now.
    Picture CurrentPicture() const;
    const ScaledArtwork& picture(Picture which) const { return pictures_[which]; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                       int& minimumBaseline, int& naturalBaseline) const override;

private:
    std::array<ScaledArtwork, 4> pictures_;
};

}  // namespace feedcaster
