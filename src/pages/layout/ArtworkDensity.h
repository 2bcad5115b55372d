#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace feedcaster {

// The program's pictures come in two densities: "name.png", drawn for screens of scale 1, and
// "name@2x.png", with twice the pixels each way, for screens of scale 2 and above. Either is
// shown at the plain picture's size in the window's own (logical) pixels.
struct ArtworkFile {
    std::string name;  // e.g. "help@2x.png"
    int density = 1;   // pixels of the picture per logical pixel, each way

    bool operator==(const ArtworkFile&) const = default;
};

// The files to try for the picture `name` ("help.png") on a screen of `scaleFactor`, best first;
// the plain file comes last, so that a missing high-density picture still leaves a picture.
std::vector<ArtworkFile> ArtworkFilesFor(std::string_view name, int scaleFactor);

}  // namespace feedcaster
