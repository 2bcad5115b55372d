/*
 * Keeps one program-wide list of FrameCounter objects. A single emission hook on the surface
 * "render" signal flags each counter watching that surface, and each counter's "after-paint"
 * handler on the surface's frame clock turns the flag into one counted frame. PumpUntil drives the
 * GTK main loop under a timeout guard. TimeUntil and TimeUntilNextFrame run a change, pump until a
 * condition or a new frame, and give the elapsed wall time to the benchmark as the iteration's
 * time.
 */
#include "WindowFrames.h"

#include <gtk/gtk.h>
#include <gtkmm/init.h>

#include <algorithm>
#include <iostream>
#include <vector>

namespace feedcaster::bench {
namespace {

// The counters watching a surface now; the render hook looks for its surface among them.
std::vector<FrameCounter*>& Watching() {
    static std::vector<FrameCounter*> counters;
    return counters;
}

}  // namespace

bool StartGtk() {
    if (!gtk_init_check()) {
        std::cerr << "no display: run this under xvfb-run\n";
        return false;
    }
    Gtk::init_gtkmm_internals();
    return true;
}

void AddRendererToContext(Gtk::Widget& widget) {
    // Static, so only the first widget's renderer is reported; later calls return at once.
    static bool added = false;
    if (added) {
        return;
    }
    added = true;
    GtkNative* native = gtk_widget_get_native(widget.gobj());
    GskRenderer* renderer = native ? gtk_native_get_renderer(native) : nullptr;
    benchmark::AddCustomContext("gsk_renderer", renderer ? G_OBJECT_TYPE_NAME(renderer) : "none");
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    bool expired = false;
    // The guard flips `expired` through the pointer it is given; iterating with may_block TRUE
    // sleeps until some source, this guard included, is ready.
    const guint guard = g_timeout_add(
        static_cast<guint>(limit.count()),
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired) {
        g_main_context_iteration(nullptr, TRUE);
    }
    // An expired guard has already removed itself by returning G_SOURCE_REMOVE, so it is removed
    // here only while still pending.
    if (!expired) {
        g_source_remove(guard);
    }
    // Checked again so a condition that became true on the last iteration still counts after the
    // time ran out.
    return done();
}

void PumpPending() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

FrameCounter::FrameCounter(Gtk::Widget& widget) : widget_(widget) {
    // One hook for the whole program: it sees every surface's render signal before GTK's handler
    // draws, and the after-paint that follows in the same frame sees the drawing done.
    static const gulong hook = [] {
        // Taking and dropping a class reference registers the surface type and its signals, so the
        // lookup finds "render". The static installs the hook once and never removes it.
        g_type_class_unref(g_type_class_ref(GDK_TYPE_SURFACE));
        return g_signal_add_emission_hook(g_signal_lookup("render", GDK_TYPE_SURFACE), 0,
                                          &FrameCounter::OnRender, nullptr, nullptr);
    }();
    static_cast<void>(hook);
    if (widget_.get_realized()) {
        Attach();
    } else {
        realize_ = widget_.signal_realize().connect([this] { Attach(); });
    }
}

FrameCounter::~FrameCounter() {
    // Disconnected first so a pending realize cannot call Attach on a destroyed counter. Detach
    // copes with a counter that never attached, because clock_ and surface_ are then null.
    realize_.disconnect();
    Detach();
}

void FrameCounter::Attach() {
    realize_.disconnect();
    GtkNative* native = gtk_widget_get_native(widget_.gobj());
    surface_ = native ? gtk_native_get_surface(native) : nullptr;
    // Without a surface the counter stays unattached, drawnFrames never rises, and waits on it run
    // to their limit.
    if (!surface_) {
        return;
    }
    // These references keep the surface and its clock alive until Detach drops them.
    g_object_ref(surface_);
    clock_ = GDK_FRAME_CLOCK(g_object_ref(gdk_surface_get_frame_clock(surface_)));
    afterPaint_ =
        g_signal_connect(clock_, "after-paint", G_CALLBACK(&FrameCounter::OnAfterPaint), this);
    Watching().push_back(this);
}

void FrameCounter::Detach() {
    auto& watching = Watching();
    watching.erase(std::remove(watching.begin(), watching.end(), this), watching.end());
    if (clock_) {
        g_signal_handler_disconnect(clock_, afterPaint_);
        g_clear_object(&clock_);
    }
    g_clear_object(&surface_);
}

gboolean FrameCounter::OnRender(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    // values[0] is the emitting instance, the surface.
    const auto* surface = static_cast<const GdkSurface*>(g_value_get_object(&values[0]));
    for (FrameCounter* counter : Watching()) {
        if (counter->surface_ == surface) {
            counter->rendered_ = true;
        }
    }
    // Returning TRUE keeps the emission hook installed for later emissions.
    return TRUE;
}

void FrameCounter::OnAfterPaint(GdkFrameClock*, gpointer self) {
    auto* counter = static_cast<FrameCounter*>(self);
    // A frame that only ran layout leaves rendered_ false, so its after-paint adds nothing.
    if (counter->rendered_) {
        counter->rendered_ = false;
        ++counter->drawnFrames_;
    }
}

bool FrameCounter::WaitForNextFrame() {
    const uint64_t before = drawnFrames_;
    return PumpUntil([&] { return drawnFrames_ > before; });
}

void TimeUntil(benchmark::State& state, const std::function<void()>& change,
               const std::function<bool()>& done) {
    const auto start = std::chrono::steady_clock::now();
    change();
    const bool reached = PumpUntil(done);
    // Measured from before `change`, so the time includes the change itself.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!reached) {
        state.SkipWithError("no frame was drawn");
        return;
    }
    state.SetIterationTime(elapsed.count());
}

void TimeUntilNextFrame(benchmark::State& state, FrameCounter& frames,
                        const std::function<void()>& change) {
    // Read before `change` runs, so a frame drawn during the change still counts.
    const uint64_t before = frames.drawnFrames();
    TimeUntil(state, change, [&] { return frames.drawnFrames() > before; });
}

}  // namespace feedcaster::bench
