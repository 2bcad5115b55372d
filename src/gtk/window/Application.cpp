#include "gtk/window/Application.h"

#include <giomm/appinfo.h>
#include <glib-unix.h>
#include <glibmm/error.h>
#include <glibmm/miscutils.h>
#include <gtkmm/messagedialog.h>

#include <csignal>
#include <iostream>

#include "gtk/widgets/MessageBox.h"
#include "model/StartupMessages.h"
#include "net/UpdateHost.h"

namespace feedcaster {
namespace {

// The desktop's default browser, never through a shell. False when none took the address (the
// window then shows it for the user to copy).
bool OpenInDefaultBrowser(const std::string& address) {
    try {
        return Gio::AppInfo::launch_default_for_uri(address);
    } catch (const Glib::Error& error) {
        g_message("No browser opened %s: %s", address.c_str(), error.what());
        return false;
    }
}

// The signals that ask the program to end: kill's default, Ctrl+C, and a closed terminal.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

Glib::RefPtr<Application> Application::create(std::optional<StartupPaths> paths) {
    return Glib::make_refptr_for_instance<Application>(new Application(std::move(paths)));
}

// Not a single instance across the desktop: each copy keeps its data beside its own executable.
// Two copies on the same data folder are kept apart by the folder's lock instead.
Application::Application(std::optional<StartupPaths> paths)
    : Gtk::Application(kApplicationId, Gio::Application::Flags::NON_UNIQUE),
      paths_(std::move(paths)) {
    // GTK names the window's X11 class after the program name: the application ID, as the
    // desktop file's StartupWMClass says (on Wayland the application ID is the app ID anyway).
    Glib::set_prgname(kApplicationId);
    Glib::set_application_name("Orvanta Feedcaster");
    // The session manager then tells the program before the desktop session ends.
    property_register_session() = true;
    signal_query_end().connect([this] { EndOnRequest(); });
}

Application::~Application() {
    for (const guint source : signalSources_) {
        g_source_remove(source);
    }
}

void Application::on_startup() {
    Gtk::Application::on_startup();
    // Every window of the program shows the application's icon from the icon theme (installed
    // in hicolor, or the copy in the resource bundle).
    Gtk::Window::set_default_icon_name(kApplicationId);
    for (const int signal : kEndSignals) {
        signalSources_.push_back(g_unix_signal_add(signal, &Application::OnEndSignal, this));
    }
}

gboolean Application::OnEndSignal(gpointer self) {
    static_cast<Application*>(self)->EndOnRequest();
    // The source stays: a second signal while the end is under way does no harm.
    return G_SOURCE_CONTINUE;
}

void Application::EndOnRequest() {
    if (window_) {
        if (const SaveError error = window_->EndWithoutQuestions()) {
            // Nobody can be asked any more: said where a terminal or the session's log sees it.
            std::cerr << "feedcaster: the feed profiles could not be saved to " << error->Message()
                      << "\n";
            exitStatus_ = 1;
        }
    }
    quit();
}

void Application::on_activate() {
    // A second start shows the running window instead of opening another.
    if (window_) {
        window_->present();
        return;
    }
    if (inUseMessage_) {
        return;
    }
    const StartupPaths paths = paths_ ? *paths_ : ProgramStartupPaths();
    lock_.emplace(ClaimDataFolder(paths.dataDirectory));
    if (lock_->status() == DataFolderLock::Status::kBusy) {
        TellFolderInUse(paths.dataDirectory);
        return;
    }
    if (lock_->error()) {
        // Without the lock the program still runs; a folder that cannot hold it cannot hold the
        // profiles either, and their saves say so.
        std::cerr << "feedcaster: " << lock_->error()->Message() << "\n";
    }
    MainWindowOptions options;
    options.paths = paths;
    options.openAddress = &OpenInDefaultBrowser;
    options.updateHost = UpdateHost();
    window_ = std::make_unique<MainWindow>(std::move(options));
    add_window(*window_);
    window_->present();
}

void Application::TellFolderInUse(const std::filesystem::path& dataDirectory) {
    exitStatus_ = 1;
    const UserMessage message = FolderInUseMessage(dataDirectory);
    std::cerr << "feedcaster: " << message.text << "\n";
    auto dialog = std::make_unique<Gtk::MessageDialog>(
        message.text, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
    dialog->set_title(kProductTitle);
    dialog->signal_response().connect([this](int) { quit(); });
    add_window(*dialog);
    dialog->present();
    inUseMessage_ = std::move(dialog);
}

}  // namespace feedcaster
