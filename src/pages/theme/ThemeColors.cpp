/*
 * Computes WCAG 2 luminance and contrast and picks the program's accent colours against the
 * theme's colours. Each picker walks a fixed, ordered list of candidates and takes the first whose
 * least contrast over all the given backgrounds reaches a minimum, falling back to black or white.
 * ThemeStyleSheet derives the striped and selected row colours by blending, picks one red that
 * must read on all three, and formats every chosen colour as CSS rgb() text. The candidate lists
 * are built once, on first use.
 */
#include "pages/theme/ThemeColors.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace feedcaster {
namespace {

// Undoes the sRGB curve: 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214, while values up to
// 0.04045 use the straight segment.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{1, 1, 1};

// Maps 0–255 to 0–1, e.g. 128 to about 0.502.
Rgb Bytes(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0};
}

// The lowest contrast of `colour` on any of `backgrounds`.
double LeastContrast(Rgb colour, const std::vector<Rgb>& backgrounds) {
    // 21 is the highest ratio possible, so any background can only lower it; with no backgrounds
    // 21 is returned and the first candidate always passes.
    double least = 21;
    for (const Rgb& background : backgrounds) {
        least = std::min(least, ContrastRatio(colour, background));
    }
    return least;
}

// The first of `candidates` with at least `minimum` contrast on each of `backgrounds`, else
// black or white, whichever has more.
template <size_t N>
Rgb FirstWithContrast(const std::array<Rgb, N>& candidates, const std::vector<Rgb>& backgrounds,
                      double minimum) {
    for (const Rgb& candidate : candidates) {
        if (LeastContrast(candidate, backgrounds) >= minimum) {
            return candidate;
        }
    }
    // On a tie black wins, since the test is >=.
    return LeastContrast(kBlack, backgrounds) >= LeastContrast(kWhite, backgrounds) ? kBlack
                                                                                    : kWhite;
}

// Ordered from the most saturated red outwards: darker reds serve light backgrounds, lighter
// ones dark backgrounds.
const std::array<Rgb, 7>& Reds() {
    // Built on the first call and reused afterwards.
    static const std::array<Rgb, 7> reds = {
        Bytes(255, 0, 0),   Bytes(224, 27, 36),   Bytes(192, 28, 40), Bytes(255, 123, 99),
        Bytes(165, 29, 45), Bytes(255, 163, 148), Bytes(128, 0, 0)};
    return reds;
}

const std::array<Rgb, 4>& Greens() {
    static const std::array<Rgb, 4> greens = {Bytes(0, 128, 64), Bytes(46, 194, 126),
                                              Bytes(0, 96, 48), Bytes(143, 240, 164)};
    return greens;
}

const std::array<Rgb, 3>& Blues() {
    static const std::array<Rgb, 3> blues = {Bytes(0, 0, 238), Bytes(120, 174, 237),
                                             Bytes(153, 193, 241)};
    return blues;
}

const std::array<Rgb, 3>& Purples() {
    static const std::array<Rgb, 3> purples = {Bytes(85, 26, 139), Bytes(192, 97, 203),
                                               Bytes(220, 138, 221)};
    return purples;
}

}  // namespace

// The weights sum to 1, so white gives 1 and black 0.
double RelativeLuminance(Rgb colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

double ContrastRatio(Rgb first, Rgb second) {
    const double a = RelativeLuminance(first), b = RelativeLuminance(second);
    // Order does not matter: black and white give (1 + 0.05) / (0 + 0.05) = 21 either way.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb Blend(Rgb under, Rgb over, double alpha) {
    // alpha 0 gives `under`, 1 gives `over`; black over white at 0.05 gives 0.95 in each channel.
    const auto mix = [alpha](double u, double o) { return u + (o - u) * alpha; };
    return {mix(under.red, over.red), mix(under.green, over.green), mix(under.blue, over.blue)};
}

Rgb HighlightRed(Rgb background, double minimum) {
    // The braced argument builds a one-element vector.
    return FirstWithContrast(Reds(), {background}, minimum);
}

Rgb HighlightRed(const std::vector<Rgb>& backgrounds, double minimum) {
    return FirstWithContrast(Reds(), backgrounds, minimum);
}

Rgb RankBarGreen(Rgb background) {
    // 3.0 rather than 4.5, since the bar is a graphic, not text.
    return FirstWithContrast(Greens(), {background}, 3.0);
}

Rgb LinkColour(Rgb background, bool visited) {
    return visited ? FirstWithContrast(Purples(), {background}, 4.5)
                   : FirstWithContrast(Blues(), {background}, 4.5);
}

std::string CssColour(Rgb colour) {
    const auto byte = [](double channel) {
        return std::to_string(static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255)));
    };
    return "rgb(" + byte(colour.red) + ", " + byte(colour.green) + ", " + byte(colour.blue) + ")";
}

std::string ThemeStyleSheet(const ThemePalette& theme) {
    // On a white view with black text this gives 0.95 in each channel.
    const Rgb stripe = Blend(theme.viewBackground, theme.viewText, kStripeAlpha);
    const Rgb selected = Blend(theme.viewBackground, theme.selectionBackground, kSelectionAlpha);
    // A new directory's red reads on plain, striped and selected rows alike.
    const Rgb red = HighlightRed({theme.viewBackground, stripe, selected});
    const std::string selectedCell =
        "columnview.directory-list > listview > row:selected .directory-cell";
    // The selected-cell rule with .new-directory has one more class than the plain selected-cell
    // label rule, so new directories stay red on selected rows instead of taking the view's text
    // colour.
    return ".directory-cell.new-directory label { color: " + CssColour(red) + "; }\n" +
           selectedCell + " { background-color: " + CssColour(selected) + "; }\n" + selectedCell +
           " label { color: " + CssColour(theme.viewText) + "; }\n" + selectedCell +
           ".new-directory label { color: " + CssColour(red) + "; }\n" +
           "label.report-count-highlighted { color: " +
           CssColour(HighlightRed(theme.windowBackground)) + "; }\n" +
           "label.link-label { color: " + CssColour(LinkColour(theme.windowBackground, false)) +
           "; }\n" + "label.link-label.visited { color: " +
           CssColour(LinkColour(theme.windowBackground, true)) + "; }\n";
}

}  // namespace feedcaster
