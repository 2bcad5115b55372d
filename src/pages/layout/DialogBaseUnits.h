#pragma once

#include <cstdint>

namespace feedcaster {

// What a view measures of its page's font, in Pango units (1/1024 of a pixel): the width of the
// 52 letters A to Z and a to z set on one line, and the height of that line. Both follow the
// font's size at the desktop's text scaling.
struct FontMeasure {
    int64_t alphabetWidth = 0;
    int64_t lineHeight = 0;
};
inline constexpr int64_t kPangoUnitsPerPixel = 1024;
inline constexpr int64_t kAlphabetLetters = 52;

// A dialog's base units in pixels: the font's average character width across and its line
// height down. A dialog unit is a quarter of the first across and an eighth of the second down.
struct DialogBaseUnits {
    int x = 6;
    int y = 13;

    bool operator==(const DialogBaseUnits&) const = default;
};

// The base units of the pages' font, DejaVu Sans Condensed 8 pt, at 96 dpi (text at 1×): the
// units the layouts' pixel literals were drawn for.
inline constexpr DialogBaseUnits kReferenceBaseUnits{6, 13};

// The base units of a measured font: its average character width and its line height, each
// rounded up to a whole pixel, so that the layout grows at least as fast as the text. A measure
// that is not positive (no font) gives kReferenceBaseUnits; no unit exceeds 1000 pixels.
DialogBaseUnits BaseUnitsOf(FontMeasure measure);

// value * numerator / denominator, rounded down also for negative values.
int ScaleRoundingDown(int value, int numerator, int denominator);

}  // namespace feedcaster
