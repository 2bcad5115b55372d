// feedcaster-browser-tool: runs feedcaster-tool's fill and check, the commands that load pages in
// a web view. feedcaster-tool starts it with its own command line; users type feedcaster-tool.
#include <glibmm/init.h>

#include <iostream>

#include "ToolCommandLine.h"

int main(int argc, char** argv) {
    Glib::init();
    feedcaster::tool::ToolStreams streams{std::cout, std::cerr};
    // Every command here has its definition; nothing is handed on.
    const feedcaster::tool::ToolCommandLine line(
        feedcaster::tool::BrowserCommands(),
        [](const std::vector<std::string>&) { return feedcaster::tool::kExitUsage; });
    return line.Run({argv + 1, argv + argc}, streams);
}
