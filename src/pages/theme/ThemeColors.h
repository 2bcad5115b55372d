#pragma once

#include <string>
#include <vector>

namespace feedcaster {

// A colour of the theme or of the program, in sRGB, each channel from 0 to 1.
struct Rgb {
    double red = 0;
    double green = 0;
    double blue = 0;

    bool operator==(const Rgb&) const = default;
};

// The colour's relative luminance as WCAG 2 defines it: 0 for black, 1 for white.
double RelativeLuminance(Rgb colour);

// The WCAG 2 contrast ratio of two colours, from 1 (none) to 21 (black on white).
double ContrastRatio(Rgb first, Rgb second);

// `over` laid over `under` with the opacity `alpha` (0 to 1).
Rgb Blend(Rgb under, Rgb over, double alpha);

// The opacity of the theme's text colour that stripes every other directory row.
inline constexpr double kStripeAlpha = 0.05;

// The opacity of the theme's selection colour over the view that marks a selected directory row.
inline constexpr double kSelectionAlpha = 0.3;

// Text that must stand out in red on `background` (a new directory's name, the "New" count): the
// reddest of the program's reds, from a pure red through darker and lighter ones, that keeps a
// contrast of at least `minimum` with it. On a background where no red reaches it, the text
// colour with the most contrast, black or white.
Rgb HighlightRed(Rgb background, double minimum = 4.5);
// The same for text that is shown on any of `backgrounds`: the red reaches `minimum` on each.
Rgb HighlightRed(const std::vector<Rgb>& backgrounds, double minimum = 4.5);

// The filled part of the page-rank bar on `background`: a green that keeps a contrast of at least
// 3:1 (what a graphic needs) with it, or black or white where no green does.
Rgb RankBarGreen(Rgb background);

// A link's colour on `background`, blue or once visited purple, from the browsers' classic ones
// through lighter ones, keeping a contrast of at least 4.5:1.
Rgb LinkColour(Rgb background, bool visited);

// "rgb(R, G, B)" with channels from 0 to 255, for a style sheet.
std::string CssColour(Rgb colour);

// The theme's colours that the program's own are chosen against.
struct ThemePalette {
    Rgb viewBackground;
    Rgb viewText;
    Rgb windowBackground;
    Rgb selectionBackground;
};

// The colours of the directory list and the "New" count for `theme`: the style sheet that the
// program lays over the theme's own. Selected rows are the view tinted with the selection colour
// and keep the view's text colour, so that plain and new directories read on them as well.
std::string ThemeStyleSheet(const ThemePalette& theme);

}  // namespace feedcaster
