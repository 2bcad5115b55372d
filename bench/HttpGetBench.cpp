// The GET routine's download to a file against a bare socket client fetching the same bytes from
// the same loopback server, and against keeping the body in memory. Besides the speed, each case
// reports how far the process's peak resident memory rose during one download: the routine
// streams to disk, so its figure must not grow with the body.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>

#include "BenchData.h"
#include "net/HttpGet.h"
#include "store/FileIo.h"
#include "support/LoopbackHttpServer.h"

namespace feedcaster::bench {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;

constexpr int64_t kSizes[] = {1 << 20, 16 << 20, 64 << 20};

std::string BodyPath(int64_t size) {
    return "/body-" + std::to_string(size);
}

// The server runs in a child process of its own, so that its copies of the bodies do not count
// in this process's memory figures. It serves every size until this process ends.
uint16_t ServerPort() {
    static const uint16_t port = [] {
        int ports[2];
        if (::pipe(ports) != 0) {
            return uint16_t{0};
        }
        if (::fork() == 0) {
            ::close(ports[0]);
            LoopbackHttpServer server;
            // Ends with this process's parent.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            for (int64_t size : kSizes) {
                std::string body(static_cast<size_t>(size), '\0');
                for (size_t i = 0; i < body.size(); ++i) {
                    body[i] = static_cast<char>((i * 131) >> 3);
                }
                server.Serve(BodyPath(size), HttpResponse(200, std::move(body)));
            }
            const uint16_t serverPort = server.port();
            if (::write(ports[1], &serverPort, sizeof serverPort) == sizeof serverPort) {
                ::pause();
            }
            ::_exit(0);
        }
        ::close(ports[1]);
        uint16_t serverPort = 0;
        if (::read(ports[0], &serverPort, sizeof serverPort) != sizeof serverPort) {
            serverPort = 0;
        }
        ::close(ports[0]);
        return serverPort;
    }();
    return port;
}

std::string ServerHost() {
    return "127.0.0.1:" + std::to_string(ServerPort());
}

// The peak resident memory of a child process that runs `work` once and ends, in KiB. The kernel's
// figure is exact only once a process has ended, hence the child.
long ChildPeakKiB(const std::function<void()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    rusage usage{};
    int status = 0;
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) {
        return -1;
    }
    return usage.ru_maxrss;
}

// How far one run of `work` raises the peak memory above that of a child that does nothing.
double PeakGrowthKiB(const std::function<void()>& work) {
    return static_cast<double>(ChildPeakKiB(work) - ChildPeakKiB([] {}));
}

void Report(benchmark::State& state, size_t size, double peakGrowthKiB) {
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
    state.counters["peakGrowthKiB"] = peakGrowthKiB;
}

void HttpGetToFile(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const auto endpoint = MakeHttpEndpoint(false, ServerHost(), BodyPath(state.range(0)));
    const auto file = SharedScratchFolder() / "download";
    auto download = [&] {
        if (!feedcaster::HttpGetToFile("DirList", *endpoint, file)) {
            state.SkipWithError("download failed");
        }
    };
    const double growth = PeakGrowthKiB(download);
    for (auto _ : state) {
        download();
    }
    Report(state, size, growth);
}

// A request written by hand and every byte of the answer read in 64 KiB pieces; `consume` takes
// each piece.
bool RawGet(const std::string& path, const std::function<void(std::string_view)>& consume) {
    FileDescriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(ServerPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!socket.valid() ||
        ::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return false;
    }
    const std::string request = "GET " + path + " HTTP/1.0\r\nUser-Agent: DirList\r\n\r\n";
    if (::send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        return false;
    }
    auto buffer = std::make_unique<char[]>(64 * 1024);
    for (;;) {
        const ssize_t got = ::recv(socket.get(), buffer.get(), 64 * 1024, 0);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        consume({buffer.get(), static_cast<size_t>(got)});
    }
}

// The floor: no HTTP parsing, no checks, the answer copied to the file as it comes.
void RawSocketToFile(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const std::string path = BodyPath(state.range(0));
    const std::string file = (SharedScratchFolder() / "raw-download").string();
    auto download = [&] {
        FileDescriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        const bool ok = RawGet(path, [&](std::string_view piece) {
            if (::write(out.get(), piece.data(), piece.size()) < 0) {
                state.SkipWithError("write failed");
            }
        });
        if (!ok) {
            state.SkipWithError("download failed");
        }
    };
    const double growth = PeakGrowthKiB(download);
    for (auto _ : state) {
        download();
    }
    Report(state, size, growth);
}

// What keeping the whole body in memory would cost.
void RawSocketToMemory(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const std::string path = BodyPath(state.range(0));
    auto download = [&] {
        std::string answer;
        if (!RawGet(path, [&](std::string_view piece) { answer.append(piece); })) {
            state.SkipWithError("download failed");
        }
        benchmark::DoNotOptimize(answer.data());
    };
    const double growth = PeakGrowthKiB(download);
    for (auto _ : state) {
        download();
    }
    Report(state, size, growth);
}

}  // namespace
}  // namespace feedcaster::bench

int main(int argc, char** argv) {
    using namespace feedcaster::bench;
    return RunGroupedByArgument(argc, argv,
                                {{"HttpGetToFile", HttpGetToFile},
                                 {"RawSocketToFile", RawSocketToFile},
                                 {"RawSocketToMemory", RawSocketToMemory}},
                                {kSizes[0], kSizes[1], kSizes[2]}, benchmark::kMillisecond);
}
