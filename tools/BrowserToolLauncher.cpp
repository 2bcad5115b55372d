/*
 * Finds feedcaster-browser-tool and replaces the running process with it. ExecBrowserTool reads
 * this executable's own path from /proc/self/exe, then asks FindBrowserTool for the first
 * candidate that is a regular executable file: first beside the executable, then under
 * FEEDCASTER_LIBEXEC_FROM_BIN. It builds a null-terminated argv with that path first, then calls
 * execv. Control comes back only when no candidate exists or execv fails.
 */
#include "BrowserToolLauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace feedcaster::tool {

namespace {

bool IsExecutableFile(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code overload makes a missing or unreadable path count as "not a file" rather than
    // throwing. access with X_OK then checks execute permission.
    return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::filesystem::path> FindBrowserTool(const std::filesystem::path& self) {
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / kBrowserToolName, folder / FEEDCASTER_LIBEXEC_FROM_BIN / kBrowserToolName}) {
        if (IsExecutableFile(candidate)) {
            return candidate.lexically_normal();
        }
    }
    return std::nullopt;
}

int ExecBrowserTool(const std::vector<std::string>& args, ToolStreams& streams) {
    const std::string_view command = args.empty() ? std::string_view() : args[0];
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto program = error ? std::nullopt : FindBrowserTool(self);
    if (!program) {
        return NotFound(
            streams, command,
            std::string(kBrowserToolName) + " was not found beside " + self.string() + " nor in " +
                (self.parent_path() / FEEDCASTER_LIBEXEC_FROM_BIN).lexically_normal().string());
    }
    std::vector<char*> argv;
    std::string name = program->string();
    argv.push_back(name.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // Output still buffered in these streams would be lost when execv replaces the process, so
    // both are flushed first.
    streams.out.flush();
    streams.err.flush();
    ::execv(name.c_str(), argv.data());
    const int reason = errno;
    return NotFound(streams, command, "cannot run " + name + ": " + std::strerror(reason));
}

}  // namespace feedcaster::tool
