#pragma once

#include <gtkmm/application.h>

#include <memory>

#include "app/MainWindow.h"

namespace feedcaster {

// The GTK application: one main window, on the program's own data directory.
class Application : public Gtk::Application {
public:
    static Glib::RefPtr<Application> create();

protected:
    Application();
    void on_activate() override;

private:
    std::unique_ptr<MainWindow> window_;
};

}  // namespace feedcaster
