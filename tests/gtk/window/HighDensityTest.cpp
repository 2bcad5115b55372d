// The window on a screen of scale factor 2 (ctest runs it under xvfb-run with GDK_SCALE=2): the
// header's pictures and the browser buttons are drawn from their double-density files, at the
// same size in the window's own pixels as at scale 1.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gtk/support/WindowDriver.h"
#include "gtk/window/MainWindow.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::Pump;

struct Drawn {
    const char* name;
    const ScaledArtwork* picture;
    int width;  // in logical pixels
    int height;
};

// Each picture was last drawn from the file for `density`, and that file has `density` times the
// picture's logical size in pixels.
void ExpectDrawnAt(const Drawn& drawn, int density) {
    SCOPED_TRACE(drawn.name);
    ScaledArtwork picture = *drawn.picture;
    EXPECT_EQ(drawn.picture->density(), density);
    EXPECT_EQ(drawn.picture->width(), drawn.width);
    EXPECT_EQ(drawn.picture->height(), drawn.height);
    const auto& texture = picture.TextureFor(density);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_width(), drawn.width * density);
    EXPECT_EQ(texture->get_height(), drawn.height * density);
}

TEST(HighDensity, TheArtworkIsDrawnFromTheDoubleDensityFilesAtScaleTwo) {
    testing::InitGtkOnce();
    testing::TempDir data;
    std::unique_ptr<MainWindow> window = testing::StartMainWindow(data.path(), "127.0.0.1:9");
    ASSERT_EQ(window->get_scale_factor(), 2) << "GDK_SCALE=2 is not in effect";
    // Drawn into an image as the screen draws it, so that every picture has been drawn.
    const testing::TempDir out;
    ASSERT_TRUE(testing::SaveAsPng(*window, out / "window.png"));

    for (const Drawn& drawn : {Drawn{"header", &window->headerBand().headerImage(), 150, 50},
                               Drawn{"logo", &window->logo().picture(), 143, 50},
                               Drawn{"help", &window->helpButton().picture(), 60, 25},
                               Drawn{"support", &window->supportButton().picture(), 60, 25},
                               Drawn{"version", &window->versionButton().picture(), 60, 25}}) {
        ExpectDrawnAt(drawn, 2);
    }
    // The header buttons keep their size in the window's pixels.
    EXPECT_EQ(window->helpButton().get_width(), 60);

    window->ShowPage(Page::kSubmission);
    SubmissionView& page = window->submissionPage();
    ASSERT_TRUE(testing::PumpUntil([&] { return page.backButton().get_width() > 0; }));
    ASSERT_TRUE(testing::SaveAsPng(*window, out / "submission.png"));
    for (ImageButton* button :
         {&page.backButton(), &page.forwardButton(), &page.stopButton(), &page.reloadButton()}) {
        ExpectDrawnAt({"browser button", &button->picture(button->CurrentPicture()), 17, 17}, 2);
    }
    window->EndProgram();
    Pump();
}

}  // namespace
}  // namespace feedcaster
