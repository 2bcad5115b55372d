#pragma once

#include <gdkmm/texture.h>

#include <array>

#include "gtk/widgets/PressableArea.h"

namespace feedcaster {

// A button that is only a picture, with one picture for each state: normal, under the pointer,
// disabled, and held pressed. No frame or focus ring is drawn. A tooltip names it.
class ImageButton : public PressableArea {
public:
    enum Picture { kNormal = 0, kHover = 1, kDisabled = 2, kPressed = 3 };

    ImageButton(std::array<Glib::RefPtr<Gdk::Texture>, 4> pictures, const Glib::ustring& tooltip);

    // The picture drawn now.
    Picture CurrentPicture() const;

protected:
    void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                       int& minimumBaseline, int& naturalBaseline) const override;

private:
    std::array<Glib::RefPtr<Gdk::Texture>, 4> pictures_;
};

}  // namespace feedcaster
