// Orvanta Feedcaster: announces an RSS feed to feed and blog directories.
#include <glibmm/init.h>

#include <iostream>

#include "gtk/window/Application.h"
#include "gtk/window/ProgramOptions.h"

int main(int argc, char* argv[]) {
    Glib::init();
    // --help and --version end here, before GTK asks for a display.
    if (const auto status = feedcaster::HandleProgramOptions(argc, argv, std::cout, std::cerr)) {
        return *status;
    }
    // 0 after a normal exit, as Linux programs report success; 1 when the data folder was in use
    // or the profiles could not be saved at a signal or the session's end.
    const auto application = feedcaster::Application::create();
    const int status = application->run(argc, argv);
    return status != 0 ? status : application->exitStatus();
}
