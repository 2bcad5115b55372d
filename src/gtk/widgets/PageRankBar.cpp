/*
 * Paints a page-rank bar with Cairo: a filled and framed box inset two pixels into the cell, then
 * a green bar two pixels inside the box whose width PageRankBarWidth works out from the rank. The
 * box and frame colours are mixes of the theme's background and text, and the green is chosen
 * against the box colour.
 */
#include "gtk/widgets/PageRankBar.h"

#include "pages/layout/DirectoryPageLayout.h"

namespace feedcaster {

void DrawPageRankBar(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height,
                     int32_t pageRank, Rgb background, Rgb text) {
    // Two pixels come off each side, so a 100 × 20 cell gives a 96 × 16 box at (2, 2); a cell of 4
    // pixels or less in either direction draws nothing.
    const int frameWidth = width - 4, frameHeight = height - 4;
    if (frameWidth <= 0 || frameHeight <= 0) {
        return;
    }
    cairo->rectangle(2, 2, frameWidth, frameHeight);
    const Rgb box = Blend(background, text, 0.06);
    const Rgb frame = Blend(background, text, 0.45);
    const Rgb bar = RankBarGreen(box);
    cairo->set_source_rgb(box.red, box.green, box.blue);
    // fill_preserve keeps the rectangle as the current path so that the stroke which follows draws
    // the frame round the same box.
    cairo->fill_preserve();
    cairo->set_source_rgb(frame.red, frame.green, frame.blue);
    cairo->set_line_width(1);
    cairo->stroke();
    // The bar may span the box less two pixels at each side: 92 pixels in the example, at most,
    // and 12 high from (4, 4).
    const int filled = PageRankBarWidth(pageRank, frameWidth - 4);
    if (filled > 0 && frameHeight > 4) {
        cairo->rectangle(4, 4, filled, frameHeight - 4);
        cairo->set_source_rgb(bar.red, bar.green, bar.blue);
        cairo->fill();
    }
}

}  // namespace feedcaster
