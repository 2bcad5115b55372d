#pragma once

#include <cairomm/context.h>

#include <cstdint>

#include "pages/theme/ThemeColors.h"

namespace feedcaster {

// Draws a page-rank bar into a cell of `width` × `height`: inset by two pixels, a box in a light
// shade of the theme's `text` over its `background` with a frame of a stronger one, and inside
// it, two pixels further in, a green bar of rank tenths from the left, chosen to stand out on the
// box.
void DrawPageRankBar(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height,
                     int32_t pageRank, Rgb background, Rgb text);

}  // namespace feedcaster
