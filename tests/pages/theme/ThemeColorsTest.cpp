// The colours the program chooses against the theme: readable on light, dark and high-contrast
// backgrounds, plain rows and striped ones.
#include "pages/theme/ThemeColors.h"

#include <gtest/gtest.h>

namespace feedcaster {
namespace {

// Converts 0 to 255 channel values to the 0 to 1 fractions Rgb holds, e.g. 119 becomes about
// 0.467.
Rgb Bytes(int red, int green, int blue) {
    return {red / 255.0, green / 255.0, blue / 255.0};
}

TEST(ContrastRatio, MatchesTheKnownValues) {
    // Black and white give 21 in either order, so the ratio does not depend on which colour is
    // passed first.
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {1, 1, 1}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({1, 1, 1}, {0, 0, 0}), 21.0, 1e-9);
    // A grey of 119 on white lands just under the 4.5 threshold the tests below require.
    EXPECT_NEAR(ContrastRatio(Bytes(119, 119, 119), {1, 1, 1}), 4.48, 0.01);
    // Pure red on white falls short of 4.5:1; that is why the list's red is chosen.
    EXPECT_NEAR(ContrastRatio(Bytes(255, 0, 0), {1, 1, 1}), 4.0, 0.01);
    // Identical colours give exactly 1, the lowest ratio, so an exact comparison is used.
    EXPECT_EQ(ContrastRatio(Bytes(40, 90, 200), Bytes(40, 90, 200)), 1.0);
}

TEST(Blend, LaysOneColourOverAnother) {
    EXPECT_EQ(Blend({0, 0, 0}, {1, 1, 1}, 0.0), (Rgb{0, 0, 0}));
    EXPECT_EQ(Blend({0, 0, 0}, {1, 1, 1}, 1.0), (Rgb{1, 1, 1}));
    // At 0.5 each channel is the midpoint: (0.2 + 1) / 2 = 0.6, (0.4 + 0) / 2 = 0.2, and 0.6 stays
    // 0.6.
    const Rgb half = Blend({0.2, 0.4, 0.6}, {1, 0, 0.6}, 0.5);
    EXPECT_NEAR(half.red, 0.6, 1e-9);
    EXPECT_NEAR(half.green, 0.2, 1e-9);
    EXPECT_NEAR(half.blue, 0.6, 1e-9);
}

// Pairs a theme label, shown by SCOPED_TRACE on failure, with the background colour to test
// against.
struct Background {
    const char* theme;
    Rgb colour;
};

// The view backgrounds of the themes the program is looked at in, and some harder ones.
const Background kBackgrounds[] = {
    {"Adwaita", Bytes(255, 255, 255)},       {"Adwaita stripe", Bytes(242, 242, 242)},
    {"Adwaita:dark", Bytes(30, 30, 30)},     {"Adwaita:dark stripe", Bytes(41, 41, 41)},
    {"HighContrast", Bytes(255, 255, 255)},  {"HighContrastInverse", Bytes(0, 0, 0)},
    {"selection blue", Bytes(53, 132, 228)}, {"mid grey", Bytes(118, 118, 118)},
    {"pale yellow", Bytes(255, 250, 205)},
};

TEST(HighlightRed, ReadsOnEveryBackground) {
    for (const Background& background : kBackgrounds) {
        SCOPED_TRACE(background.theme);
        const Rgb red = HighlightRed(background.colour);
        EXPECT_GE(ContrastRatio(red, background.colour), 4.5);
    }
}

TEST(HighlightRed, StaysRedWhereARedCanRead) {
    // On white, a dark grey and black the result's red channel beats green and blue by more than
    // 0.3, so it stays a red and is not darkened to a grey.
    for (const Rgb background : {Bytes(255, 255, 255), Bytes(30, 30, 30), Bytes(0, 0, 0)}) {
        const Rgb red = HighlightRed(background);
        EXPECT_GT(red.red, red.green + 0.3);
        EXPECT_GT(red.red, red.blue + 0.3);
    }
    // Pure red where it reads, as on black.
    EXPECT_EQ(HighlightRed({0, 0, 0}), Bytes(255, 0, 0));
    // Where no red reads, the text colour that does: here black.
    EXPECT_EQ(HighlightRed(Bytes(118, 118, 118), 7.0), (Rgb{0, 0, 0}));
}

TEST(RankBarGreen, StandsOutAsAGraphicOnEveryBackground) {
    for (const Background& background : kBackgrounds) {
        SCOPED_TRACE(background.theme);
        // The bar is a graphic, so the lower 3:1 threshold applies instead of the 4.5:1 used for
        // text.
        EXPECT_GE(ContrastRatio(RankBarGreen(background.colour), background.colour), 3.0);
    }
    // On a light grey of 240 the green comes out exactly as 0, 128, 64.
    EXPECT_EQ(RankBarGreen(Bytes(240, 240, 240)), Bytes(0, 128, 64));
}

TEST(LinkColour, KeepsTheClassicColoursWhereTheyReadAndLightensThemOnDarkBackgrounds) {
    // On white the unvisited and visited colours are given exactly.
    EXPECT_EQ(LinkColour({1, 1, 1}, false), Bytes(0, 0, 238));
    EXPECT_EQ(LinkColour({1, 1, 1}, true), Bytes(85, 26, 139));
    for (const Background& background : kBackgrounds) {
        SCOPED_TRACE(background.theme);
        for (const bool visited : {false, true}) {
            const Rgb link = LinkColour(background.colour, visited);
            EXPECT_GE(ContrastRatio(link, background.colour), 4.5);
        }
    }
    // On a dark grey of 36 the unvisited link is lightened but stays bluer than red.
    const Rgb onDark = LinkColour(Bytes(36, 36, 36), false);
    EXPECT_GT(onDark.blue, onDark.red);
}

TEST(ThemeStyleSheet, ChoosesOneRedForPlainStripedAndSelectedRows) {
    const Rgb white{1, 1, 1}, black{0, 0, 0}, blue = Bytes(53, 132, 228);
    const ThemePalette themes[] = {
        {white, black, Bytes(246, 245, 244), blue},
        {Bytes(30, 30, 30), white, Bytes(36, 36, 36), Bytes(21, 83, 158)},
        {white, black, white, Bytes(28, 113, 216)},
    };
    for (const ThemePalette& theme : themes) {
        const std::string sheet = ThemeStyleSheet(theme);
        // The stripe and selected row colours are recomputed with the same constants the sheet
        // uses, so each row the sheet paints is checked against the one red.
        const Rgb stripe = Blend(theme.viewBackground, theme.viewText, kStripeAlpha);
        const Rgb selected =
            Blend(theme.viewBackground, theme.selectionBackground, kSelectionAlpha);
        // This overload takes several backgrounds and must return one red that reads on all three
        // rows, as the loop below checks.
        const Rgb red = HighlightRed({theme.viewBackground, stripe, selected});
        for (const Rgb row : {theme.viewBackground, stripe, selected}) {
            EXPECT_GE(ContrastRatio(red, row), 4.5);
            EXPECT_GE(ContrastRatio(theme.viewText, row), 4.5);
        }
        EXPECT_NE(sheet.find(".directory-cell.new-directory label { color: " + CssColour(red)),
                  std::string::npos);
        EXPECT_NE(
            sheet.find("row:selected .directory-cell { background-color: " + CssColour(selected)),
            std::string::npos);
        // The report count label sits on the window background, so its red is chosen against that
        // colour alone.
        EXPECT_NE(sheet.find("label.report-count-highlighted { color: " +
                             CssColour(HighlightRed(theme.windowBackground))),
                  std::string::npos);
    }
    EXPECT_EQ(CssColour(Bytes(255, 123, 99)), "rgb(255, 123, 99)");
    // Channels outside 0 to 1 are clamped to 255 and 0, and 0.5 becomes 127.5, rounded to 128.
    EXPECT_EQ(CssColour({2, -1, 0.5}), "rgb(255, 0, 128)");
}

}  // namespace
}  // namespace feedcaster
