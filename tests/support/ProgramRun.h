#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace feedcaster::testing {

// What a finished program printed and how it ended.
struct ProgramOutput {
    // The exit status, or 128 + the signal's number when a signal ended it.
    int exitStatus = -1;
    std::string out;
    std::string err;
};

// Runs argv[0] (a path, not searched for) with `input` on its standard input and waits for it;
// every byte it writes is kept, zero bytes included.
ProgramOutput RunProgram(const std::vector<std::string>& argv, std::string_view input = {});

// A program built beside the test binary, e.g. "feedcaster-tool".
std::string BuiltProgram(std::string_view name);

}  // namespace feedcaster::testing
