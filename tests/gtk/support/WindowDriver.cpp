/*
 * Drives the program's GTK window from tests without real input devices. InitGtkOnce prepares GTK
 * and gtkmm, and StartMainWindow calls it before building a MainWindow whose list updater is off.
 * All work runs on the default main context, so after each action a test must call PumpUntil or
 * Pump before it reads a result. The helpers render widgets into pixels or PNG files, send key and
 * click signals straight to a widget's controllers, check controls for accessible names, walk the
 * window to the submission page and read the form fields back through a browser snapshot.
 */
#include "gtk/support/WindowDriver.h"

#include <glibmm/main.h>
#include <gtk/gtk.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/columnview.h>
#include <gtkmm/combobox.h>
#include <gtkmm/dropdown.h>
#include <gtkmm/entry.h>
#include <gtkmm/init.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace feedcaster::testing {
namespace {

// Render nodes are counted references but not GObjects, so they need their own unref rather than
// ObjectDeleter.
struct RenderNodeDeleter {
    void operator()(GskRenderNode* node) const { gsk_render_node_unref(node); }
};
struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};

}  // namespace

void InitGtkOnce() {
    // The function-local static runs the lambda only on the first call, so GTK and the gtkmm
    // wrappers are set up once per process however many suites call this.
    static const bool ready = [] {
        gtk_init();
        Gtk::init_gtkmm_internals();
        return true;
    }();
    (void)ready;
}

std::unique_ptr<MainWindow> StartMainWindow(const std::filesystem::path& dataDirectory,
                                            const std::string& updateHost,
                                            AddressOpener openAddress) {
    InitGtkOnce();
    MainWindowOptions options;
    options.paths = {dataDirectory, dataDirectory};
    options.openAddress = std::move(openAddress);
    options.updateHost = updateHost;
    // No list update runs by itself while a test drives the window; a test that needs one runs it
    // directly.
    options.startDirListUpdater = false;
    auto window = std::make_unique<MainWindow>(std::move(options));
    window->present();
    // A width above zero means the window has been allocated; the result is ignored and Pump then
    // lets queued work settle.
    PumpUntil([&] { return window->get_width() > 0; });
    Pump();
    return window;
}

// Returns false once `limit` passes with `done` still false; a condition already true returns at
// once without iterating.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto context = Glib::MainContext::get_default();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        // A non-blocking iteration that dispatched nothing is followed by a 2 ms sleep, so the
        // wait does not spin the CPU.
        if (!context->iteration(false)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

// Unlike PumpUntil, this always takes the full `settle` time, draining every ready event and then
// sleeping 2 ms on each round.
void Pump(std::chrono::milliseconds settle) {
    auto context = Glib::MainContext::get_default();
    const auto end = std::chrono::steady_clock::now() + settle;
    while (std::chrono::steady_clock::now() < end) {
        while (context->iteration(false)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Hidden dialogs are skipped, so a caller can answer dialogs in a loop until this returns null.
Gtk::MessageDialog* OpenMessageDialog() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(window);
            dialog && dialog->get_visible()) {
            return dialog;
        }
    }
    return nullptr;
}

std::string MessageText(Gtk::MessageDialog& dialog) {
    return dialog.property_text().get_value();
}

namespace {

// `widget` drawn by its window's renderer into a texture; null when it has no size yet.
std::unique_ptr<GdkTexture, ObjectDeleter> RenderWidget(Gtk::Widget& widget) {
    const int width = widget.get_width();
    const int height = widget.get_height();
    GtkNative* native = gtk_widget_get_native(widget.gobj());
    if (width <= 0 || height <= 0 || !native) {
        return nullptr;
    }
    std::unique_ptr<GdkPaintable, ObjectDeleter> paintable(gtk_widget_paintable_new(widget.gobj()));
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable.get(), snapshot, width, height);
    // gtk_snapshot_free_to_node consumes the snapshot; a widget that draws nothing gives a null
    // node and so no texture.
    std::unique_ptr<GskRenderNode, RenderNodeDeleter> node(gtk_snapshot_free_to_node(snapshot));
    if (!node) {
        return nullptr;
    }
    // One image pixel per screen pixel: the logical drawing scaled by the scale factor.
    const int scale = std::max(1, widget.get_scale_factor());
    // A 100x50 widget at scale 2 gives a 200x100 texture, which matches the screen pixels.
    if (scale > 1) {
        std::unique_ptr<GskTransform, decltype(&gsk_transform_unref)> transform(
            gsk_transform_scale(nullptr, static_cast<float>(scale), static_cast<float>(scale)),
            &gsk_transform_unref);
        // reset drops this pointer's reference to the unscaled node, and the new transform node
        // keeps it as its child.
        node.reset(gsk_transform_node_new(node.get(), transform.get()));
    }
    const graphene_rect_t bounds = GRAPHENE_RECT_INIT(0, 0, static_cast<float>(width * scale),
                                                      static_cast<float>(height * scale));
    return std::unique_ptr<GdkTexture, ObjectDeleter>(
        gsk_renderer_render_texture(gtk_native_get_renderer(native), node.get(), &bounds));
}

}  // namespace

bool SaveAsPng(Gtk::Widget& widget, const std::filesystem::path& file) {
    const auto texture = RenderWidget(widget);
    // Gives false when the widget has no size or native window, or when the PNG cannot be written.
    return texture && gdk_texture_save_to_png(texture.get(), file.c_str());
}

DrawnPixels DrawWidget(Gtk::Widget& widget) {
    DrawnPixels pixels;
    const auto texture = RenderWidget(widget);
    // With no texture the result keeps its default, empty fields.
    if (!texture) {
        return pixels;
    }
    pixels.width = gdk_texture_get_width(texture.get());
    pixels.height = gdk_texture_get_height(texture.get());
    // gdk_texture_download gives cairo's ARGB32: one native 32-bit word per pixel.
    std::vector<uint8_t> native(static_cast<size_t>(pixels.width) * pixels.height * 4);
    gdk_texture_download(texture.get(), native.data(), static_cast<gsize>(pixels.width) * 4);
    pixels.rgba.resize(native.size());
    // Each pixel's word is copied out whole, so the shifts do not depend on byte order: the word
    // 0x80FF4020 becomes the RGBA bytes FF 40 20 80.
    for (size_t i = 0; i < native.size(); i += 4) {
        uint32_t argb = 0;
        std::memcpy(&argb, &native[i], sizeof argb);
        pixels.rgba[i] = static_cast<uint8_t>(argb >> 16);
        pixels.rgba[i + 1] = static_cast<uint8_t>(argb >> 8);
        pixels.rgba[i + 2] = static_cast<uint8_t>(argb);
        pixels.rgba[i + 3] = static_cast<uint8_t>(argb >> 24);
    }
    return pixels;
}

// Emits key-pressed with keycode 0 on each key controller in order and stops at the first one that
// reports the key handled; returns false when none does. Focus and event propagation play no part.
bool PressKey(Gtk::Widget& widget, guint key, Gdk::ModifierType state) {
    std::unique_ptr<GListModel, decltype(&g_object_unref)> controllers(
        gtk_widget_observe_controllers(widget.gobj()), &g_object_unref);
    for (guint i = 0; i < g_list_model_get_n_items(controllers.get()); ++i) {
        std::unique_ptr<GObject, decltype(&g_object_unref)> controller(
            static_cast<GObject*>(g_list_model_get_item(controllers.get(), i)), &g_object_unref);
        if (GTK_IS_EVENT_CONTROLLER_KEY(controller.get())) {
            gboolean handled = FALSE;
            g_signal_emit_by_name(controller.get(), "key-pressed", key, 0u,
                                  static_cast<guint>(state), &handled);
            if (handled) {
                return true;
            }
        }
    }
    return false;
}

namespace {

bool HasName(Gtk::Widget& widget) {
    auto* accessible = GTK_ACCESSIBLE(widget.gobj());
    // A control counts as named when it has an accessible label or a labelled-by relation, and
    // otherwise when its button text is not empty.
    if (gtk_test_accessible_has_property(accessible, GTK_ACCESSIBLE_PROPERTY_LABEL) ||
        gtk_test_accessible_has_relation(accessible, GTK_ACCESSIBLE_RELATION_LABELLED_BY)) {
        return true;
    }
    // GTK 4's CheckButton does not derive from Button, so each needs its own test.
    if (auto* check = dynamic_cast<Gtk::CheckButton*>(&widget)) {
        return !check->get_label().empty();
    }
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) {
        return !button->get_label().empty();
    }
    return false;
}

void CheckControl(Gtk::Widget& widget, std::vector<std::string>& misnamed) {
    auto* accessible = GTK_ACCESSIBLE(widget.gobj());
    // The type name and the allocated position identify the control in the failure text.
    const std::string what = G_OBJECT_TYPE_NAME(widget.gobj()) + std::string(" at ") +
                             std::to_string(widget.get_allocation().get_x()) + "," +
                             std::to_string(widget.get_allocation().get_y());
    // A scroller is never judged itself; only the widget it holds is checked.
    if (dynamic_cast<Gtk::ScrolledWindow*>(&widget)) {
        if (Gtk::Widget* inner = dynamic_cast<Gtk::ScrolledWindow&>(widget).get_child()) {
            CheckControl(*inner, misnamed);
        }
        return;
    }
    // Combo boxes are checked even when hidden, and a combo with an entry needs a name for that
    // entry as well.
    if (auto* combo = dynamic_cast<Gtk::ComboBox*>(&widget)) {
        if (!HasName(*combo)) {
            misnamed.push_back(what + ": no name");
        }
        if (combo->get_has_entry() && combo->get_child() && !HasName(*combo->get_child())) {
            misnamed.push_back(what + ": its field has no name");
        }
        return;
    }
    // Any focusable widget counts as a control besides the listed kinds.
    const bool control =
        dynamic_cast<Gtk::Entry*>(&widget) || dynamic_cast<Gtk::TextView*>(&widget) ||
        dynamic_cast<Gtk::Button*>(&widget) || dynamic_cast<Gtk::CheckButton*>(&widget) ||
        dynamic_cast<Gtk::DropDown*>(&widget) || dynamic_cast<Gtk::ColumnView*>(&widget) ||
        widget.get_focusable();
    if (!control || !widget.get_visible()) {
        return;
    }
    if (!HasName(widget)) {
        misnamed.push_back(what + ": no name");
    }
    // Widgets styled as "pressable" must take the link role when they also carry "pressable-link",
    // and the button role otherwise.
    if (widget.has_css_class("pressable")) {
        const bool link = widget.has_css_class("pressable-link");
        const GtkAccessibleRole role = link ? GTK_ACCESSIBLE_ROLE_LINK : GTK_ACCESSIBLE_ROLE_BUTTON;
        if (!gtk_test_accessible_has_role(accessible, role)) {
            misnamed.push_back(what + (link ? ": not a link" : ": not a button"));
        }
    }
}

}  // namespace

// Only the visible direct children of `layout` are checked; deeper widgets are reached only
// through scrollers.
std::vector<std::string> MisnamedControls(Gtk::Widget& layout) {
    std::vector<std::string> misnamed;
    for (Gtk::Widget* child = layout.get_first_child(); child; child = child->get_next_sibling()) {
        if (child->get_visible()) {
            CheckControl(*child, misnamed);
        }
    }
    return misnamed;
}

// Picks the first feed URL, presses Next, ticks each listed position on the directory page, then
// presses Submit.
SubmissionView& WalkToSubmission(MainWindow& window, const std::vector<size_t>& checked) {
    FeedInfoView& feedPage = window.feedInfoPage();
    feedPage.feedUrl().set_active(0);
    g_signal_emit_by_name(feedPage.nextButton().gobj(), "clicked");
    DirectoryView& directories = window.directoryPage();
    for (size_t position : checked) {
        directories.OnCheckClicked(position, false);
    }
    g_signal_emit_by_name(directories.submitButton().gobj(), "clicked");
    return window.submissionPage();
}

bool WaitForDocuments(SubmissionView& page, int count) {
    return PumpUntil([&] {
        // True once at least `count` documents have completed and the second status pane reads
        // "Complete"; false on timeout.
        return page.completedDocuments() >= count && page.statusPanes()[1].get_text() == "Complete";
    });
}

std::map<std::string, std::string> PageFields(SubmissionView& page) {
    std::optional<DocumentSnapshot> taken;
    bool answered = false;
    page.browser()->TakeSnapshot([&](std::optional<DocumentSnapshot> snapshot) {
        taken = std::move(snapshot);
        answered = true;
    });
    // The snapshot answers asynchronously; if it never answers, or answers with nothing, the map
    // comes back empty.
    PumpUntil([&] { return answered; });
    std::map<std::string, std::string> fields;
    if (taken) {
        for (const FormElement& element : taken->elements) {
            // Frames' fields come after the page's own; they are not the page's.
            if (element.frame.empty()) {
                // A field is keyed by its name, or by its id when it has no name, so an input with
                // only id "tagbox" appears as "tagbox"; a later element with the same key
                // overwrites the earlier one.
                fields[element.name.empty() ? element.id : element.name] = element.value;
            }
        }
    }
    return fields;
}

void EmitClick(Gtk::Widget& widget, double x, double y) {
    std::unique_ptr<GListModel, ObjectDeleter> controllers(
        gtk_widget_observe_controllers(widget.gobj()));
    const guint count = g_list_model_get_n_items(controllers.get());
    for (guint i = 0; i < count; ++i) {
        std::unique_ptr<GObject, ObjectDeleter> controller(
            static_cast<GObject*>(g_list_model_get_item(controllers.get(), i)));
        if (GTK_IS_GESTURE_CLICK(controller.get())) {
            // Every click gesture gets a single press and release at (x, y); unlike PressKey,
            // nothing stops after the first controller.
            g_signal_emit_by_name(controller.get(), "pressed", 1, x, y);
            g_signal_emit_by_name(controller.get(), "released", 1, x, y);
        }
    }
}

}  // namespace feedcaster::testing
