#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ToolCommand.h"

namespace feedcaster::tool {

// The program that runs the commands needing a web view (fill, check), kept apart so that every
// other command starts without loading GTK and WebKit.
inline constexpr std::string_view kBrowserToolName = "feedcaster-browser-tool";

// Where feedcaster-browser-tool is for the executable `self`: beside it (the build tree), else in
// the installed libexec folder as seen from the installed bin folder. Nothing when neither holds
// it.
std::optional<std::filesystem::path> FindBrowserTool(const std::filesystem::path& self);

// Replaces this process with feedcaster-browser-tool run on `args`, which then writes to the
// same streams and ends with its own exit status. Returns only when it cannot be started: 1,
// after saying why on `streams.err`.
int ExecBrowserTool(const std::vector<std::string>& args, ToolStreams& streams);

}  // namespace feedcaster::tool
