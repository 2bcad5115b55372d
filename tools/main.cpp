// feedcaster-tool: the command-line companion of Orvanta Feedcaster, for people who maintain a
// directory list or want to look into their data. Every command prints one JSON document (check
// one per line). It links no toolkit: fill and check, which need a web view, run in
// feedcaster-browser-tool, to which it hands them.
#include <glibmm/init.h>

#include <iostream>

#include "BrowserToolLauncher.h"
#include "ToolCommandLine.h"

namespace {

using feedcaster::tool::ToolCommand;

std::vector<ToolCommand> AllCommands() {
    std::vector<ToolCommand> commands;
    for (const auto* area :
         {&feedcaster::tool::DatabaseCommands(), &feedcaster::tool::ProfileCommands(),
          &feedcaster::tool::NetworkCommands(), &feedcaster::tool::BrowserCommandOutlines()}) {
        commands.insert(commands.end(), area->begin(), area->end());
    }
    return commands;
}

}  // namespace

int main(int argc, char** argv) {
    Glib::init();
    feedcaster::tool::ToolStreams streams{std::cout, std::cerr};
    const feedcaster::tool::ToolCommandLine line(
        AllCommands(), [&streams](const std::vector<std::string>& args) {
            return feedcaster::tool::ExecBrowserTool(args, streams);
        });
    return line.Run({argv + 1, argv + argc}, streams);
}
