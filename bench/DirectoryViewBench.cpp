// The directory page with 100,000 directories, each case timed until the window has drawn the
// frame that shows it: constructing the page in a window, sorting by each column through a header
// click, and scrolling the list by a page. The baselines, in the same run:
// - the page's list model alone, without any view: constructing it, and the same sorts;
// - a plain Gtk::ColumnView over a Gtk::StringList of the 100,000 names, with columns of the
//   page's titles and widths showing one label each, in a scrolled window of the page list's
//   size: constructing it (the string list too) until drawn, and scrolling it by a page.
// Repeated clicks on one header alternate between the column's order and its reverse, on the
// page as on the model alone. Before each timed change the window is left idle for longer than a
// frame, so that no case waits for the frame clock's next slot, as a user's click would not.
//
// Needs a display: bench/run.sh runs it under xvfb-run.

#include <gtkmm/columnview.h>
#include <gtkmm/label.h>
#include <gtkmm/noselection.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/signallistitemfactory.h>
#include <gtkmm/stringlist.h>
#include <gtkmm/stringobject.h>
#include <gtkmm/window.h>
#include <malloc.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "BenchData.h"
#include "WindowFrames.h"
#include "gtk/pages/DirectoryView.h"
#include "gtk/pages/PageHost.h"
#include "gtk/widgets/AppStyle.h"

namespace feedcaster::bench {
namespace {

constexpr size_t kDirectories = 100000;
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 720;

// What a page needs of the main window: the state and a window, nothing more.
class BenchHost : public PageHost {
public:
    BenchHost() {
        state_.directoryDb =
            ParseDirectoryDatabase(DirectoryDatabaseText(kDirectories, 5200), 0).database;
        window_.set_default_size(kWindowWidth, kWindowHeight);
    }

    AppState& state() override { return state_; }
    Gtk::Window& window() override { return window_; }
    void ShowPage(Page) override {}
    void OpenAddress(const std::string&) override {}
    std::vector<int32_t> CheckedRecords() override { return {}; }
    std::filesystem::path BrowserStorage() override { return {}; }
    void ProfilesChanged() override {}
    TaughtHintsKeeper& taughtHints() override { return taughtHints_; }
    DirectoryListSource& listSource() override { return source_; }

private:
    AppState state_;
    // Nothing taught; never saved.
    TaughtHintsKeeper taughtHints_{std::filesystem::path()};
    AppSettings settings_;
    DirectoryListSource source_{{}, {}, settings_, state_};
    Gtk::Window window_;
};

BenchHost* host = nullptr;
FrameCounter* frames = nullptr;

// The columns of the page's list as it draws them, and the size of its scrolled window.
struct ListShape {
    std::vector<std::pair<Glib::ustring, int>> columns;
    int width = 0;
    int height = 0;
};
ListShape pageList;

// Leaves the window idle until the frame clock would start a frame at once.
void Settle() {
    PumpPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    PumpPending();
}

// Puts `child` into the window and runs the main loop until it is drawn, untimed.
void ShowUntimed(Gtk::Widget& child) {
    host->window().set_child(child);
    if (!frames->WaitForNextFrame()) {
        std::cerr << "the window drew no frame\n";
        std::exit(1);
    }
}

// Takes the child out of the window and waits for the empty window's frame, untimed.
void ClearWindow() {
    host->window().unset_child();
    frames->WaitForNextFrame();
    Settle();
}

Gtk::ScrolledWindow& ScrollerOf(Gtk::ColumnView& list) {
    return *dynamic_cast<Gtk::ScrolledWindow*>(list.get_parent());
}

// The baseline list: the names in a string list, one label per cell.
class PlainList {
public:
    explicit PlainList(const std::vector<Glib::ustring>& names)
        : model_(Gtk::StringList::create(names)) {
        list_.set_model(Gtk::NoSelection::create(model_));
        list_.set_show_row_separators(true);
        list_.set_show_column_separators(true);
        for (const auto& [title, width] : pageList.columns) {
            auto factory = Gtk::SignalListItemFactory::create();
            factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
                auto* label = Gtk::make_managed<Gtk::Label>();
                label->set_xalign(0);
                label->set_ellipsize(Pango::EllipsizeMode::END);
                item->set_child(*label);
            });
            factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
                auto* label = dynamic_cast<Gtk::Label*>(item->get_child());
                auto name = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
                if (label && name) {
                    label->set_text(name->get_string());
                }
            });
            auto column = Gtk::ColumnViewColumn::create(title, factory);
            column->set_fixed_width(width);
            list_.append_column(column);
        }
        scroll_.set_child(list_);
        scroll_.set_has_frame(true);
        scroll_.set_size_request(pageList.width, pageList.height);
        scroll_.set_halign(Gtk::Align::START);
        scroll_.set_valign(Gtk::Align::START);
    }

    Gtk::ScrolledWindow& widget() { return scroll_; }

private:
    Glib::RefPtr<Gtk::StringList> model_;
    Gtk::ScrolledWindow scroll_;
    Gtk::ColumnView list_;
};

const std::vector<Glib::ustring>& Names() {
    static const std::vector<Glib::ustring> names = [] {
        std::vector<Glib::ustring> made;
        made.reserve(kDirectories);
        for (const DirectoryRecord& record : host->state().directoryDb.records) {
            made.emplace_back(record.dirName);
        }
        return made;
    }();
    return names;
}

void CountRows(benchmark::State& state) {
    state.counters["rows"] = static_cast<double>(kDirectories);
}

// Times one page down of `scroller` until drawn, back at the top after the last page.
void ScrollPages(benchmark::State& state, Gtk::ScrolledWindow& scroller) {
    const auto adjustment = scroller.get_vadjustment();
    for (auto _ : state) {
        Settle();
        TimeUntilNextFrame(state, *frames, [&] {
            const double next = adjustment->get_value() + adjustment->get_page_size();
            const double last = adjustment->get_upper() - adjustment->get_page_size();
            adjustment->set_value(adjustment->get_value() >= last ? 0 : std::min(next, last));
        });
    }
}

void ViewFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<DirectoryView> view;
        TimeUntilNextFrame(state, *frames, [&] {
            view = std::make_unique<DirectoryView>(*host);
            host->window().set_child(*view);
        });
        ClearWindow();
    }
    CountRows(state);
}

void PlainListFirstFrame(benchmark::State& state) {
    const std::vector<Glib::ustring>& names = Names();
    for (auto _ : state) {
        std::unique_ptr<PlainList> list;
        TimeUntilNextFrame(state, *frames, [&] {
            list = std::make_unique<PlainList>(names);
            host->window().set_child(list->widget());
        });
        ClearWindow();
    }
    CountRows(state);
}

void ModelConstruct(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DirectoryListModel model(host->state().directoryDb);
        benchmark::DoNotOptimize(model);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    CountRows(state);
}

void ViewSort(benchmark::State& state) {
    const auto column = static_cast<DirectoryColumn>(state.range(0));
    DirectoryView view(*host);
    ShowUntimed(view);
    for (auto _ : state) {
        Settle();
        TimeUntilNextFrame(state, *frames, [&] { view.OnHeaderClicked(column); });
    }
    ClearWindow();
    CountRows(state);
}

void ModelSort(benchmark::State& state) {
    const auto column = static_cast<DirectoryColumn>(state.range(0));
    DirectoryListModel model(host->state().directoryDb);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        model.Sort(column);
        benchmark::DoNotOptimize(model);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
    CountRows(state);
}

void ViewScroll(benchmark::State& state) {
    DirectoryView view(*host);
    ShowUntimed(view);
    ScrollPages(state, ScrollerOf(view.list()));
    ClearWindow();
}

void PlainListScroll(benchmark::State& state) {
    PlainList list(Names());
    ShowUntimed(list.widget());
    ScrollPages(state, list.widget());
    ClearWindow();
}

// Shows the page once, untimed: GTK loads what it loads once, and the baseline list takes the
// shape of the page's.
void MeasurePageList() {
    DirectoryView view(*host);
    ShowUntimed(view);
    const auto rows = view.list().get_model();
    if (!rows || g_list_model_get_n_items(G_LIST_MODEL(rows->gobj())) != kDirectories) {
        std::cerr << "the page's list does not show the directories\n";
        std::exit(1);
    }
    AddRendererToContext(view);
    const auto columns = view.list().get_columns();
    for (guint i = 0; i < columns->get_n_items(); ++i) {
        const auto column =
            std::dynamic_pointer_cast<Gtk::ColumnViewColumn>(columns->get_object(i));
        pageList.columns.emplace_back(column->get_title(), column->get_fixed_width());
    }
    const Gtk::ScrolledWindow& scroller = ScrollerOf(view.list());
    pageList.width = scroller.get_width();
    pageList.height = scroller.get_height();
    ClearWindow();
}

benchmark::internal::Benchmark* Register(const char* name, void (*function)(benchmark::State&)) {
    return benchmark::RegisterBenchmark(name, function)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace feedcaster::bench

int main(int argc, char** argv) {
    using namespace feedcaster;
    using namespace feedcaster::bench;
    // A fixed threshold for serving large blocks by mmap, so that no case's speed depends on the
    // cases before it (glibc raises the threshold as large blocks are freed).
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || !StartGtk()) {
        return 1;
    }
    InstallAppStyle();
    BenchHost benchHost;
    host = &benchHost;
    FrameCounter windowFrames(benchHost.window());
    frames = &windowFrames;
    benchHost.window().present();
    if (!PumpUntil([&] { return windowFrames.drawnFrames() >= 1; })) {
        std::cerr << "the window drew no frame\n";
        return 1;
    }
    MeasurePageList();

    Register("BM_DirectoryView_FirstFrame", ViewFirstFrame);
    Register("BM_PlainColumnView_FirstFrame", PlainListFirstFrame);
    Register("BM_DirectoryListModel_Construct", ModelConstruct);
    // The argument is the column: 0 check box, 1 name, 2 description, 3 rank, 4 submitted.
    for (int column = 0; column < 5; ++column) {
        Register("BM_DirectoryView_SortUntilDrawn", ViewSort)->Arg(column);
        Register("BM_DirectoryListModel_Sort", ModelSort)->Arg(column);
    }
    Register("BM_DirectoryView_ScrollPage", ViewScroll);
    Register("BM_PlainColumnView_ScrollPage", PlainListScroll);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host = nullptr;
    frames = nullptr;
    return 0;
}
