// feedcaster-tool's command line as a process: help, version, usage errors, option forms,
// standard input and output, not-found errors, failed writes, and the split that keeps GTK and
// WebKit out of the commands that need no web view.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"
#include "tools/ToolRun.h"

namespace feedcaster {
namespace {

using testing::ParseOutput;
using testing::ProgramOutput;
using testing::ReadFile;
using testing::TempDir;
using testing::Tool;
using testing::ToolInShell;
using testing::WriteFile;

// A one-record directory with adddate 300. ScrambleBuffer with kDatabaseSeed turns it into the
// dfs.dat that list reads. A --dir-date below 300 marks the record new: 100 gives isNew true, 400
// gives false.
constexpr std::string_view kListText =
    "<directory>\n"
    "<item><dirname>Alpha</dirname><submiturl>http://alpha.example/add</submiturl>"
    "<adddate>300</adddate></item>\n"
    "</directory>\n";

// One well-formed profile line: a feed URL and seven \x03 separators, so the other seven fields
// are empty.
constexpr std::string_view kProfileLine = "http://a.example/rss\x03\x03\x03\x03\x03\x03\x03\n";

// The smallest RSS document whose channel title, Piped, can be found in parse-feed's JSON.
constexpr std::string_view kFeed =
    "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Piped</title></channel></rss>";

// Every command must have its own help and appear in the top-level help, so a new command belongs
// in this list too.
const std::vector<std::string> kCommands = {"pack",          "unpack",     "list",   "profiles",
                                            "parse-feed",    "fetch-feed", "update", "verify",
                                            "version-check", "fill",       "check"};

// A run that fails with a usage error: status 2, nothing on standard output, and exactly `line`
// (one line) on standard error.
void ExpectUsageError(const std::vector<std::string>& args, const std::string& line) {
    // The arguments are printed with each failed expectation, so a failing row of a case table can
    // be told apart from the others.
    const ProgramOutput run = Tool(args);
    EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
    EXPECT_EQ(run.err, line + "\n") << ::testing::PrintToString(args);
}

// "help COMMAND", "COMMAND --help" and "COMMAND -h" must print the same text. It must begin with
// that command's usage line, hold an Exit status section and leave standard error empty.
TEST(ToolCommandLine, EveryCommandHasItsHelpBothWays) {
    for (const std::string& command : kCommands) {
        // The help command's output is the reference that both flag forms are compared with, byte
        // for byte.
        const ProgramOutput help = Tool({"help", command});
        EXPECT_EQ(help.exitStatus, 0) << command << ": " << help.err;
        EXPECT_TRUE(help.out.starts_with("Usage: feedcaster-tool " + command + " ")) << help.out;
        EXPECT_NE(help.out.find("Exit status:"), std::string::npos) << command;
        EXPECT_EQ(help.err, "") << command;
        for (const char* flag : {"--help", "-h"}) {
            const ProgramOutput same = Tool({command, flag});
            EXPECT_EQ(same.exitStatus, 0) << command << " " << flag;
            EXPECT_EQ(same.out, help.out) << command << " " << flag;
        }
    }
    // Help wins over arguments that would be wrong, and runs nothing.
    const ProgramOutput withOthers = Tool({"update", "--host", "127.0.0.1:1", "--help"});
    // Status 0 rather than 2 shows that the missing --data-dir that update requires is not
    // reported once --help is present.
    EXPECT_EQ(withOthers.exitStatus, 0);
    EXPECT_TRUE(withOthers.out.starts_with("Usage: feedcaster-tool update ")) << withOthers.out;

    // All three top-level forms print the general usage, which lists every command on a line
    // indented by two spaces.
    for (const std::vector<std::string>& top :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}}) {
        const ProgramOutput run = Tool(top);
        EXPECT_EQ(run.exitStatus, 0) << top[0];
        EXPECT_TRUE(run.out.starts_with("Usage: feedcaster-tool COMMAND")) << run.out;
        for (const std::string& command : kCommands) {
            EXPECT_NE(run.out.find("  feedcaster-tool " + command + " "), std::string::npos)
                << command;
        }
    }
}

TEST(ToolCommandLine, VersionIsTheProjectsVersion) {
    const ProgramOutput run = Tool({"--version"});
    EXPECT_EQ(run.exitStatus, 0);
    // The expected text is built from FEEDCASTER_VERSION, so the test follows the build's version
    // without edits.
    EXPECT_EQ(run.out, std::string("feedcaster-tool ") + FEEDCASTER_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(ToolCommandLine, AUsageErrorIsOneLineThatNamesTheCommandsHelp) {
    TempDir dir;
    // The file exists and is empty, so the arguments are the only fault in each case; an empty
    // database by itself lists without error.
    const std::string file = (dir / "dfs.dat").string();
    WriteFile(file, "");
    const std::string top = " (see 'feedcaster-tool --help')";
    auto hint = [](const std::string& command) {
        return " (see 'feedcaster-tool help " + command + "')";
    };
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // Each message is compared whole, so a change in wording, in the hint or in which check fires
    // first fails here. Top-level mistakes point to --help, and mistakes inside a command point to
    // that command's help.
    const std::vector<Case> cases = {
        {{}, "feedcaster-tool: expects a COMMAND" + top},
        {{"frobnicate"}, "feedcaster-tool: unknown command 'frobnicate'" + top},
        {{"--frobnicate"}, "feedcaster-tool: unknown option '--frobnicate'" + top},
        {{"--version", "list"}, "feedcaster-tool: --version takes no argument" + top},
        {{"help", "frobnicate"},
         "feedcaster-tool help: expects one COMMAND, not 'frobnicate'" + top},
        {{"help", "list", "pack"}, "feedcaster-tool help: expects one COMMAND, not 'pack'" + top},
        {{"list"}, "feedcaster-tool list: FILE is required" + hint("list")},
        {{"list", file, "other"},
         "feedcaster-tool list: The following argument was not expected: other" + hint("list")},
        {{"list", "--bogus", file},
         "feedcaster-tool list: The following argument was not expected: --bogus" + hint("list")},
        {{"list", "--dir-date", "soon", file},
         "feedcaster-tool list: Could not convert: --dir-date = soon" + hint("list")},
        {{"list", file, "--dir-date"},
         "feedcaster-tool list: --dir-date: 1 required N missing" + hint("list")},
        {{"pack", file}, "feedcaster-tool pack: OUT is required" + hint("pack")},
        {{"update", "--host", "127.0.0.1:1"},
         "feedcaster-tool update: --data-dir is required" + hint("update")},
        {{"profiles", file, "--save", "-"},
         "feedcaster-tool profiles: --save needs a file, not -" + hint("profiles")},
        {{"verify", "-", "-", "--public-key",
          "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3"},
         "feedcaster-tool verify: only one of LIST and SIGNATURE can be -" + hint("verify")},
        // Handed to the browser commands' program, which answers in the same form.
        {{"fill", "--db", file}, "feedcaster-tool fill: --profiles is required" + hint("fill")},
        {{"check"}, "feedcaster-tool check: --db is required" + hint("check")},
    };
    for (const Case& c : cases) {
        ExpectUsageError(c.args, c.line);
    }
}

TEST(ToolCommandLine, OptionsTakeTheirValueAfterAnEqualsSignAndDashDashEndsThem) {
    TempDir dir;
    // The same scrambled database under two names; the one starting with a dash can only be named
    // after --.
    WriteFile(dir / "-dfs.dat", ScrambleBuffer(kListText, kDatabaseSeed));
    WriteFile(dir / "dfs.dat", ScrambleBuffer(kListText, kDatabaseSeed));
    const std::string file = (dir / "dfs.dat").string();

    // The reference result, with 100 as a separate argument; 100 is below the record's 300, so the
    // record is new.
    const nlohmann::json spaced = ParseOutput(Tool({"list", "--dir-date", "100", file}));
    EXPECT_EQ(spaced["records"][0]["isNew"], true);
    EXPECT_EQ(ParseOutput(Tool({"list", "--dir-date=100", file})), spaced);
    // A negative value is accepted after =. The printed dirDate stays 300, the record's own date,
    // as the list tests also show.
    EXPECT_EQ(ParseOutput(Tool({"list", file, "--dir-date=-7"}))["dirDate"], 300);
    // The last of two values counts.
    EXPECT_EQ(ParseOutput(
                  Tool({"list", "--dir-date=100", "--dir-date=400", file}))["records"][0]["isNew"],
              false);

    // A file whose name starts with a dash, in the current folder.
    const std::string inDir = "cd \"$1\" && shift && exec \"$0\" \"$@\"";
    // The shell script changes to the folder given first, drops that argument, and runs the tool
    // with the rest. This makes -dfs.dat a relative name, reached here only after --.
    const ProgramOutput dashed =
        ToolInShell(inDir, {dir.path().string(), "list", "--dir-date", "100", "--", "-dfs.dat"});
    EXPECT_EQ(ParseOutput(dashed), spaced);
    // Without --, -dfs.dat is taken as an unknown option, which is a usage error with status 2 and
    // no output.
    const ProgramOutput asOption = ToolInShell(inDir, {dir.path().string(), "list", "-dfs.dat"});
    EXPECT_EQ(asOption.exitStatus, 2) << asOption.err;
    EXPECT_EQ(asOption.out, "");
}

TEST(ToolCommandLine, DashIsStandardInputOrOutput) {
    TempDir dir;
    const std::string scrambled = ScrambleBuffer(kListText, kDatabaseSeed);
    WriteFile(dir / "dfs.dat", scrambled);

    // Read from standard input.
    EXPECT_EQ(ParseOutput(Tool({"list", "-"}, scrambled)),
              ParseOutput(Tool({"list", (dir / "dfs.dat").string()})));
    // The profile line arrives on standard input with no file on disk.
    EXPECT_EQ(ParseOutput(Tool({"profiles", "-"}, kProfileLine))["profiles"][0]["feedUrl"],
              "http://a.example/rss");
    EXPECT_EQ(ParseOutput(Tool({"parse-feed", "-"}, kFeed))["channelTitle"], "Piped");
    // With FILE left out, parse-feed reads standard input just as it does for -.
    EXPECT_EQ(ParseOutput(Tool({"parse-feed"}, kFeed))["channelTitle"], "Piped");

    // Written to standard output, every byte.
    const std::string plain = std::string(kListText) + std::string("\0\xFF", 2);
    // IN and OUT are both -, so the plain text comes in on standard input and the scrambled bytes
    // go out on standard output.
    const ProgramOutput packed = Tool({"pack", "-", "-"}, plain);
    EXPECT_EQ(packed.exitStatus, 0) << packed.err;
    EXPECT_EQ(packed.out, ScrambleBuffer(plain, kDatabaseSeed));
    // unpack writes to standard output both when OUT is left out and when OUT is -.
    for (const std::vector<std::string>& unpack :
         std::vector<std::vector<std::string>>{{"unpack", "-"}, {"unpack", "-", "-"}}) {
        const ProgramOutput run = Tool(unpack, packed.out);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, plain);
    }
    ASSERT_EQ(Tool({"pack", "-", (dir / "packed.dat").string()}, plain).exitStatus, 0);
    EXPECT_EQ(ReadFile(dir / "packed.dat"), packed.out);
    // A dash as IN or OUT must never create a file named - in the test's current folder.
    EXPECT_FALSE(std::filesystem::exists("-"));
}

// A missing file or folder is a runtime failure: status 1, a message naming the path, and no
// pointer to help.
TEST(ToolCommandLine, WhatIsNotThereExitsWith1AndSaysSo) {
    TempDir dir;
    const std::string missing = (dir / "missing").string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{"list", missing}, "feedcaster-tool: " + missing + ": No such file or directory"},
        {{"update", "--data-dir", missing, "--host", "127.0.0.1:1"},
         "feedcaster-tool: " + missing + ": no such directory"},
    };
    for (const Case& c : cases) {
        const ProgramOutput run = Tool(c.args);
        EXPECT_EQ(run.exitStatus, 1) << c.args[0];
        EXPECT_EQ(run.out, "") << c.args[0];
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        // The missing help pointer tells these failures apart from usage errors, which always
        // carry one.
        EXPECT_EQ(run.err.find("see 'feedcaster-tool"), std::string::npos) << run.err;
    }
    // Neither command creates the path it could not find.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(ToolCommandLine, AFailedWriteToStandardOutputIsAnError) {
    TempDir dir;
    WriteFile(dir / "dfs.dat", ScrambleBuffer(kListText, kDatabaseSeed));
    const std::string file = (dir / "dfs.dat").string();
    // Standard output is sent to /dev/full, where writes fail for lack of space. Each command must
    // notice this and exit 1, not 0.
    const std::string toFull = "exec \"$0\" \"$@\" >/dev/full";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"list", file},
                                               {"unpack", file},
                                               {"pack", file, "-"},
                                               {"parse-feed", "-"},
                                               {"help", "list"},
                                               {"--help"},
                                               {"--version"}}) {
        // Only parse-feed with - reads kFeed from standard input; the other commands get it too,
        // so one call serves the whole table.
        const ProgramOutput run = ToolInShell(toFull, args, kFeed);
        EXPECT_EQ(run.exitStatus, 1) << ::testing::PrintToString(args);
        // Whatever the command, the message names standard output as what failed.
        EXPECT_NE(run.err.find(": standard output: "), std::string::npos)
            << ::testing::PrintToString(args) << ": " << run.err;
    }
    // A short document fails at the last flush, which knows why.
    EXPECT_EQ(ToolInShell(toFull, {"list", file}).err,
              "feedcaster-tool list: standard output: No space left on device\n");
    // The same commands succeed where the output can be written.
    EXPECT_EQ(ToolInShell("exec \"$0\" \"$@\" >/dev/null", {"list", file}).exitStatus, 0);
}

// A port with no server and a server answering 404 must both give the same "not answered" JSON.
TEST(ToolCommandLine, VersionCheckSaysWhenTheServerDidNotAnswer) {
    std::string closedPort;
    {
        // This server lives only inside the block; its address is kept so the tool can try to
        // connect after the server is gone.
        const testing::LoopbackHttpServer gone;
        closedPort = gone.hostAndPort();
    }
    testing::LoopbackHttpServer notFound;
    notFound.Serve("/versioncheck.htm", testing::HttpResponse(404, "<Version>9.9</Version>"));
    // When there is no answer, only runningLine is filled in; latest, downloadUrl and latestLine
    // are null and showLink is false.
    const nlohmann::json noAnswer = {
        {"answered", false},
        {"latest", nullptr},
        {"downloadUrl", nullptr},
        {"runningLine", std::string("You are currently running version ") + FEEDCASTER_VERSION},
        {"latestLine", nullptr},
        {"showLink", false}};
    for (const std::string& host : {closedPort, notFound.hostAndPort()}) {
        EXPECT_EQ(ParseOutput(Tool({"version-check", "--host", host})), noAnswer) << host;
    }
    // The 404 server saw exactly one request, so a failed answer is not retried.
    EXPECT_EQ(notFound.RequestCount(), 1u);

    // An answer without a version is still an answer.
    testing::LoopbackHttpServer empty;
    empty.Serve("/versioncheck.htm", testing::HttpResponse(200, "nothing here"));
    // The --host=VALUE form is used here, after the spaced form above.
    const nlohmann::json answered =
        ParseOutput(Tool({"version-check", "--host=" + empty.hostAndPort()}));
    EXPECT_EQ(answered["answered"], true);
    // A 200 reply with no version text gives latest as an empty string, not null, and answered
    // stays true.
    EXPECT_EQ(answered["latest"], "");
}

// The libraries the dynamic loader brings in for `program`, as ldd lists them.
std::string LoadedLibraries(const std::string& program) {
    // ldd lists the shared libraries the loader would map for the program, including indirect
    // ones.
    const ProgramOutput run = testing::RunProgram({"/usr/bin/ldd", program});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
}

// Only feedcaster-browser-tool may link GTK, WebKit and JavaScriptCore. This keeps these libraries
// out of every command that runs inside feedcaster-tool.
TEST(ToolCommandLine, TheCommandsWithoutAWebViewLoadNoToolkit) {
    const std::string core = LoadedLibraries(testing::BuiltProgram("feedcaster-tool"));
    const std::string browser = LoadedLibraries(testing::BuiltProgram("feedcaster-browser-tool"));
    // The names are matched as substrings of ldd's output, so any version suffix on a library file
    // still matches.
    for (const char* library : {"libgtk-4", "libwebkitgtk-6", "libjavascriptcoregtk"}) {
        EXPECT_EQ(core.find(library), std::string::npos) << library << " in\n" << core;
        // The check sees them where they are.
        EXPECT_NE(browser.find(library), std::string::npos) << library << " not in\n" << browser;
    }
}

// A copy of feedcaster-tool in `bin` of a folder, as an installation lays it out.
std::filesystem::path CopyTool(const std::filesystem::path& folder, std::string_view name) {
    // Missing folders are created, including any parent folders a relative libexec path reaches.
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / name;
    // copy_file with default options fails if the target exists, so each call needs a fresh path.
    std::filesystem::copy_file(testing::BuiltProgram(std::string(name)), copy);
    return copy;
}

TEST(ToolCommandLine, FindsTheBrowserCommandsInTheInstalledLibexecFolder) {
    TempDir prefix;
    // The copy runs outside the build tree, so it must find the browser commands' program relative
    // to its own location.
    const std::filesystem::path tool = CopyTool(prefix / "bin", "feedcaster-tool");

    // Without the browser commands' program the others still run; fill and check say what is
    // missing.
    const std::string file = (prefix / "dfs.dat").string();
    WriteFile(file, ScrambleBuffer(kListText, kDatabaseSeed));
    EXPECT_EQ(testing::RunProgram({tool.string(), "list", file}).exitStatus, 0);
    // help fill is handed to the browser commands' program, so even help fails with status 1 while
    // that program is absent.
    const ProgramOutput missing = testing::RunProgram({tool.string(), "help", "fill"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.err.find("feedcaster-tool fill: feedcaster-browser-tool was not found"),
              std::string::npos)
        << missing.err;

    // FEEDCASTER_LIBEXEC_FROM_BIN is joined to bin as a relative path. lexically_normal folds any
    // . and .. parts, so the folder created is the installed libexec folder.
    CopyTool((prefix / "bin" / FEEDCASTER_LIBEXEC_FROM_BIN).lexically_normal(),
             "feedcaster-browser-tool");
    const ProgramOutput help = testing::RunProgram({tool.string(), "help", "fill"});
    EXPECT_EQ(help.exitStatus, 0) << help.err;
    // Once found, the installed copy prints the same fill help as the tool in the build tree.
    EXPECT_EQ(help.out, Tool({"help", "fill"}).out);
    // Its exit status comes through.
    const ProgramOutput misuse = testing::RunProgram({tool.string(), "check"});
    // The browser commands' program reports the usage error. Status 2 and its one-line message
    // must reach the caller unchanged.
    EXPECT_EQ(misuse.exitStatus, 2);
    EXPECT_EQ(misuse.err,
              "feedcaster-tool check: --db is required (see 'feedcaster-tool help check')\n");
}

}  // namespace
}  // namespace feedcaster
