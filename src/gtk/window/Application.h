#pragma once

#include <glib.h>
#include <gtkmm/application.h>

#include <memory>
#include <optional>
#include <vector>

#include "gtk/window/ApplicationId.h"
#include "gtk/window/MainWindow.h"
#include "store/DataFolderLock.h"

namespace feedcaster {

// The GTK application: one main window, on the program's own data directory, which it locks for
// its lifetime. SIGTERM, SIGINT, SIGHUP and the end of the desktop session end it in order: the
// feed profiles saved, then the main loop left.
class Application : public Gtk::Application {
public:
    // `paths` stands in for the program's own folders (tests); without it they are worked out at
    // the first activation.
    static Glib::RefPtr<Application> create(std::optional<StartupPaths> paths = {});
    ~Application() override;

    // What the process returns after run(): 0 after a normal end, 1 when the data folder was in
    // use by another copy or the save at a signal or the session's end failed.
    int exitStatus() const { return exitStatus_; }

protected:
    explicit Application(std::optional<StartupPaths> paths);
    void on_startup() override;
    void on_activate() override;

private:
    static gboolean OnEndSignal(gpointer self);
    // A signal or the session's end: the profiles saved without a question, then the end.
    void EndOnRequest();
    // The data folder is locked by another copy: the user is told, then the program ends.
    void TellFolderInUse(const std::filesystem::path& dataDirectory);

    std::optional<StartupPaths> paths_;
    std::optional<DataFolderLock> lock_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<Gtk::Window> inUseMessage_;
    std::vector<guint> signalSources_;
    int exitStatus_ = 0;
};

}  // namespace feedcaster
