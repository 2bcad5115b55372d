#pragma once

#include <benchmark/benchmark.h>
#include <gdk/gdk.h>
#include <gtkmm/widget.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace feedcaster::bench {

// What the window benchmarks share: starting GTK, running its main loop, and telling when a
// window has put a frame on the screen.

// gtk_init and the gtkmm wrappers; false (with a message on stderr) when there is no display.
bool StartGtk();

// Names the renderer that draws the window of `widget` (a realised one) in the benchmark's
// context lines: GL under Xvfb is Mesa's software rasteriser, which changes what a frame costs.
// Only the first call counts.
void AddRendererToContext(Gtk::Widget& widget);

// Runs the main loop, sleeping in it while nothing is ready, until `done` holds or `limit` passes
// (a guard against a hung benchmark only); tells whether `done` holds.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// Dispatches whatever the main loop has ready now, without waiting for more.
void PumpPending();

// Counts the frames the window of a widget has drawn.
//
// A frame counts once the frame clock of the widget's surface has passed its paint phase (the
// "after-paint" signal) in a frame whose paint phase rendered that surface (its "render" signal
// was emitted: GDK emits it only for a mapped, unfrozen surface with a damaged area, and GTK's
// handler takes the snapshot of the widget tree and has the renderer draw it to the window). A
// frame that only ran the clock's other phases (layout, updates) does not count.
class FrameCounter {
public:
    // Watches the widget's window from the moment it is realised (at once if it is already).
    explicit FrameCounter(Gtk::Widget& widget);
    FrameCounter(const FrameCounter&) = delete;
    FrameCounter& operator=(const FrameCounter&) = delete;
    ~FrameCounter();

    uint64_t drawnFrames() const { return drawnFrames_; }

    // Runs the main loop until one more frame has been drawn; false when none came in time.
    bool WaitForNextFrame();

private:
    void Attach();
    void Detach();
    static gboolean OnRender(GSignalInvocationHint*, guint, const GValue* values, gpointer);
    static void OnAfterPaint(GdkFrameClock*, gpointer self);

    Gtk::Widget& widget_;
    sigc::connection realize_;
    GdkSurface* surface_ = nullptr;
    GdkFrameClock* clock_ = nullptr;
    gulong afterPaint_ = 0;
    bool rendered_ = false;
    uint64_t drawnFrames_ = 0;
};

// Times `change` and what follows it: runs `change`, then the main loop until `done` holds, and
// gives the benchmark that time as the iteration's. Fails the benchmark when `done` never holds.
void TimeUntil(benchmark::State& state, const std::function<void()>& change,
               const std::function<bool()>& done);

// TimeUntil the window of `frames` has drawn a frame after `change`.
void TimeUntilNextFrame(benchmark::State& state, FrameCounter& frames,
                        const std::function<void()>& change);

}  // namespace feedcaster::bench
