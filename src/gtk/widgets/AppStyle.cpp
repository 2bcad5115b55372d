#include "gtk/widgets/AppStyle.h"

#include <gdkmm/display.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/stylecontext.h>

namespace feedcaster {
namespace {

// The pages are laid out in pixels for a small dialog font, so the controls keep to that size.
// Odd directory rows are a shade off white, new directories red, and the "New" count red while
// above 0; the list's cells fill their whole row so that the row colour reaches edge to edge.
constexpr const char* kStyle = R"(
window { font-size: 9pt; }
.feedcaster-page { font-family: "DejaVu Sans Condensed", sans-serif; font-size: 8pt; }
.feedcaster-page entry { min-height: 22px; padding-top: 0; padding-bottom: 0; }
.feedcaster-page button { min-height: 20px; padding-top: 1px; padding-bottom: 1px; }
.feedcaster-page checkbutton { min-height: 16px; padding-top: 0; padding-bottom: 0; }
.feedcaster-page dropdown > button { min-height: 18px; padding-top: 0; padding-bottom: 0; }
columnview.directory-list > listview > row > cell { padding: 0; }
.directory-cell { padding: 1px 4px; }
.directory-cell.odd-row { background-color: rgb(250, 250, 250); }
columnview.directory-list > listview > row:selected .directory-cell { background-color: transparent; }
.directory-cell.new-directory label { color: rgb(255, 0, 0); }
label.report-count-highlighted { color: rgb(255, 0, 0); }
)";

}  // namespace

void InstallAppStyle() {
    static bool installed = false;
    const auto display = Gdk::Display::get_default();
    if (installed || !display) {
        return;
    }
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(kStyle);
    Gtk::StyleContext::add_provider_for_display(display, provider,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The window icon "org.orvanta.Feedcaster" comes from the program's own resources when the
    // icon theme has no installed copy.
    Gtk::IconTheme::get_for_display(display)->add_resource_path("/org/orvanta/feedcaster/icons");
    installed = true;
}

}  // namespace feedcaster
