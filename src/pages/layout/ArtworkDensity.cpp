/*
 * Lists the picture files to try, the "@2x" variant first when the screen's scale is 2 or more.
 */
#include "pages/layout/ArtworkDensity.h"

namespace feedcaster {

std::vector<ArtworkFile> ArtworkFilesFor(std::string_view name, int scaleFactor) {
    std::vector<ArtworkFile> files;
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a name like ".png" to its plain file only.
    if (scaleFactor >= 2 && dot != std::string_view::npos && dot > 0) {
        files.push_back(
            {std::string(name.substr(0, dot)) + "@2x" + std::string(name.substr(dot)), 2});
    }
    files.push_back({std::string(name), 1});
    return files;
}

}  // namespace feedcaster
