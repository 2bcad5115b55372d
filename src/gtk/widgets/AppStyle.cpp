#include "gtk/widgets/AppStyle.h"

#include <gdkmm/display.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include "pages/theme/ThemeColors.h"

namespace feedcaster {
namespace {

// The pages are laid out in dialog units of a small dialog font, so the controls keep to that
// size: their smallest heights fit the layouts' frames at 1× text, and text buttons keep a small
// padding, so that "Return" fits its frame on the narrowest page. Pop-ups use the same font.
// Every colour follows the theme: odd directory rows carry a faint stripe of the text colour, and
// new directories are bold; their red, the "New" count's and the selected rows' tint are chosen
// against the theme in ThemeStyleSheet. The list's cells fill their whole row so that the row
// colour reaches edge to edge. The tag of a directory with taught fields is white on a mid blue
// (4.8:1) in every row, plain, striped, selected or new, on any theme (kTaughtMarkerStyle).
constexpr const char* kStyle = R"(
window { font-size: 9pt; }
.feedcaster-page, .feedcaster-popup, popover {
    font-family: "DejaVu Sans Condensed", sans-serif; font-size: 8pt; }
.feedcaster-page entry { min-height: 20px; padding-top: 0; padding-bottom: 0; }
.feedcaster-page button { min-height: 18px; padding-top: 1px; padding-bottom: 1px; }
.feedcaster-page button.text-button { padding-left: 8px; padding-right: 8px; }
.feedcaster-page checkbutton { min-height: 16px; padding-top: 0; padding-bottom: 0; }
.feedcaster-page dropdown > button { min-height: 17px; padding-top: 0; padding-bottom: 0; }
columnview.directory-list > listview > row > cell { padding: 0; }
.directory-cell { padding: 1px 4px; }
.directory-cell.odd-row { background-color: alpha(currentColor, 0.05); }
.directory-cell.new-directory label { font-weight: bold; }
.pressable:focus-visible { outline: 2px solid alpha(currentColor, 0.7); outline-offset: 1px; }
.pressable.header-button:focus-visible { outline-color: rgba(255, 255, 255, 0.9); }
progressbar.load-progress > trough { min-width: 0; min-height: 3px; }
progressbar.load-progress > trough > progress { min-height: 3px; }
)";

// The tag of a directory with taught fields. GTK takes a property from the last provider of a
// priority that sets it, whatever the selectors' weight, and the theme's colours are laid over the
// style above; the tag's own colours come one priority higher so that no row colour reaches them.
constexpr const char* kTaughtMarkerStyle = R"(
label.taught-marker {
  font-size: 7pt; font-weight: normal; color: white; background-color: rgb(28, 113, 216);
  border-radius: 3px; padding: 0 3px; margin-left: 4px; }
)";

Rgb ToRgb(const Gdk::RGBA& colour) {
    return {colour.get_red(), colour.get_green(), colour.get_blue()};
}

// The theme's named colour, or `fallback` when the theme does not name it.
Rgb ThemeColour(const Glib::RefPtr<Gtk::StyleContext>& style, const char* name, Rgb fallback) {
    Gdk::RGBA colour;
    return style->lookup_color(name, colour) ? ToRgb(colour) : fallback;
}

// The theme's colours as last read: light until the style is installed.
ThemePalette& CurrentPalette() {
    static ThemePalette palette{{1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {0.21, 0.52, 0.89}};
    return palette;
}

// Lays the colours chosen against the current theme over it, and again each time the theme
// changes.
void FollowTheme(const Glib::RefPtr<Gdk::Display>& display) {
    static Glib::RefPtr<Gtk::CssProvider> provider;
    provider = Gtk::CssProvider::create();
    Gtk::StyleContext::add_provider_for_display(display, provider,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // Kept for the program's life: only a widget's style context answers for named colours.
    static Gtk::Label* const probe = new Gtk::Label;
    const auto update = [] {
        const auto style = probe->get_style_context();
        const Rgb white{1, 1, 1}, black{0, 0, 0};
        ThemePalette& theme = CurrentPalette();
        theme = {
            ThemeColour(style, "theme_base_color", white),
            ThemeColour(style, "theme_text_color", black),
            ThemeColour(style, "theme_bg_color", white),
            ThemeColour(style, "theme_selected_bg_color", {0.21, 0.52, 0.89}),
        };
        provider->load_from_data(ThemeStyleSheet(theme));
    };
    update();
    const auto settings = Gtk::Settings::get_for_display(display);
    settings->property_gtk_theme_name().signal_changed().connect(update);
    settings->property_gtk_application_prefer_dark_theme().signal_changed().connect(update);
}

}  // namespace

const ThemePalette& ThemeColours() {
    return CurrentPalette();
}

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
    FollowTheme(display);
    auto marker = Gtk::CssProvider::create();
    marker->load_from_data(kTaughtMarkerStyle);
    Gtk::StyleContext::add_provider_for_display(display, marker,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    installed = true;
}

}  // namespace feedcaster
