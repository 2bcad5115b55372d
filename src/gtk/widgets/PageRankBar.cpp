#include "gtk/widgets/PageRankBar.h"

#include "pages/layout/DirectoryPageLayout.h"

namespace feedcaster {

void DrawPageRankBar(const Cairo::RefPtr<Cairo::Context>& cairo, int width, int height,
                     int32_t pageRank) {
    const int frameWidth = width - 4, frameHeight = height - 4;
    if (frameWidth <= 0 || frameHeight <= 0) {
        return;
    }
    cairo->rectangle(2, 2, frameWidth, frameHeight);
    cairo->set_source_rgb(1, 1, 1);
    cairo->fill_preserve();
    cairo->set_source_rgb(160 / 255.0, 160 / 255.0, 160 / 255.0);
    cairo->set_line_width(1);
    cairo->stroke();
    const int filled = PageRankBarWidth(pageRank, frameWidth - 4);
    if (filled > 0 && frameHeight > 4) {
        cairo->rectangle(4, 4, filled, frameHeight - 4);
        cairo->set_source_rgb(0, 128 / 255.0, 64 / 255.0);
        cairo->fill();
    }
}

}  // namespace feedcaster
