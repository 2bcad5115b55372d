#include "gtk/widgets/MeasureFont.h"

#include <gtk/gtk.h>

#include <memory>

namespace feedcaster {

FontMeasure MeasureFont(const Gtk::Widget& widget) {
    constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The widget's own Pango context carries its font and the screen's resolution; a layout made
    // from it changes nothing of the widget.
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(
        gtk_widget_create_pango_layout(const_cast<GtkWidget*>(widget.gobj()), kAlphabet),
        &g_object_unref);
    if (!layout) {
        return {};
    }
    PangoRectangle logical{};
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    return {logical.width, logical.height};
}

}  // namespace feedcaster
