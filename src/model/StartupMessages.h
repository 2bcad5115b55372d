#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "model/Startup.h"
#include "model/UserMessage.h"

namespace feedcaster {

// What the window tells the user once it is up, from what the start-up's loads reported, and
// whether a copy of a damaged FeedInfo.dat could be kept. Silent cases (missing files) give
// nothing.
std::vector<UserMessage> StartupMessages(const StartupReport& report, bool damagedCopyKept);

// What a second start on a data folder that another copy holds tells the user before it ends.
UserMessage FolderInUseMessage(const std::filesystem::path& dataDirectory);

// Keeps a copy of a FeedInfo.dat that had damaged lines, as `FeedInfo.dat.bak` beside it, before
// the first save rewrites it without them. The copy's path, or nothing when it failed.
std::optional<std::filesystem::path> KeepDamagedProfilesCopy(const std::filesystem::path& file);

}  // namespace feedcaster
