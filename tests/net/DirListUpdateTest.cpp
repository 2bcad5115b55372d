#include "net/DirListUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "net/DirListUpdater.h"
#include "net/QuickLimits.h"
#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::QuickLimits;
using testing::ScriptedResponse;
using testing::TempDir;

constexpr std::string_view kOldDatabase = "the old dfs.dat, whatever it holds";

std::string Item(std::string_view name, std::string_view dateElement) {
    return "<item><dirname>" + std::string(name) +
           "</dirname><submiturl>http://dir.example/submit</submiturl>" + std::string(dateElement) +
           "</item>\r\n";
}

// A scrambled directory list whose first record is dated `firstDate`.
std::string DatabaseFile(int firstDate) {
    return ScrambleBuffer(
        "<directory>\r\n" + Item("Newest", "<adddate>" + std::to_string(firstDate) + "</adddate>") +
            Item("Older", "<adddate>20200101</adddate>") + "</directory>\r\n",
        kDatabaseSeed);
}

struct UpdateCase {
    const char* what;
    ScriptedResponse response;
    int32_t dirDate;
    DirListUpdateOutcome outcome;
};

ScriptedResponse CutHalfway(ScriptedResponse response, size_t bodySize) {
    response.cutAfter = response.bytes.size() - bodySize / 2;
    return response;
}

TEST(RunDirListUpdate, InstallsOnlyACompleteNewerList) {
    const std::string newer = DatabaseFile(20261105);
    const std::string noItem = ScrambleBuffer("<directory>\r\n</directory>\r\n", kDatabaseSeed);
    const std::string undated =
        ScrambleBuffer("<directory>" + Item("Undated", "") +
                           Item("Dated", "<adddate>20261231</adddate>") + "</directory>",
                       kDatabaseSeed);
    const std::string zeroBeforeEnd =
        ScrambleBuffer("<directory>" + Item("A", "<adddate>20261231</adddate>") +
                           std::string(1, '\0') + "</directory>",
                       kDatabaseSeed);

    const UpdateCase cases[] = {
        {"one day newer", HttpResponse(200, newer), 20261104, DirListUpdateOutcome::kInstalled},
        {"the same date", HttpResponse(200, newer), 20261105, DirListUpdateOutcome::kNotNewer},
        {"older", HttpResponse(200, newer), 20261201, DirListUpdateOutcome::kNotNewer},
        {"first start: no stored date", HttpResponse(200, newer), 0,
         DirListUpdateOutcome::kInstalled},
        {"404", HttpResponse(404, newer), 0, DirListUpdateOutcome::kDownloadFailed},
        {"empty body", HttpResponse(200, ""), 0, DirListUpdateOutcome::kEmpty},
        {"cut halfway, length announced", CutHalfway(HttpResponse(200, newer), newer.size()), 0,
         DirListUpdateOutcome::kDownloadFailed},
        {"cut halfway, no length: the closing tag is missing",
         CutHalfway(HttpResponse(200, newer, {}, false), newer.size()), 0,
         DirListUpdateOutcome::kIncomplete},
        {"not a database at all", HttpResponse(200, "<html>maintenance</html>"), 0,
         DirListUpdateOutcome::kIncomplete},
        {"a zero byte ends the text before the closing tag", HttpResponse(200, zeroBeforeEnd), 0,
         DirListUpdateOutcome::kIncomplete},
        {"no item", HttpResponse(200, noItem), 0, DirListUpdateOutcome::kNoItem},
        {"first record undated counts as 0", HttpResponse(200, undated), 0,
         DirListUpdateOutcome::kNotNewer},
    };
    for (const UpdateCase& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/dfs.dat", c.response);
        TempDir data;
        testing::WriteFile(data / "dfs.dat", kOldDatabase);
        // A download left by a run that ended early never survives the next one.
        testing::WriteFile(data / "dfs.new", "stale partial download");

        EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), c.dirDate, QuickLimits()),
                  c.outcome)
            << c.what;
        const bool installed = c.outcome == DirListUpdateOutcome::kInstalled;
        EXPECT_TRUE(testing::ReadFile(data / "dfs.dat") ==
                    (installed ? newer : std::string(kOldDatabase)))
            << c.what;
        EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"}) << c.what;
    }
}

TEST(RunDirListUpdate, AsksForDfsDatAsDirList) {
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, DatabaseFile(20261105)));
    TempDir data;
    EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), 0, QuickLimits()),
              DirListUpdateOutcome::kInstalled);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "GET /dfs.dat HTTP/1.0");
    EXPECT_EQ(requests[0].Header("User-Agent"), "DirList");
}

TEST(RunDirListUpdate, KeepsTheOldListWhenTheServerStallsOrIsUnreachable) {
    const std::string newer = DatabaseFile(20261105);
    ScriptedResponse stalled = HttpResponse(200, newer);
    stalled.stallAfter = stalled.bytes.size() - newer.size() / 2;
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", stalled);
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);

    EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), 0, QuickLimits()),
              DirListUpdateOutcome::kDownloadFailed);
    EXPECT_EQ(RunDirListUpdate(data.path(), "host name with spaces", 0, QuickLimits()),
              DirListUpdateOutcome::kDownloadFailed);
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat"), kOldDatabase);
    EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"});
}

TEST(RunDirListUpdate, KeepsTheOldListWhenTheDownloadOutlastsItsTotalLimit) {
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", testing::TricklingResponse(DatabaseFile(20261105)));
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);

    EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), 0, testing::QuickTotalLimits()),
              DirListUpdateOutcome::kDownloadFailed);
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat"), kOldDatabase);
    EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"});
}

TEST(RunDirListUpdate, LeavesTheDownloadWhenTheReplaceFails) {
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, DatabaseFile(20261105)));
    TempDir data;
    // A directory in dfs.dat's place cannot be renamed over.
    std::filesystem::create_directory(data / "dfs.dat");
    testing::WriteFile(data / "dfs.dat" / "keep", "x");

    EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), 0, QuickLimits()),
              DirListUpdateOutcome::kReplaceFailed);
    EXPECT_EQ(testing::ReadFile(data / "dfs.new"), DatabaseFile(20261105));
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat" / "keep"), "x");
}

TEST(DirListUpdater, InstallsInTheBackground) {
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, DatabaseFile(20261105)));
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);

    DirListUpdater::Start(data.path(), server.hostAndPort(), 20261104);
    ASSERT_TRUE(server.WaitForRequests(1));
    // The worker is not joined; watch for its rename, with a limit only against a hung test.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (testing::ReadFile(data / "dfs.dat") == kOldDatabase &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat"), DatabaseFile(20261105));
}

}  // namespace
}  // namespace feedcaster
