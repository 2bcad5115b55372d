#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ToolCommand.h"

namespace feedcaster::tool {

// The command line of feedcaster-tool: "COMMAND [ARGUMENTS]", "help [COMMAND]", "COMMAND --help",
// "--help" and "--version". Each command's own arguments are parsed by CLI11 from the options its
// definition declares ("--opt value", "--opt=value", "--" before arguments that start with a
// dash). A usage error is one line on standard error that names the command's help, exit status
// 2. After the command, a failed write to standard output is an error (exit status 1).
class ToolCommandLine {
public:
    // Runs a command that has no definition here: it receives the whole command line after the
    // program's name (the command's name first) and returns the exit status.
    using Handover = std::function<int(const std::vector<std::string>& args)>;

    ToolCommandLine(std::vector<ToolCommand> commands, Handover handover);

    // Runs the command line `args` (without the program's name); the exit status.
    int Run(const std::vector<std::string>& args, ToolStreams& streams) const;

private:
    const ToolCommand* Find(std::string_view name) const;
    int RunCommand(const ToolCommand& command, const std::vector<std::string>& args,
                   ToolStreams& streams) const;
    int Help(const std::vector<std::string>& args, ToolStreams& streams) const;
    void PrintUsage(std::ostream& out) const;

    std::vector<ToolCommand> commands_;
    Handover handover_;
};

}  // namespace feedcaster::tool
