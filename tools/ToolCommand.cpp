#include "ToolCommand.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace feedcaster::tool {

void PrintJson(std::ostream& out, const nlohmann::ordered_json& document) {
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void PrintJsonLine(std::ostream& out, const nlohmann::ordered_json& document) {
    out << document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << std::endl;
}

int UsageError(ToolStreams& streams, std::string_view command, std::string_view problem) {
    streams.err << "feedcaster-tool " << command << ": " << problem << "\n\n";
    return kExitUsage;
}

int FileFailure(ToolStreams& streams, std::string_view message) {
    streams.err << "feedcaster-tool: " << message << "\n";
    return kExitFileError;
}

const std::string* ParsedArguments::Last(std::string_view option) const {
    const auto found = options.find(option);
    return found == options.end() ? nullptr : &found->second.back();
}

std::optional<ParsedArguments> ParseArguments(const std::vector<std::string>& args,
                                              std::initializer_list<std::string_view> options,
                                              std::string& problem) {
    ParsedArguments parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const bool isOption = std::find(options.begin(), options.end(), args[i]) != options.end();
        if (!isOption) {
            parsed.positional.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) {
            problem = args[i] + " needs a value";
            return std::nullopt;
        }
        parsed.options[args[i]].push_back(args[i + 1]);
        ++i;
    }
    return parsed;
}

bool ParseIntegerOption(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

}  // namespace feedcaster::tool
