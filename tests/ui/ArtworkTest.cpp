// The artwork bundle: every image is there at the pixel size the window lays it out at. Nothing
// here registers the bundle: linking feedcaster_resources must be enough.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace feedcaster {
namespace {

struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

struct Image {
    const char* name;
    int width;
    int height;
};

void PrintTo(const Image& image, std::ostream* out) {
    *out << image.name;
}

constexpr const char* kPrefix = "/org/orvanta/feedcaster/artwork/";

// Loads a bundled image, failing the test with GLib's message when it cannot.
Pixbuf Load(const std::string& name) {
    GError* error = nullptr;
    Pixbuf pixbuf(gdk_pixbuf_new_from_resource((kPrefix + name).c_str(), &error));
    if (!pixbuf) {
        ADD_FAILURE() << name << ": " << (error ? error->message : "no image");
        g_clear_error(&error);
    }
    return pixbuf;
}

class ArtworkTest : public ::testing::TestWithParam<Image> {};

TEST_P(ArtworkTest, IsBundledAtItsPixelSize) {
    const Image& image = GetParam();
    Pixbuf pixbuf = Load(image.name);
    ASSERT_TRUE(pixbuf);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf.get()), image.width);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf.get()), image.height);
}

INSTANTIATE_TEST_SUITE_P(Images, ArtworkTest,
                         ::testing::Values(Image{"app-icon.png", 256, 256},
                                           Image{"app-icon-48.png", 48, 48},
                                           Image{"logo.png", 143, 50}, Image{"header.png", 150, 50},
                                           Image{"help.png", 60, 25}, Image{"support.png", 60, 25},
                                           Image{"version.png", 60, 25}),
                         [](const ::testing::TestParamInfo<Image>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '.'; ++c) {
                                 if (*c != '-') {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace feedcaster
