/*
 * Starts a program as a child process with three pipes for its standard streams, sends it the
 * given input and collects everything it prints until both output pipes close, then reaps it. Pipe
 * owns a pair of descriptors and closes whichever ends are still open when it goes, so an
 * exception thrown partway through releases them. RunProgram closes the child's ends in the parent
 * right after the spawn, or reads would never see end of file. One poll loop interleaves writing
 * and reading, so neither side blocks on a full pipe.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "support/TestEnvironment.h"

extern char** environ;

namespace feedcaster::testing {

namespace {

// A pipe whose two ends are closed when it goes.
struct Pipe {
    // -1 marks an end that is closed or was never opened; Close relies on it to close each
    // descriptor at most once.
    std::array<int, 2> ends{-1, -1};
    Pipe() {
        // O_CLOEXEC keeps these descriptors out of the spawned program; the dup2 actions still
        // give it copies on 0, 1 and 2, because dup2 clears that flag on the copy.
        if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe2 failed");
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        Close(0);
        Close(1);
    }
    void Close(int end) {
        if (ends[end] >= 0) {
            ::close(ends[end]);
            ends[end] = -1;
        }
    }
};

}  // namespace

ProgramOutput RunProgram(const std::vector<std::string>& argv, std::string_view input) {
    Pipe in, out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads from the read end of `in` and writes to the write ends of `out` and `err`.
    posix_spawn_file_actions_adddup2(&actions, in.ends[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.ends[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.ends[1], 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // The strings stay owned by argv, which outlives the spawn.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // The argument vector must end with a null pointer.
    args.push_back(nullptr);
    // A program that exits without reading all of its input must not take the test down with
    // SIGPIPE; the program itself gets the default disposition back.
    ::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    // Without this reset the child would keep the ignored disposition set just above, because
    // ignored signals stay ignored across exec.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // posix_spawn, unlike posix_spawnp, does not search PATH, so args[0] must be a path.
    const int spawned = ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + argv[0]);
    }
    // The parent drops its copies of the child's ends; while it held the write ends of `out` and
    // `err`, read would never return 0.
    in.Close(0);
    out.Close(1);
    err.Close(1);
    // With nothing to send, the child sees end of file at once.
    if (input.empty()) {
        in.Close(1);
    }

    ProgramOutput result;
    // The loop runs until both output pipes reach end of file or fail; the input end is watched
    // only while it is open.
    while (out.ends[0] >= 0 || err.ends[0] >= 0) {
        // Closed ends are -1, and poll skips negative descriptors, so a finished stream adds no
        // events.
        std::array<pollfd, 3> watched{
            {{out.ends[0], POLLIN, 0}, {err.ends[0], POLLIN, 0}, {in.ends[1], POLLOUT, 0}}};
        // A timeout of -1 waits without limit, so a program that never closes its output keeps the
        // test waiting.
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // revents also reports POLLERR once the child has closed its input; the write then fails
        // with EPIPE, since SIGPIPE is ignored, and the rest of the input is dropped.
        if (watched[2].revents != 0) {
            const ssize_t written = ::write(in.ends[1], input.data(), input.size());
            // A failed or empty write gives up on the remaining input rather than retrying.
            if (written <= 0) {
                input = {};
            } else {
                // A partial write keeps the rest: 100000 bytes with 65536 taken leaves 34464 for
                // the next POLLOUT.
                input.remove_prefix(static_cast<size_t>(written));
            }
            if (input.empty()) {
                in.Close(1);
            }
        }
        // Stream 0 is standard output and 1 is standard error, matching watched[0] and watched[1].
        for (int stream = 0; stream < 2; ++stream) {
            if (watched[stream].revents == 0) {
                continue;
            }
            Pipe& pipe = stream == 0 ? out : err;
            std::string& text = stream == 0 ? result.out : result.err;
            // At most 64 KiB per read; larger output is taken over several turns of the loop.
            char buffer[65536];
            const ssize_t got = ::read(pipe.ends[0], buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                pipe.Close(0);
            }
        }
    }
    // Input still unsent when both outputs have ended is dropped here.
    in.Close(1);
    int status = 0;
    // waitpid is retried only when a signal interrupted it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // For example, exit(2) gives 2, and a kill by SIGKILL (9) gives 137.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string BuiltProgram(std::string_view name) {
    return (BuiltProgramDirectory() / name).string();
}

}  // namespace feedcaster::testing
