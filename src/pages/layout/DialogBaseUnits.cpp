/*
 * Turns a measured font into whole-pixel dialog base units, and scales integers with rounding
 * toward minus infinity.
 */
#include "pages/layout/DialogBaseUnits.h"

#include <algorithm>

namespace feedcaster {
namespace {

constexpr int64_t kLargestUnit = 1000;

// numerator / denominator rounded up, for a positive numerator and denominator; at most
// kLargestUnit.
int RoundUp(int64_t numerator, int64_t denominator) {
    const int64_t quotient = numerator / denominator + (numerator % denominator != 0 ? 1 : 0);
    return static_cast<int>(std::min(quotient, kLargestUnit));
}

}  // namespace

DialogBaseUnits BaseUnitsOf(FontMeasure measure) {
    if (measure.alphabetWidth <= 0 || measure.lineHeight <= 0) {
        return kReferenceBaseUnits;
    }
    // Example: alphabetWidth 319488 over 52 × 1024 = 53248 gives exactly 6; 319489 rounds up to 7.
    return {RoundUp(measure.alphabetWidth, kAlphabetLetters * kPangoUnitsPerPixel),
            RoundUp(measure.lineHeight, kPangoUnitsPerPixel)};
}

int ScaleRoundingDown(int value, int numerator, int denominator) {
    const long long scaled = static_cast<long long>(value) * numerator;
    long long quotient = scaled / denominator;
    // Integer division truncates toward zero, so an inexact negative quotient is one too high: -7
    // × 1 / 2 gives -3, lowered here to -4.
    if (scaled % denominator != 0 && scaled < 0) {
        --quotient;
    }
    return static_cast<int>(quotient);
}

}  // namespace feedcaster
