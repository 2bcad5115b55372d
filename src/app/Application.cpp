#include "app/Application.h"

#include <giomm/appinfo.h>
#include <glibmm/error.h>
#include <glibmm/miscutils.h>

#include "net/UpdateHost.h"

namespace feedcaster {
namespace {

// The desktop's default browser, never through a shell. A failure (no browser) is not reported.
void OpenInDefaultBrowser(const std::string& address) {
    try {
        Gio::AppInfo::launch_default_for_uri(address);
    } catch (const Glib::Error&) {
    }
}

}  // namespace

Glib::RefPtr<Application> Application::create() {
    return Glib::make_refptr_for_instance<Application>(new Application());
}

// Not a single instance across the desktop: each copy keeps its data beside its own executable.
Application::Application()
    : Gtk::Application("org.orvanta.Feedcaster", Gio::Application::Flags::NON_UNIQUE) {
    Glib::set_application_name("Orvanta Feedcaster");
}

void Application::on_activate() {
    // A second start shows the running window instead of opening another.
    if (window_) {
        window_->present();
        return;
    }
    MainWindowOptions options;
    options.paths = ProgramStartupPaths();
    options.openAddress = &OpenInDefaultBrowser;
    options.updateHost = UpdateHost();
    window_ = std::make_unique<MainWindow>(std::move(options));
    add_window(*window_);
    window_->present();
}

}  // namespace feedcaster
