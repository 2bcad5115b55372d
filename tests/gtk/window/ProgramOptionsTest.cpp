// The feedcaster program's command line, run as a process without a display: --help and
// --version answer before GTK would ask for one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace feedcaster {
namespace {

using testing::ProgramOutput;

// Removes DISPLAY and WAYLAND_DISPLAY for its lifetime.
class NoDisplay {
public:
    // Saves each variable's value, or nullopt when it is unset, in the order of kVariables before
    // unsetting it, so that saved_[i] always belongs to kVariables[i].
    NoDisplay() {
        for (const char* variable : kVariables) {
            const char* value = getenv(variable);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(variable);
        }
    }
    // Restores only the variables that had a value; one that was unset at construction is left as
    // it is now.
    ~NoDisplay() {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            }
        }
    }
    NoDisplay(const NoDisplay&) = delete;
    NoDisplay& operator=(const NoDisplay&) = delete;

private:
    static constexpr const char* kVariables[] = {"DISPLAY", "WAYLAND_DISPLAY"};
    std::vector<std::optional<std::string>> saved_;
};

// Puts the built program in front as the command, so {"--version"} runs the program with that one
// argument.
ProgramOutput Feedcaster(std::vector<std::string> args) {
    args.insert(args.begin(), testing::BuiltProgram("feedcaster"));
    return testing::RunProgram(args);
}

TEST(ProgramOptions, HelpAndVersionNeedNoDisplay) {
    const NoDisplay noDisplay;
    const ProgramOutput version = Feedcaster({"--version"});
    EXPECT_EQ(version.exitStatus, 0) << version.err;
    // The whole standard output must be exactly one line: "feedcaster ", the version the build
    // defines, and a newline.
    EXPECT_EQ(version.out, std::string("feedcaster ") + FEEDCASTER_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    for (const char* help : {"--help", "-h"}) {
        const ProgramOutput run = Feedcaster({help});
        EXPECT_EQ(run.exitStatus, 0) << help << ": " << run.err;
        EXPECT_TRUE(run.out.starts_with("Usage:\n  feedcaster [OPTION")) << run.out;
        EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "") << help;
    }
}

TEST(ProgramOptions, WrongUsageExitsWith2BeforeAnythingStarts) {
    const NoDisplay noDisplay;
    struct Case {
        std::vector<std::string> args;
        std::string inStderr;
    };
    // Each case pairs an argument with the text its error must contain; a stray operand such as
    // some-file is expected quoted.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"some-file"}, "'some-file'"},
    };
    // Wrong usage must exit with 2, print nothing to standard output, and end with a pointer to
    // --help on standard error.
    for (const Case& c : cases) {
        const ProgramOutput run = Feedcaster(c.args);
        EXPECT_EQ(run.exitStatus, 2) << c.args[0];
        EXPECT_EQ(run.out, "") << c.args[0];
        EXPECT_NE(run.err.find(c.inStderr), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("(see 'feedcaster --help')"), std::string::npos) << run.err;
        // One line, and no word from GTK: the display was never asked for.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST(ProgramOptions, AVersionThatCannotBeWrittenIsAnError) {
    const NoDisplay noDisplay;
    // The shell redirects standard output to /dev/full, where every write fails, and "$0" is the
    // program path given after the script; the program must then exit with 1 and name standard
    // output in its error.
    const ProgramOutput run = testing::RunProgram(
        {"/bin/sh", "-c", "exec \"$0\" --version >/dev/full", testing::BuiltProgram("feedcaster")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("standard output"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace feedcaster
