#include "ToolCommand.h"

#include <charconv>
#include <ostream>

namespace feedcaster::tool {

void PrintJson(std::ostream& out, const nlohmann::ordered_json& document) {
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

int UsageError(ToolStreams& streams, std::string_view command, std::string_view problem) {
    streams.err << "feedcaster-tool " << command << ": " << problem << "\n\n";
    return kExitUsage;
}

int FileFailure(ToolStreams& streams, std::string_view message) {
    streams.err << "feedcaster-tool: " << message << "\n";
    return kExitFileError;
}

bool ParseIntegerOption(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && !text.empty();
}

}  // namespace feedcaster::tool
