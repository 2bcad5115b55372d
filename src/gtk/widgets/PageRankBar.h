#pragma once

#include <cairomm/context.h>

#include <cstdint>

namespace feedcaster {

// Draws a page-rank bar into a cell of `width` × `height`: inset by two pixels, a white box with a
// grey frame, and inside it, two pixels further in, a green bar of rank tenths from the left.
void DrawPageRankBar(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height,
                     int32_t pageRank);

}  // namespace feedcaster
