#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace feedcaster::testing {

// Runs the built feedcaster-tool with `args`.
inline ProgramOutput Tool(std::vector<std::string> args, std::string_view input = {}) {
    args.insert(args.begin(), BuiltProgram("feedcaster-tool"));
    return RunProgram(args, input);
}

// Runs the built feedcaster-tool with `args` through the shell command `script`, in which "$0"
// is the tool and "$@" its arguments: e.g. 'exec "$0" "$@" >/dev/full'.
inline ProgramOutput ToolInShell(std::string_view script, std::vector<std::string> args,
                                 std::string_view input = {}) {
    args.insert(args.begin(),
                {"/bin/sh", "-c", std::string(script), BuiltProgram("feedcaster-tool")});
    return RunProgram(args, input);
}

// The JSON document of a successful run.
inline nlohmann::json ParseOutput(const ProgramOutput& run) {
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return nlohmann::json::parse(run.out);
}

}  // namespace feedcaster::testing
