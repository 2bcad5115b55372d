/*
 * Loads a picture by name for a given scale factor and caches the last result. The logical size
 * comes from the scale-1 picture at construction. Draw fetches the texture for the widget's
 * current factor and places it at that fixed size.
 */
#include "gtk/widgets/ScaledArtwork.h"

#include "gtk/widgets/Artwork.h"
#include "pages/layout/ArtworkDensity.h"

namespace feedcaster {

ScaledArtwork::ScaledArtwork(std::string name) : name_(std::move(name)) {
    // Loading for factor 1 also fills the cache, so a first Draw on a scale-1 screen loads nothing
    // more.
    if (const auto& plain = TextureFor(1)) {
        width_ = plain->get_width();
        height_ = plain->get_height();
    }
}

const Glib::RefPtr<Gdk::Texture>& ScaledArtwork::TextureFor(int scaleFactor) {
    // Asking again for the same factor returns the cached result, even when that result is a null
    // texture.
    if (scaleFactor == scaleFactor_) {
        return texture_;
    }
    scaleFactor_ = scaleFactor;
    texture_.reset();
    density_ = 1;
    // The files are tried in the order ArtworkFilesFor gives; the first that loads sets both the
    // texture and its density.
    for (const ArtworkFile& file : ArtworkFilesFor(name_, scaleFactor)) {
        if (auto texture = LoadArtwork(file.name)) {
            texture_ = texture;
            density_ = file.density;
            break;
        }
    }
    return texture_;
}

void ScaledArtwork::Draw(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Gtk::Widget& widget,
                         int x, int y) {
    // Nothing is drawn without a texture or with a zero size; either density is drawn at width_ ×
    // height_ logical pixels.
    if (const auto& texture = TextureFor(widget.get_scale_factor()); texture && *this) {
        snapshot->append_texture(texture, Gdk::Rectangle(x, y, width_, height_));
    }
}

}  // namespace feedcaster
