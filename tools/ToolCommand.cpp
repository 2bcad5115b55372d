/*
 * Shared output and error helpers of the tool commands. They print JSON documents, write the three
 * kinds of error message, each returning its exit status, and map "-" to standard input.
 */
#include "ToolCommand.h"

#include <ostream>

namespace feedcaster::tool {

void PrintJson(std::ostream& out, const nlohmann::ordered_json& document) {
    // An indent of 2 gives readable output. The replace handler writes invalid UTF-8 as U+FFFD
    // instead of throwing.
    out << document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void PrintJsonLine(std::ostream& out, const nlohmann::ordered_json& document) {
    // -1 gives the compact form. std::endl flushes, so each line reaches a pipe as soon as its
    // item is done.
    out << document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << std::endl;
}

int UsageError(ToolStreams& streams, std::string_view command, std::string_view problem) {
    streams.err << kToolName << " " << command << ": " << problem << " (see '" << kToolName
                << " help " << command << "')\n";
    return kExitUsage;
}

int FileFailure(ToolStreams& streams, std::string_view message) {
    streams.err << kToolName << ": " << message << "\n";
    return kExitFileError;
}

int NotFound(ToolStreams& streams, std::string_view command, std::string_view problem) {
    streams.err << kToolName << " " << command << ": " << problem << "\n";
    return kExitFileError;
}

std::filesystem::path InputFile(const std::string& file) {
    // "-" becomes the /dev/stdin path, so standard input is opened like any other file.
    return file == kStandardStream ? std::filesystem::path("/dev/stdin")
                                   : std::filesystem::path(file);
}

}  // namespace feedcaster::tool
