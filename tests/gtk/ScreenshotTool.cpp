// feedcaster-screenshots DEMO_DFS_DAT OUT_DIR [--suffix=S] [--text-scale=F] [--size=WxH]: starts
// the window on the demo directory list in a temporary data directory, walks it through its pages
// and the version dialog, and saves each as a PNG in OUT_DIR, named after the page with S before
// ".png". --text-scale sets GTK's text scaling (gtk-xft-dpi, as the desktop's text scaling
// does); the screen's scale factor comes from GDK_SCALE; images have one pixel per screen pixel.
// Needs a display; scripts/screenshots runs it under Xvfb.
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <gtkmm/settings.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "gtk/support/WindowDriver.h"
#include "gtk/window/MainWindow.h"
#include "support/LoopbackHttpServer.h"

namespace fs = std::filesystem;
using namespace feedcaster;
using namespace feedcaster::testing;

namespace {

// One FeedInfo.dat line: the seven fields, each ended by 0x03, then the submitted directories,
// each ended by 0x04.
std::string ProfileLine(std::initializer_list<const char*> fields,
                        std::initializer_list<const char*> submitted) {
    std::string line;
    for (const char* field : fields) {
        line += field;
        line += '\x03';
    }
    for (const char* name : submitted) {
        line += name;
        line += '\x04';
    }
    return line + "\n";
}

bool Save(Gtk::Widget& widget, const fs::path& file) {
    Pump(std::chrono::milliseconds(300));
    // A window that is still being resized has no size for a moment.
    PumpUntil([&] { return widget.get_width() > 0 && widget.get_height() > 0; });
    // A frame under way (the web view's, a resize) can leave nothing to draw for a moment.
    bool saved = SaveAsPng(widget, file);
    for (int attempt = 0; !saved && attempt < 5; ++attempt) {
        Pump(std::chrono::milliseconds(500));
        saved = SaveAsPng(widget, file);
    }
    if (!saved) {
        std::cerr << "feedcaster-screenshots: could not draw " << file << "\n";
        return false;
    }
    std::cout << file.string() << "\n";
    return true;
}

struct Options {
    std::string suffix;
    double textScale = 1.0;
    int width = 900;
    int height = 620;
};

// The options after the two paths; nothing when one is not understood.
std::optional<Options> ReadOptions(int argc, char* argv[]) {
    Options options;
    for (int i = 3; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const auto value = [&](std::string_view name) -> std::optional<std::string> {
            if (argument.substr(0, name.size()) == name) {
                return std::string(argument.substr(name.size()));
            }
            return std::nullopt;
        };
        if (auto suffix = value("--suffix=")) {
            options.suffix = *suffix;
        } else if (auto scale = value("--text-scale=")) {
            char* end = nullptr;
            options.textScale = std::strtod(scale->c_str(), &end);
            if (end == scale->c_str() || *end != '\0' || options.textScale < 0.5 ||
                options.textScale > 4) {
                return std::nullopt;
            }
        } else if (auto size = value("--size=")) {
            if (std::sscanf(size->c_str(), "%dx%d", &options.width, &options.height) != 2 ||
                options.width < 1 || options.height < 1) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::optional<Options> options = argc >= 3 ? ReadOptions(argc, argv) : std::nullopt;
    if (!options) {
        std::cerr << "Usage: feedcaster-screenshots DEMO_DFS_DAT OUT_DIR [--suffix=S] "
                     "[--text-scale=F] [--size=WxH]\n";
        return 2;
    }
    const fs::path demoDatabase = argv[1];
    const fs::path out = argv[2];
    const auto named = [&](const std::string& page) {
        return out / (page + options->suffix + ".png");
    };
    fs::create_directories(out);
    const fs::path data =
        fs::temp_directory_path() / ("feedcaster-screenshots-" + std::to_string(::getpid()));
    fs::create_directories(data);
    fs::copy_file(demoDatabase, data / "dfs.dat", fs::copy_options::overwrite_existing);
    {
        std::ofstream settings(data / "Setting.ini");
        settings << "[RSS]\nDirDate=20261020\n";
        std::ofstream profiles(data / "FeedInfo.dat", std::ios::binary);
        profiles << ProfileLine(
                        {"http://blog.example.org/feed.xml", "Dana Reyes", "dana@example.org",
                         "Notes from the Garden", "http://blog.example.org/",
                         "Weekly notes on growing vegetables in small spaces.",
                         "gardening, vegetables"},
                        {"Quillpost Blog Registry"})
                 << ProfileLine({"http://news.example.com/rss", "Sam Ito", "sam@example.com",
                                 "Harbour News", "http://news.example.com/",
                                 "Local news from the harbour town.", "news"},
                                {});
        // Fields taught for two directories, which the directory page marks.
        std::ofstream hints(data / "hints.ini");
        hints << "[Lanternfeed Index]\nEmail=contact_email\n\n"
                 "[Marrowbend Syndication List]\nTags=topics\n";
    }

    gtk_init();
    Gtk::init_gtkmm_internals();
    Gtk::Settings::get_default()->property_gtk_xft_dpi() =
        static_cast<int>(options->textScale * 96 * 1024);
    LoopbackHttpServer server;
    server.Serve("/versioncheck.htm",
                 HttpResponse(200,
                              "<Version>2.1</Version><DownloadURL>http://www.orvanta-"
                              "feedcaster.example/download.htm</DownloadURL>"));

    bool ok = true;
    {
        MainWindowOptions windowOptions;
        windowOptions.paths = {data, data};
        windowOptions.updateHost = server.hostAndPort();
        windowOptions.startDirListUpdater = false;
        MainWindow window(std::move(windowOptions));
        window.set_default_size(options->width, options->height);
        window.present();
        PumpUntil([&] { return window.get_width() > 0; });

        FeedInfoView& feedPage = window.feedInfoPage();
        feedPage.feedUrl().set_active(1);
        ok &= Save(window, named("feed-information"));

        feedPage.nextButton().activate();
        PumpUntil([&] { return window.visiblePage() == Page::kDirectories; });
        window.directoryPage().selectByRank().activate();
        ok &= Save(window, named("directory-selection"));

        // The submission page on the demo's first directory, its form filled.
        window.directoryPage().submitButton().activate();
        SubmissionView& submission = window.submissionPage();
        PumpUntil([&] {
            return submission.completedDocuments() > 0 &&
                   submission.statusPanes()[1].get_text() == "Complete";
        });
        // The web view draws its page a moment after the document is complete.
        Pump(std::chrono::milliseconds(2000));
        ok &= Save(window, named("submission"));
        window.ShowPage(Page::kDirectories);

        window.versionButton().signal_clicked().emit();
        PumpUntil(
            [&] { return window.versionDialog() && window.versionDialog()->get_width() > 0; });
        if (window.versionDialog()) {
            ok &= Save(*window.versionDialog(), named("version-dialog"));
            window.versionDialog()->close();
        } else {
            ok = false;
        }
    }
    fs::remove_all(data);
    return ok ? 0 : 1;
}
