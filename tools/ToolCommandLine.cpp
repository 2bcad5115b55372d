/*
 * Dispatches the tool's command line. Run picks help, --version or a named command. RunCommand
 * either hands a command without a definition to the handover, or builds a CLI11 app from the
 * command's definition, parses the arguments into the bound options and runs the returned closure.
 * CommandHelpFormatter renders a command's help from its synopsis and help text plus CLI11's
 * option list, and PrintUsage wraps every command's text for the overall usage. After a command
 * runs or help is printed here, FinishOutput turns a failed write to standard output into exit
 * status 1.
 */
#include "ToolCommandLine.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>

#include "net/VersionCheck.h"

namespace feedcaster::tool {

namespace {

// Writes `text` in lines of at most 80 columns, each indented by `indent` spaces.
void PrintWrapped(std::ostream& out, std::string_view text, size_t indent) {
    constexpr size_t kWidth = 80;
    size_t column = 0;
    while (!text.empty()) {
        // When no space is left, find gives npos and substr takes the rest of the text as the last
        // word.
        const size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // Drops the word and the single space after it. Runs of spaces therefore yield empty
        // words, each still printed with its separating space.
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        // At column 75, the word "update" needs 75 + 1 + 6 = 82 > 80 columns, so it starts a new
        // line. A word longer than the width is printed alone and overflows, since column 0 never
        // breaks.
        if (column > 0 && column + 1 + word.size() > kWidth) {
            out << '\n';
            column = 0;
        }
        if (column == 0) {
            // The indent counts toward the 80 columns.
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

// Shared by the overall usage and every command's help.
constexpr std::string_view kExitStatusText =
    "Exit status: 0 success, whatever the network answered (the JSON says what happened); 1 a "
    "file could not be read or written, a directory or feed named "
    "on the command line is not there, or standard output could not be written (fill and check: "
    "or no display could be opened; verify: or the list does not verify); 2 wrong usage.";

// A command's help: its synopsis, what it does, then CLI11's list of its arguments and options.
class CommandHelpFormatter : public CLI::Formatter {
public:
    explicit CommandHelpFormatter(const ToolCommand& command) : command_(command) {}

    // Ignores CLI11's name argument: the usage line comes from the command's synopsis.
    std::string make_help(const CLI::App* line, std::string,
                          CLI::AppFormatMode mode) const override {
        std::ostringstream out;
        out << "Usage: " << kToolName << " " << command_.synopsis << "\n\n";
        PrintWrapped(out, command_.help, 0);
        out << make_positionals(line) << make_groups(line, mode) << '\n';
        PrintWrapped(out, kExitStatusText, 0);
        return out.str();
    }

    // A positional argument's name and its description say enough; its type and "REQUIRED" are
    // in the synopsis.
    std::string make_option_opts(const CLI::Option* option) const override {
        // Positional arguments print no option details; named options keep CLI11's default.
        return option->get_positional() ? std::string() : CLI::Formatter::make_option_opts(option);
    }

private:
    // A reference: the ToolCommand in commands_ outlives the formatter, which lives in
    // RunCommand's local CLI::App.
    const ToolCommand& command_;
};

// CLI11's message for a parse error, without the name of the command line it puts before some.
std::string ProblemText(const CLI::ParseError& error, const CLI::App& line) {
    // The app is named "feedcaster-tool NAME", so the prefix removed is "feedcaster-tool NAME: ".
    // This keeps UsageError from naming the command twice.
    std::string text = error.what();
    const std::string prefix = line.get_name() + ": ";
    if (text.starts_with(prefix)) {
        text.erase(0, prefix.size());
    }
    return text;
}

// The exit status after everything is printed: a failed write to standard output (a full disk,
// a closed pipe) is reported as an error, whatever the command returned. The reason is known when
// the last flush failed; a write that failed earlier left the stream failed and no reason.
int FinishOutput(ToolStreams& streams, std::string_view command, int status) {
    // Recorded before the flush: if an earlier write already failed, errno after this flush says
    // nothing about that failure.
    const bool failedBefore = !streams.out;
    // Cleared so that an old errno is not reported as this flush's reason.
    errno = 0;
    streams.out.flush();
    if (streams.out) {
        return status;
    }
    // For an earlier failure, 0 selects "write failed" instead of an unrelated strerror text.
    const int error = failedBefore ? 0 : errno;
    streams.err << kToolName << (command.empty() ? "" : " ") << command
                << ": standard output: " << (error != 0 ? std::strerror(error) : "write failed")
                << "\n";
    return kExitFileError;
}

}  // namespace

ToolCommandLine::ToolCommandLine(std::vector<ToolCommand> commands, Handover handover)
    : commands_(std::move(commands)), handover_(std::move(handover)) {}

// Linear search: with duplicate names, the first one in commands_ wins.
const ToolCommand* ToolCommandLine::Find(std::string_view name) const {
    for (const ToolCommand& command : commands_) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

int ToolCommandLine::Run(const std::vector<std::string>& args, ToolStreams& streams) const {
    if (args.empty()) {
        streams.err << kToolName << ": expects a COMMAND (see '" << kToolName << " --help')\n";
        return kExitUsage;
    }
    const std::string& first = args[0];
    // "help", "-h" and "--help" are treated alike. The remaining arguments go to Help.
    if (first == "--help" || first == "-h" || first == "help") {
        return Help({args.begin() + 1, args.end()}, streams);
    }
    // --version is accepted only as the sole argument.
    if (first == "--version") {
        if (args.size() > 1) {
            streams.err << kToolName << ": --version takes no argument (see '" << kToolName
                        << " --help')\n";
            return kExitUsage;
        }
        streams.out << kToolName << " " << kAppVersion << "\n";
        return FinishOutput(streams, "", kExitSuccess);
    }
    if (const ToolCommand* command = Find(first)) {
        return RunCommand(*command, {args.begin() + 1, args.end()}, streams);
    }
    // A first argument that starts with '-' is called an option, anything else a command.
    streams.err << kToolName << ": "
                << (first.starts_with('-') ? "unknown option '" : "unknown command '") << first
                << "' (see '" << kToolName << " --help')\n";
    return kExitUsage;
}

int ToolCommandLine::Help(const std::vector<std::string>& args, ToolStreams& streams) const {
    if (args.empty()) {
        PrintUsage(streams.out);
        return FinishOutput(streams, "", kExitSuccess);
    }
    // More than one argument, or an unknown name, is a usage error naming the last argument: "help
    // update x" names 'x'.
    const ToolCommand* command = args.size() == 1 ? Find(args[0]) : nullptr;
    if (!command) {
        streams.err << kToolName << " help: expects one COMMAND, not '" << args.back() << "' (see '"
                    << kToolName << " --help')\n";
        return kExitUsage;
    }
    // Help for a command is produced by running it with "--help", so a handed-over command gets
    // its help from the handover.
    return RunCommand(*command, {"--help"}, streams);
}

int ToolCommandLine::RunCommand(const ToolCommand& command, const std::vector<std::string>& args,
                                ToolStreams& streams) const {
    // The handover receives the command name first, and its status is returned as it is, without
    // FinishOutput.
    if (!command.define) {
        std::vector<std::string> whole = {std::string(command.name)};
        whole.insert(whole.end(), args.begin(), args.end());
        return handover_(whole);
    }
    CLI::App line(std::string(command.help),
                  std::string(kToolName) + " " + std::string(command.name));
    // An option given twice counts with its last value, unless it says otherwise.
    line.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    line.set_help_flag("-h,--help", "print this help and exit");
    line.formatter(std::make_shared<CommandHelpFormatter>(command));
    // define is called before the parse so that its add_option bindings exist. The returned
    // closure reads the values that the parse fills in.
    const CommandRun run = command.define(line);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        line.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        streams.out << line.help();
        return FinishOutput(streams, command.name, kExitSuccess);
    } catch (const CLI::ParseError& error) {
        // Any other parse error exits 2, and the command's run is never called.
        return UsageError(streams, command.name, ProblemText(error, line));
    }
    const int status = run(streams);
    return FinishOutput(streams, command.name, status);
}

void ToolCommandLine::PrintUsage(std::ostream& out) const {
    out << "Usage: " << kToolName << " COMMAND [ARGUMENTS]\n"
        << "       " << kToolName << " help COMMAND    (or: COMMAND --help)\n"
        << "       " << kToolName << " --version\n\nCommands:\n";
    // Commands are listed in the order of commands_, each help text indented 6 columns under its
    // synopsis.
    for (const ToolCommand& command : commands_) {
        out << "  " << kToolName << " " << command.synopsis << "\n";
        PrintWrapped(out, command.help, 6);
    }
    out << "\n";
    PrintWrapped(out,
                 "Options take their value as the next argument or after '=' (--dir-date=5); "
                 "arguments after '--' are never options. A FILE given as '-' is standard input "
                 "where it is read and standard output where it is written.",
                 0);
    out << "\n";
    PrintWrapped(out,
                 "Output is one JSON document on standard output (check: one per line); text "
                 "that is not valid UTF-8 is shown as U+FFFD.",
                 0);
    out << "\n";
    PrintWrapped(out, kExitStatusText, 0);
}

}  // namespace feedcaster::tool
