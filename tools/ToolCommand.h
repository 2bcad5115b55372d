#pragma once

#include <initializer_list>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace feedcaster::tool {

// Exit statuses of feedcaster-tool.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitUsage = 2;

// The streams a command writes to; main passes the process's own, tests may pass others.
struct ToolStreams {
    std::ostream& out;
    std::ostream& err;
};

// One command of feedcaster-tool: its name, the line of the usage text that shows its arguments,
// what it does, and the function that runs it on the arguments after the command's name.
struct ToolCommand {
    std::string_view name;
    std::string_view synopsis;
    std::string_view help;
    int (*run)(const std::vector<std::string>& args, ToolStreams& streams);
};

// Prints one JSON document, keys in the order given; bytes that are not valid UTF-8 come out as
// U+FFFD.
void PrintJson(std::ostream& out, const nlohmann::ordered_json& document);

// Prints one JSON document on a single line, without spaces, and flushes it: for commands that
// print one document per item as each is done.
void PrintJsonLine(std::ostream& out, const nlohmann::ordered_json& document);

// Reports a usage error for `command` and returns kExitUsage; main then prints the usage.
int UsageError(ToolStreams& streams, std::string_view command, std::string_view problem);

// Reports a file error ("feedcaster-tool: FILE: reason") and returns kExitFileError.
int FileFailure(ToolStreams& streams, std::string_view message);

// A command's arguments: the values of its options ("--name value", an option given twice keeps
// both values in order) and the other arguments in order.
struct ParsedArguments {
    std::map<std::string, std::vector<std::string>, std::less<>> options;
    std::vector<std::string> positional;

    // The last value given for `option`, if any.
    const std::string* Last(std::string_view option) const;
};

// Splits `args` by the options the command knows, each of which takes a value. Nothing when an
// option lacks its value; `problem` then says which.
std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>& args,
                                              std::initializer_list<std::string_view> options,
                                              std::string& problem);

// Parses a whole decimal 32-bit integer option value; false when it is not one.
bool ParseIntegerOption(std::string_view text, int& value);

// The commands, by area.
const std::vector<ToolCommand>& DatabaseCommands();
const std::vector<ToolCommand>& ProfileCommands();
const std::vector<ToolCommand>& NetworkCommands();
const std::vector<ToolCommand>& BrowserCommands();

}  // namespace feedcaster::tool
