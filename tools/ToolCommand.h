#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace CLI {
class App;
}

namespace feedcaster::tool {

// Exit statuses of feedcaster-tool.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsage = 2;

// The name the user types, which every message starts with.
inline constexpr std::string_view kToolName = "feedcaster-tool";

// The streams a command writes to; main passes the process's own, tests may pass others.
struct ToolStreams {
    std::ostream& out;
    std::ostream& err;
};

// What runs a command once its command line has been parsed into the values its definition bound.
using CommandRun = std::function<int(ToolStreams& streams)>;

// One command of feedcaster-tool: its name, the line of the usage text that shows its arguments,
// what it does, and its definition: the options and arguments it declares on its own command
// line (one add_option each), returning what runs it with their values. A command without a
// definition runs in feedcaster-browser-tool.
struct ToolCommand {
    std::string_view name;
    std::string_view synopsis;
    std::string_view help;
    CommandRun (*define)(CLI::App& line) = nullptr;
};

// Prints one JSON document, keys in the order given; bytes that are not valid UTF-8 come out as
// U+FFFD.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& document);

// Prints one JSON document on a single line, without spaces, and flushes it: for commands that
// print one document per item as each is done.
void PrintJsonLine(std::ostream& out, const nlohmann::ordered_json& document);

// Reports a usage error of `command` in one line, with where its help is, and returns kExitUsage.
int UsageError(ToolStreams& streams, std::string_view command, std::string_view problem);

// Reports a file error ("feedcaster-tool: FILE: reason") and returns kExitFileError.
int FileFailure(ToolStreams& streams, std::string_view message);

// Reports that something the command line names is not there ("feedcaster-tool COMMAND: no
// directory named ...") and returns kExitFileError.
int NotFound(ToolStreams& streams, std::string_view command, std::string_view problem);

// The argument that stands for standard input or output where a file is read or written.
inline constexpr std::string_view kStandardStream = "-";

// The file to read for the argument `file`: standard input for "-".
std::filesystem::path InputFile(const std::string& file);

// The commands, by area.
const std::vector<ToolCommand>& DatabaseCommands();
const std::vector<ToolCommand>& ProfileCommands();
const std::vector<ToolCommand>& NetworkCommands();
// fill and check as every command line lists them, without their definitions: feedcaster-tool
// hands them to feedcaster-browser-tool, which alone links the toolkit and adds the definitions.
const std::vector<ToolCommand>& BrowserCommandOutlines();
// fill and check with their definitions; only feedcaster-browser-tool links them.
std::vector<ToolCommand> BrowserCommands();

}  // namespace feedcaster::tool
