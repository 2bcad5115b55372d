// The real feedcaster program run as a process on a data folder of its own (a copy of the
// executable in a temporary folder, which the program takes as its data folder), ended by signals
// and started twice. Needs a display (ctest runs it under xvfb-run).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gtk/window/Application.h"
#include "pages/layout/PageLayouts.h"
#include "store/DataFolderLock.h"
#include "store/FeedProfileStore.h"
#include "support/ProgramRun.h"
#include "support/TestEnvironment.h"

extern char** environ;

namespace feedcaster {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Waits until `done` holds, at most `limit` (a guard against a hung program only).
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The program running in the background, its standard error kept in a file.
class RunningProgram {
public:
    RunningProgram(const std::filesystem::path& program, std::filesystem::path errorFile)
        : errorFile_(std::move(errorFile)) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }
    void Signal(int signal) { ::kill(pid_, signal); }
    std::string Errors() const {
        std::error_code error;
        return std::filesystem::exists(errorFile_, error) ? ReadFile(errorFile_) : "";
    }

    // The exit status, or 128 + the signal's number; -1 when it did not end in time (it is then
    // killed).
    int Wait() {
        int status = 0;
        const bool ended = WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            status_ = -1;
            return -1;
        }
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return *status_;
    }

private:
    std::filesystem::path errorFile_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

const std::string kGoodLine =
    "http://a.example/rss\x03"
    "Ann\x03"
    "ann@a.example\x03"
    "Title\x03"
    "http://a.example/\x03"
    "About\x03"
    "tags\x03"
    "Alpha\x04\n";

class ProgramEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No update server: the list update fails at once on a closed port.
        ::setenv("FEEDCASTER_UPDATE_HOST", "127.0.0.1:1", 1);
        std::error_code error;
        std::filesystem::create_hard_link(testing::BuiltProgram("feedcaster"), program(), error);
        if (error) {
            std::filesystem::copy_file(testing::BuiltProgram("feedcaster"), program());
        }
        // A damaged line: the window tells it once it is on screen and keeps a copy of the file
        // (FeedInfo.dat.bak) first, which shows the test that the program is up. The end's save
        // writes the profiles without it.
        WriteFile(data_ / "FeedInfo.dat", kGoodLine + "damaged line\n");
    }

    std::filesystem::path program() const { return data_ / "feedcaster"; }

    bool WaitUntilUp() {
        return WaitFor([&] { return std::filesystem::exists(data_ / "FeedInfo.dat.bak"); });
    }

    TempDir data_;
    TempDir logs_;
};

TEST_F(ProgramEndTest, EachEndSignalSavesTheProfilesAndExitsWithZero) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        WriteFile(data_ / "FeedInfo.dat", kGoodLine + "damaged line\n");
        std::filesystem::remove(data_ / "FeedInfo.dat.bak");
        RunningProgram running(program(), logs_ / "err");
        ASSERT_TRUE(running.started());
        ASSERT_TRUE(WaitUntilUp()) << running.Errors();
        running.Signal(signal);
        EXPECT_EQ(running.Wait(), 0) << "signal " << signal << "\n" << running.Errors();
        EXPECT_EQ(ReadFile(data_ / "FeedInfo.dat"), kGoodLine) << "signal " << signal;
    }
}

// xdotool with `args`; its output.
std::string Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), XDOTOOL);
    const testing::ProgramOutput run = testing::RunProgram(args);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return run.out;
}

// The centre of `rect` of the feed information page, in the window of `width` x `height`.
std::vector<std::string> FeedPagePoint(const PixelRect& rect, int width, int height) {
    const MainWindowLayout window =
        LayoutMainWindow(width, height, LayoutFeedInfoPage().page.width);
    return {std::to_string(window.feedInfoPage.x + rect.x + rect.width / 2),
            std::to_string(window.feedInfoPage.y + rect.y + rect.height / 2)};
}

TEST_F(ProgramEndTest, AFeedTypedAndStoredWithNextIsInTheFileAtOnceAndAfterAKill) {
    WriteFile(data_ / "FeedInfo.dat", kGoodLine);
    RunningProgram running(program(), logs_ / "err");
    ASSERT_TRUE(running.started());
    std::string window;
    ASSERT_TRUE(WaitFor([&] {
        const testing::ProgramOutput found = testing::RunProgram(
            {XDOTOOL, "search", "--onlyvisible", "--name", "Orvanta Feedcaster"});
        window = found.out.substr(0, found.out.find('\n'));
        return !window.empty();
    })) << running.Errors();
    // The window's size, as xdotool prints it for a shell: WIDTH=... and HEIGHT=... lines.
    const std::string geometry = Xdotool({"getwindowgeometry", "--shell", window});
    const auto value = [&](const std::string& key) {
        const size_t at = geometry.find(key + "=");
        return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + key.size() + 1);
    };
    const int width = value("WIDTH");
    const int height = value("HEIGHT");
    ASSERT_GT(width, 0) << geometry;

    // The feed URL field has the focus at start; the e-mail field and "Next" are clicked.
    const FeedInfoPageLayout page = LayoutFeedInfoPage();
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"type", "--delay", "10", "http://typed.example/feed"});
    auto click = FeedPagePoint(page.emailAddress, width, height);
    Xdotool({"mousemove", "--window", window, click[0], click[1], "click", "1"});
    Xdotool({"type", "--delay", "10", "typed@example.org"});
    click = FeedPagePoint(page.next, width, height);
    Xdotool({"mousemove", "--window", window, click[0], click[1], "click", "1"});

    // Saved at once, before anything ends the program.
    const auto stored = [&] {
        const auto load = LoadFeedProfiles(data_ / "FeedInfo.dat");
        return load && load->store.profiles.size() == 2 &&
               load->store.profiles[1].feedUrl == "http://typed.example/feed" &&
               load->store.profiles[1].emailAddress == "typed@example.org";
    };
    EXPECT_TRUE(WaitFor(stored, std::chrono::seconds(10))) << ReadFile(data_ / "FeedInfo.dat");
    running.Signal(SIGTERM);
    EXPECT_EQ(running.Wait(), 0) << running.Errors();
    EXPECT_TRUE(stored());
}

TEST_F(ProgramEndTest, ASecondStartOnTheSameFolderSaysSoAndEndsWithoutTouchingIt) {
    // A copy left by a save that was killed: removed by the start.
    WriteFile(data_ / ".FeedInfo.dat.Ab12Cd", kGoodLine);
    RunningProgram first(program(), logs_ / "first");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(WaitUntilUp()) << first.Errors();
    EXPECT_FALSE(std::filesystem::exists(data_ / ".FeedInfo.dat.Ab12Cd"));
    EXPECT_EQ(DataFolderLock::Acquire(data_.path()).status(), DataFolderLock::Status::kBusy);

    // As the first one's save in progress would look: the second start must not touch it.
    WriteFile(data_ / ".FeedInfo.dat.Zz99Yy", "in progress");
    WriteFile(data_ / "FeedInfo.dat", kGoodLine + "still the first one's\n");
    RunningProgram second(program(), logs_ / "second");
    ASSERT_TRUE(second.started());
    const std::string told =
        "Orvanta Feedcaster is already running on the data folder " + data_.path().string() + ".";
    ASSERT_TRUE(WaitFor([&] { return second.Errors().find(told) != std::string::npos; }))
        << second.Errors();
    // Its message box waits for OK; a signal ends it too, with the same status.
    second.Signal(SIGTERM);
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_EQ(ReadFile(data_ / ".FeedInfo.dat.Zz99Yy"), "in progress");
    EXPECT_EQ(ReadFile(data_ / "FeedInfo.dat"), kGoodLine + "still the first one's\n");

    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.Errors();
    EXPECT_EQ(DataFolderLock::Acquire(data_.path()).status(), DataFolderLock::Status::kHeld);
}

TEST_F(ProgramEndTest, TheSessionsEndSavesAndEndsAsASignalDoes) {
    // The application in this process, on the test's folder; the session manager's query-end is
    // emitted as GTK emits it when the desktop session is about to end.
    const auto application = Application::create(StartupPaths{data_.path(), data_.path()});
    bool asked = false;
    Glib::signal_timeout().connect(
        [&] {
            if (!std::filesystem::exists(data_ / "FeedInfo.dat.bak")) {
                return true;
            }
            asked = true;
            g_signal_emit_by_name(application->gobj(), "query-end");
            return false;
        },
        50);
    // A guard against a hung test only.
    Glib::signal_timeout().connect_seconds_once([&] { application->quit(); }, 30);
    char name[] = "feedcaster";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(application->run(1, argv), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(application->exitStatus(), 0);
    EXPECT_EQ(ReadFile(data_ / "FeedInfo.dat"), kGoodLine);
    // The folder stays locked while the application lives.
    EXPECT_EQ(DataFolderLock::Acquire(data_.path()).status(), DataFolderLock::Status::kBusy);
}

}  // namespace
}  // namespace feedcaster
