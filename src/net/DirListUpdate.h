#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "net/HttpGet.h"

namespace feedcaster {

// How one run of the directory list update ended. Only kInstalled changes dfs.dat; every other
// outcome leaves no dfs.new behind, except kReplaceFailed, which leaves it for the next run to
// overwrite.
enum class DirListUpdateOutcome {
    kInstalled,
    kDownloadFailed,
    kUnreadable,
    kEmpty,
    kIncomplete,
    kNoItem,
    kNotNewer,
    kReplaceFailed,
};

// A name for the outcome, e.g. "not-newer", for tool output and test messages.
std::string_view DirListUpdateOutcomeName(DirListUpdateOutcome outcome);

// Downloads the vendor's directory list from `updateHost` ("host" or "host:port") into dfs.new in
// `dataDirectory`, and replaces dfs.dat with it, by one rename, when it is complete (it holds
// "</directory>") and its first record's "adddate" is above `dirDate`. Blocks; reports nothing
// to the user.
DirListUpdateOutcome RunDirListUpdate(const std::filesystem::path& dataDirectory,
                                      std::string_view updateHost, int32_t dirDate,
                                      const HttpLimits& limits = DirListHttpLimits());

}  // namespace feedcaster
