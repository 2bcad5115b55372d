// The start of feedcaster-tool for a command without a web view (`list` of a small directory
// list), as a whole process from spawn to exit, against two baselines in the same run: a bare
// process (/bin/true) and feedcaster-browser-tool --version, a program that loads GTK and WebKit
// and does nothing with them: what every command paid when the tool was one program.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/Scrambler.h"

extern char** environ;

namespace {

std::filesystem::path BesideThisProgram(const char* name) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// The temporary file that holds the directory list, removed at exit.
const std::filesystem::path& ListFile() {
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tool_startup_bench_" + std::to_string(::getpid()) + ".dat");
    return path;
}

// A directory list of 100 directories in the dfs.dat format, written once.
std::string SmallDirectoryList() {
    static const bool written = [] {
        std::string text = "<directory>\n";
        for (int i = 0; i < 100; ++i) {
            text += "<item><dirname>Directory " + std::to_string(i) +
                    "</dirname><submiturl>http://d" + std::to_string(i) +
                    ".example/add</submiturl><feedtag>rss</feedtag><adddate>20261101</adddate>"
                    "</item>\n";
        }
        text += "</directory>\n";
        std::ofstream(ListFile(), std::ios::binary)
            << feedcaster::ScrambleBuffer(text, feedcaster::kDatabaseSeed);
        std::atexit([] { std::filesystem::remove(ListFile()); });
        return true;
    }();
    return written ? ListFile().string() : std::string();
}

// Runs `argv` with its standard output on /dev/null and waits for it; false when it failed.
bool RunToEnd(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

void RunProcess(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        if (!RunToEnd(argv)) {
            state.SkipWithError(("could not run " + argv[0]).c_str());
            return;
        }
    }
}

void BM_ToolList(benchmark::State& state) {
    RunProcess(state,
               {BesideThisProgram("feedcaster-tool").string(), "list", SmallDirectoryList()});
}

void BM_ToolkitProgramVersion(benchmark::State& state) {
    RunProcess(state, {BesideThisProgram("feedcaster-browser-tool").string(), "--version"});
}

void BM_BareProcess(benchmark::State& state) {
    RunProcess(state, {"/bin/true"});
}

BENCHMARK(BM_ToolList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ToolkitProgramVersion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
