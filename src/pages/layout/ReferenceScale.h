#pragma once

#include "pages/layout/DialogBaseUnits.h"
#include "pages/layout/PixelRect.h"

namespace feedcaster {

// Turns pixel literals drawn for kReferenceBaseUnits into pixels for the base units in use:
// lengths across scale by units.x / 6, lengths down by units.y / 13, rounded down. Rectangles
// scale edge by edge, so rectangles apart stay apart and one inside another stays inside. At the
// reference units every value stays what it is.
class ReferenceScale {
public:
    explicit ReferenceScale(DialogBaseUnits units) : units_(units) {}

    int Across(int pixels) const;
    int Down(int pixels) const;
    // A rectangle placed from the page's top left corner.
    PixelRect Rect(PixelRect reference) const;
    // A rectangle placed from the top right corner of a page `width` pixels wide: `reference.x`
    // is its left edge's (negative) offset from the right edge.
    PixelRect FromRight(int width, PixelRect reference) const;

private:
    DialogBaseUnits units_;
};

}  // namespace feedcaster
