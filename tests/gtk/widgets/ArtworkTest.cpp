// The artwork bundle: every image is there at the pixel size the window lays it out at. Nothing
// here registers the bundle: linking feedcaster_resources must be enough.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace feedcaster {
namespace {

struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

struct Image {
    std::string name;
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

// Every bundled image and its size in pixels.
std::vector<Image> Images() {
    std::vector<Image> images = {{"app-icon.png", 256, 256}, {"app-icon-48.png", 48, 48},
                                 {"logo.png", 143, 50},      {"header.png", 150, 50},
                                 {"help.png", 60, 25},       {"support.png", 60, 25},
                                 {"version.png", 60, 25}};
    // The header's pictures at twice their size for high-density screens.
    for (const Image& header : std::vector<Image>(images.begin() + 2, images.end())) {
        images.push_back({header.name.substr(0, header.name.size() - 4) + "@2x.png",
                          header.width * 2, header.height * 2});
    }
    // The browser buttons in their four states, at 17x17 and twice that for high-density screens.
    for (const char* button : {"back", "forward", "stop", "reload"}) {
        for (const char* state : {"", "-hover", "-disabled", "-pressed"}) {
            const std::string name = std::string("browser-") + button + state;
            images.push_back({name + ".png", 17, 17});
            images.push_back({name + "@2x.png", 34, 34});
        }
    }
    return images;
}

INSTANTIATE_TEST_SUITE_P(Images, ArtworkTest, ::testing::ValuesIn(Images()),
                         [](const ::testing::TestParamInfo<Image>& info) {
                             // Test names allow only letters and digits: "browser-back@2x.png"
                             // is "browserback2x".
                             std::string name;
                             for (char c : info.param.name.substr(0, info.param.name.find('.'))) {
                                 if (std::isalnum(static_cast<unsigned char>(c))) {
                                     name += c;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace feedcaster
