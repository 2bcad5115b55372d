#include "pages/layout/DialogBaseUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/layout/ArtworkDensity.h"
#include "pages/layout/LayoutRelations.h"
#include "pages/layout/ReferenceScale.h"

namespace feedcaster {
namespace {

// Pango units from pixels, as the views measure them.
constexpr int64_t Pango(double pixels) {
    return static_cast<int64_t>(pixels * kPangoUnitsPerPixel);
}

TEST(BaseUnitsOf, AreTheAverageLetterWidthAndTheLineHeightRoundedUp) {
    struct Case {
        const char* name;
        FontMeasure measure;
        DialogBaseUnits units;
    };
    const Case cases[] = {
        // DejaVu Sans Condensed 8 pt as Pango sets it at 96 dpi times the text scaling: the
        // alphabet's width and the line's height in pixels.
        {"text at 1x", {Pango(311), Pango(12.417)}, {6, 13}},
        {"text at 1.25x", {Pango(385), Pango(15.5205)}, {8, 16}},
        {"text at 1.5x", {Pango(464), Pango(18.625)}, {9, 19}},
        {"text at 2x", {Pango(616), Pango(24.833)}, {12, 25}},
        // Exactly whole pixels stay; a 1024th more is the next pixel.
        {"whole pixels", {52 * 6 * kPangoUnitsPerPixel, 13 * kPangoUnitsPerPixel}, {6, 13}},
        {"just above", {52 * 6 * kPangoUnitsPerPixel + 1, 13 * kPangoUnitsPerPixel + 1}, {7, 14}},
        {"tiny font", {1, 1}, {1, 1}},
        // No font measured: the reference.
        {"nothing", {0, 0}, kReferenceBaseUnits},
        {"no height", {Pango(311), 0}, kReferenceBaseUnits},
        {"negative", {-Pango(311), -Pango(12)}, kReferenceBaseUnits},
        // Absurd sizes stay within reach of the layouts' arithmetic.
        {"huge", {INT64_MAX, INT64_MAX}, {1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogBaseUnits units = BaseUnitsOf(c.measure);
        EXPECT_EQ(units.x, c.units.x);
        EXPECT_EQ(units.y, c.units.y);
    }
}

TEST(ReferenceScale, LeavesTheReferenceAsItIsAndScalesOtherUnitsRoundingDown) {
    const ReferenceScale same(kReferenceBaseUnits);
    for (const PixelRect rect : {PixelRect{7, 7, 583, 380}, PixelRect{-198, 2, 190, 140},
                                 PixelRect{0, 0, 0, 0}, PixelRect{-1, -1, 1, 1}}) {
        EXPECT_EQ(same.Rect(rect), rect);
        EXPECT_EQ(same.FromRight(1000, rect),
                  (PixelRect{1000 + rect.x, rect.y, rect.width, rect.height}));
    }
    const ReferenceScale half({9, 19});  // 1.5 across, 19/13 down
    EXPECT_EQ(half.Across(100), 150);
    EXPECT_EQ(half.Across(7), 10);
    EXPECT_EQ(half.Across(-7), -11);
    EXPECT_EQ(half.Down(13), 19);
    EXPECT_EQ(half.Down(20), 29);
    // Edge by edge: the right edge is the scaled right edge, not the left edge plus a scaled
    // width.
    EXPECT_EQ(half.Rect({7, 7, 7, 20}), (PixelRect{10, 10, 11, 29}));
    EXPECT_EQ(half.FromRight(1000, {-198, 2, 190, 140}), (PixelRect{703, 2, 285, 205}));
}

TEST(ReferenceScale, RectanglesApartStayApartAndInsideStaysInside) {
    // Neighbours one pixel apart and a box with a control touching its edges, at many units.
    const PixelRect box{-198, 154, 190, 135};
    const PixelRect inner{-190, 187, 180, 16};
    const PixelRect left{10, 10, 33, 16};
    const PixelRect right{43, 10, 20, 16};
    for (int x = 1; x <= 30; ++x) {
        for (int y = 1; y <= 60; y += 3) {
            SCOPED_TRACE(std::to_string(x) + "x" + std::to_string(y));
            const ReferenceScale scale({x, y});
            EXPECT_TRUE(testing::Contains(scale.FromRight(900, box), scale.FromRight(900, inner)));
            EXPECT_FALSE(testing::Overlap(scale.Rect(left), scale.Rect(right)));
            EXPECT_EQ(scale.Rect(left).x + scale.Rect(left).width, scale.Rect(right).x);
        }
    }
}

TEST(ArtworkFilesFor, ScreensOfScaleTwoAndAboveTryTheDoubleDensityPictureFirst) {
    struct Case {
        const char* name;
        int scale;
        std::vector<ArtworkFile> files;
    };
    const Case cases[] = {
        {"help.png", 1, {{"help.png", 1}}},
        {"help.png", 0, {{"help.png", 1}}},
        {"help.png", 2, {{"help@2x.png", 2}, {"help.png", 1}}},
        {"help.png", 3, {{"help@2x.png", 2}, {"help.png", 1}}},
        {"browser-back-hover.png",
         2,
         {{"browser-back-hover@2x.png", 2}, {"browser-back-hover.png", 1}}},
        {"a.b.png", 2, {{"a.b@2x.png", 2}, {"a.b.png", 1}}},
        // A name without an extension has no double-density file to look for.
        {"header", 2, {{"header", 1}}},
        {".png", 2, {{".png", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.scale));
        EXPECT_EQ(ArtworkFilesFor(c.name, c.scale), c.files);
    }
}

}  // namespace
}  // namespace feedcaster
