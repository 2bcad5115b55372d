// feedcaster-tool: the command-line companion of Orvanta Feedcaster, for people who maintain a
// directory list or want to look into their data. Every command prints one JSON document (check
// one per line).
#include <glibmm/init.h>

#include <iostream>

#include "ToolCommand.h"

namespace {

using feedcaster::tool::ToolCommand;

std::vector<ToolCommand> AllCommands() {
    std::vector<ToolCommand> commands;
    for (const auto* area :
         {&feedcaster::tool::DatabaseCommands(), &feedcaster::tool::ProfileCommands(),
          &feedcaster::tool::NetworkCommands(), &feedcaster::tool::BrowserCommands()}) {
        commands.insert(commands.end(), area->begin(), area->end());
    }
    return commands;
}

// Writes `text` in lines of at most 80 columns, each indented by `indent` spaces.
void PrintWrapped(std::ostream& out, std::string_view text, size_t indent) {
    constexpr size_t kWidth = 80;
    size_t column = 0;
    while (!text.empty()) {
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        if (column > 0 && column + 1 + word.size() > kWidth) {
            out << '\n';
            column = 0;
        }
        if (column == 0) {
            out << std::string(indent, ' ');
            column = indent;
        } else {
            out << ' ';
            ++column;
        }
        out << word;
        column += word.size();
    }
    out << '\n';
}

void PrintUsage(std::ostream& out, const std::vector<ToolCommand>& commands) {
    out << "Usage: feedcaster-tool COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const ToolCommand& command : commands) {
        out << "  feedcaster-tool " << command.synopsis << "\n";
        PrintWrapped(out, command.help, 6);
    }
    out << "\nOutput is one JSON document on standard output (check: one per line); text that "
           "is not valid UTF-8 is shown as U+FFFD.\nExit status: 0 success, 1 a file could not be "
           "read or written (fill and check: or no display could be opened; verify: or the list "
           "does "
           "not verify), 2 wrong usage.\n";
}

}  // namespace

int main(int argc, char** argv) {
    Glib::init();
    const std::vector<ToolCommand> commands = AllCommands();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintUsage(std::cerr, commands);
        return feedcaster::tool::kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(std::cout, commands);
        return feedcaster::tool::kExitSuccess;
    }
    for (const ToolCommand& command : commands) {
        if (args[0] == command.name) {
            feedcaster::tool::ToolStreams streams{std::cout, std::cerr};
            const int status = command.run({args.begin() + 1, args.end()}, streams);
            if (status == feedcaster::tool::kExitUsage) {
                PrintUsage(std::cerr, commands);
            }
            return status;
        }
    }
    std::cerr << "feedcaster-tool: unknown command '" << args[0] << "'\n\n";
    PrintUsage(std::cerr, commands);
    return feedcaster::tool::kExitUsage;
}
