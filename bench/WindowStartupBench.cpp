// The window's start-up: from constructing the main window to the first frame it draws, on a data
// folder with a directory list of 1,000 and of 10,000 directories (and none) and a few feed
// profiles, against the same for a bare window of the same size holding one label. Each
// iteration makes a fresh window and destroys it afterwards; the difference is what our window
// costs over GTK's own cost of putting a window on the screen. The aim: ours within one and a half
// times the bare window.
//
// Needs a display: bench/run.sh runs it under xvfb-run.

#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

#include "BenchData.h"
#include "WindowFrames.h"
#include "gtk/window/MainWindow.h"
#include "model/AppSettings.h"
#include "model/DataDirectory.h"
#include "store/Scrambler.h"

namespace feedcaster::bench {
namespace {

constexpr size_t kProfiles = 5;

// A data folder as a user has it after a few runs: dfs.dat of `directories` directories,
// FeedInfo.dat with a few profiles, and Setting.ini naming the newest directory as seen, so that
// none is new.
const std::filesystem::path& DataFolder(size_t directories) {
    static std::map<size_t, ScratchFolder> folders;
    const auto [entry, made] = folders.try_emplace(directories);
    const std::filesystem::path& folder = entry->second.path();
    if (made) {
        std::ofstream(DataFilePath(folder, kDatabaseFileName), std::ios::binary)
            << ScrambleBuffer(DirectoryDatabaseText(directories, 4100), kDatabaseSeed);
        if (SaveFeedProfiles(DataFilePath(folder, kProfilesFileName),
                             RealisticProfiles(kProfiles, 4101)) ||
            SaveSettings(DataFilePath(folder, kSettingsFileName), {GeneratedAddDate(0)})) {
            std::cerr << "could not write the data folder " << folder << "\n";
            std::abort();
        }
    }
    return folder;
}

std::unique_ptr<Gtk::Window> MakeMainWindow(const std::filesystem::path& data) {
    MainWindowOptions options;
    options.paths = {data, data};
    // Nothing listens there: the window stays off the network.
    options.updateHost = "127.0.0.1:1";
    options.startDirListUpdater = false;
    return std::make_unique<MainWindow>(std::move(options));
}

// The size the main window has on the screen, which the bare window takes too.
struct WindowSize {
    int width = 0;
    int height = 0;
};
WindowSize mainWindowSize;

std::unique_ptr<Gtk::Window> MakeBareWindow() {
    auto window = std::make_unique<Gtk::Window>();
    window->set_default_size(mainWindowSize.width, mainWindowSize.height);
    window->set_child(*Gtk::make_managed<Gtk::Label>("Orvanta Feedcaster"));
    return window;
}

// Makes a window with `make`, shows it and runs the main loop until it has drawn its first frame,
// timed; returns the window, still open.
template <typename Make>
std::unique_ptr<Gtk::Window> OpenUntilDrawn(benchmark::State& state, Make make) {
    std::unique_ptr<Gtk::Window> window;
    std::optional<FrameCounter> frames;
    TimeUntil(
        state,
        [&] {
            window = make();
            frames.emplace(*window);
            window->present();
        },
        [&] { return frames->drawnFrames() >= 1; });
    return window;
}

// Shows a window made by `make` until it has drawn its first frame, untimed; the size it had.
template <typename Make>
WindowSize ShowOnce(Make make) {
    std::unique_ptr<Gtk::Window> window = make();
    WindowSize size;
    {
        FrameCounter frames(*window);
        window->present();
        if (!PumpUntil([&] { return frames.drawnFrames() >= 1; })) {
            std::cerr << "a window drew no frame\n";
            std::exit(1);
        }
        size = {window->get_width(), window->get_height()};
        AddRendererToContext(*window);
    }
    window.reset();
    PumpPending();
    return size;
}

template <typename Make>
void Startup(benchmark::State& state, Make make) {
    for (auto _ : state) {
        std::unique_ptr<Gtk::Window> window = OpenUntilDrawn(state, make);
        window.reset();
        // The window's last events and the clean-up GTK leaves to the main loop.
        PumpPending();
    }
}

void BareWindow(benchmark::State& state) {
    Startup(state, MakeBareWindow);
}

void OurMainWindow(benchmark::State& state) {
    const std::filesystem::path& data = DataFolder(static_cast<size_t>(state.range(0)));
    Startup(state, [&data] { return MakeMainWindow(data); });
}

}  // namespace
}  // namespace feedcaster::bench

int main(int argc, char** argv) {
    using namespace feedcaster::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !StartGtk()) {
        return 1;
    }
    // The program's first window pays for what GTK loads once (theme, fonts, the renderer); both
    // sides are measured after it. It also gives the bare window its size.
    mainWindowSize = ShowOnce([] { return MakeMainWindow(DataFolder(1000)); });
    ShowOnce(MakeBareWindow);

    benchmark::RegisterBenchmark("BM_BareWindow_FirstFrame", BareWindow)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MainWindow_FirstFrame", OurMainWindow)
        ->Arg(0)
        ->Arg(1000)
        ->Arg(10000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
