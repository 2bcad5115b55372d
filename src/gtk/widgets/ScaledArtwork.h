#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/widget.h>

#include <string>

namespace feedcaster {

// One of the program's pictures, drawn for the scale factor of the screen it is on: the
// double-density file ("help@2x.png") on a screen of scale 2 or more, the plain one otherwise
// (ArtworkFilesFor). Either is drawn at the plain picture's size in logical pixels, so it is sharp
// at both scales. A picture that cannot be loaded leaves its place blank.
class ScaledArtwork {
public:
    // `name` is the plain file's name in the resource bundle, e.g. "help.png".
    explicit ScaledArtwork(std::string name);

    // The picture's size in logical pixels; 0 when there is none.
    int width() const { return width_; }
    int height() const { return height_; }
    explicit operator bool() const { return width_ > 0 && height_ > 0; }

    // The picture for a screen of `scaleFactor`, loaded when the factor differs from the last.
    const Glib::RefPtr<Gdk::Texture>& TextureFor(int scaleFactor);
    // Pixels per logical pixel of the picture last chosen: 1, or 2 for the double-density file.
    int density() const { return density_; }

    // Draws the picture for `widget`'s scale factor with its top left corner at (x, y).
    void Draw(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Gtk::Widget& widget, int x, int y);

private:
    std::string name_;
    int scaleFactor_ = 0;
    int density_ = 1;
    int width_ = 0;
    int height_ = 0;
    Glib::RefPtr<Gdk::Texture> texture_;
};

}  // namespace feedcaster
