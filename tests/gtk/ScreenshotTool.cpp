// feedcaster-screenshots OUT_DIR: starts the window on the demo directory list in a temporary
// data directory, walks it through its pages and the version dialog, and saves each as a PNG in
// OUT_DIR. Needs a display; scripts/screenshots runs it under Xvfb.
#include <gtk/gtk.h>
#include <gtkmm/init.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>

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
    if (!SaveAsPng(widget, file)) {
        std::cerr << "feedcaster-screenshots: could not draw " << file << "\n";
        return false;
    }
    std::cout << file.string() << "\n";
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "Usage: feedcaster-screenshots DEMO_DFS_DAT OUT_DIR\n";
        return 2;
    }
    const fs::path demoDatabase = argv[1];
    const fs::path out = argv[2];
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
    LoopbackHttpServer server;
    server.Serve("/versioncheck.htm",
                 HttpResponse(200,
                              "<Version>2.1</Version><DownloadURL>http://www.orvanta-"
                              "feedcaster.example/download.htm</DownloadURL>"));

    bool ok = true;
    {
        MainWindowOptions options;
        options.paths = {data, data};
        options.updateHost = server.hostAndPort();
        options.startDirListUpdater = false;
        MainWindow window(std::move(options));
        window.set_default_size(900, 620);
        window.present();
        PumpUntil([&] { return window.get_width() > 0; });

        FeedInfoView& feedPage = window.feedInfoPage();
        feedPage.feedUrl().set_active(1);
        ok &= Save(window, out / "feed-information.png");

        feedPage.nextButton().activate();
        PumpUntil([&] { return window.visiblePage() == Page::kDirectories; });
        window.directoryPage().selectByRank().activate();
        ok &= Save(window, out / "directory-selection.png");

        // The submission page on the demo's first directory, its form filled.
        window.directoryPage().submitButton().activate();
        SubmissionView& submission = window.submissionPage();
        PumpUntil([&] {
            return submission.completedDocuments() > 0 &&
                   submission.statusPanes()[1].get_text() == "Complete";
        });
        // The web view draws its page a moment after the document is complete.
        Pump(std::chrono::milliseconds(2000));
        ok &= Save(window, out / "submission.png");
        window.ShowPage(Page::kDirectories);

        window.versionButton().signal_clicked().emit();
        PumpUntil(
            [&] { return window.versionDialog() && window.versionDialog()->get_width() > 0; });
        if (window.versionDialog()) {
            ok &= Save(*window.versionDialog(), out / "version-dialog.png");
            window.versionDialog()->close();
        } else {
            ok = false;
        }
    }
    fs::remove_all(data);
    return ok ? 0 : 1;
}
