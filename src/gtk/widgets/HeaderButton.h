#pragma once

#include "gtk/widgets/PressableArea.h"
#include "gtk/widgets/ScaledArtwork.h"

namespace feedcaster {

// A push button that is only its picture (drawn for the screen's scale factor): drawn at its
// top-left corner, one pixel to the right
// and one down while the button is held pressed. It takes the keyboard focus and is pressed by a
// click, Enter or the space bar.
class HeaderButton : public PressableArea {
public:
    HeaderButton(ScaledArtwork picture, const Glib::ustring& accessibleName);

    // Where the picture is drawn: 0 normally, 1 while pressed.
    int PictureOffset() const { return pressed() ? 1 : 0; }
    const ScaledArtwork& picture() const { return picture_; }

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                       int& minimumBaseline, int& naturalBaseline) const override;

private:
    ScaledArtwork picture_;
};

}  // namespace feedcaster
