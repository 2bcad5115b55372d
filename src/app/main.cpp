// Orvanta Feedcaster: announces an RSS feed to feed and blog directories.
#include "app/Application.h"

int main(int argc, char* argv[]) {
    // 0 after a normal exit, as Linux programs report success.
    return feedcaster::Application::create()->run(argc, argv);
}
