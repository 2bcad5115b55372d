/*
 * Scales pixel literals drawn at the reference base units to the units in use, one axis at a time;
 * Rect scales a rectangle's edges, and FromRight builds on Rect, then shifts the result by the
 * page width.
 */
#include "pages/layout/ReferenceScale.h"

namespace feedcaster {

int ReferenceScale::Across(int pixels) const {
    return ScaleRoundingDown(pixels, units_.x, kReferenceBaseUnits.x);
}

int ReferenceScale::Down(int pixels) const {
    return ScaleRoundingDown(pixels, units_.y, kReferenceBaseUnits.y);
}

PixelRect ReferenceScale::Rect(PixelRect reference) const {
    const int left = Across(reference.x);
    const int top = Down(reference.y);
    // The width is the scaled right edge minus the scaled left, so rectangles that touch still
    // touch: at units.x 9, x 1 and width 1 give left 1, right 3, width 2.
    return {left, top, Across(reference.x + reference.width) - left,
            Down(reference.y + reference.height) - top};
}

PixelRect ReferenceScale::FromRight(int width, PixelRect reference) const {
    PixelRect rect = Rect(reference);
    rect.x += width;
    return rect;
}

}  // namespace feedcaster
