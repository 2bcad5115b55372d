/*
 * Checks the refresh of the directory list. RunDirListUpdate fetches /dfs.dat from a loopback HTTP
 * server into dfs.new and rejects downloads that fail or are empty, incomplete, itemless or not
 * newer. When a public key is given, it also checks a signature fetched from /dfs.dat.minisig, and
 * only then renames dfs.new over dfs.dat. In the cases here, every outcome but a failed rename
 * leaves dfs.dat, old or new, as the only file. ListPublicKey's environment override and
 * DirListUpdater, which runs the update in the background inside a WorkerGroup, are tested last.
 */
#include "net/DirListUpdate.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <thread>

#include "net/DirListUpdater.h"
#include "net/ListPublicKey.h"
#include "net/QuickLimits.h"
#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/MinisignKeyPair.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::QuickLimits;
using testing::ScriptedResponse;
using testing::TempDir;

// Any content works here: tests compare dfs.dat with it to tell whether the list was replaced.
constexpr std::string_view kOldDatabase = "the old dfs.dat, whatever it holds";

// Builds one record; dateElement is inserted as given, so an empty one makes an undated item.
std::string Item(std::string_view name, std::string_view dateElement) {
    return "<item><dirname>" + std::string(name) +
           "</dirname><submiturl>http://dir.example/submit</submiturl>" + std::string(dateElement) +
           "</item>\r\n";
}

// A scrambled directory list whose first record is dated `firstDate`.
std::string DatabaseFile(int firstDate) {
    // Two records; only the first one's date is compared with the stored date.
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

// Makes the server close after the headers and half the body: with a 300-byte response whose body
// is 200 bytes, cutAfter is 300 - 100 = 200.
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
    // A zero byte before </directory>; the test expects the text to end there, so the closing tag
    // counts as missing.
    const std::string zeroBeforeEnd =
        ScrambleBuffer("<directory>" + Item("A", "<adddate>20261231</adddate>") +
                           std::string(1, '\0') + "</directory>",
                       kDatabaseSeed);

    // Dates compare as plain integers, and only a strictly greater first date installs: 20261105
    // against 20261104 installs, while against itself or 20261201 it does not, and a stored 0
    // accepts a list dated above 0. A cut with a Content-Length header fails the download, while
    // the same cut without one shows only as a missing closing tag. An undated first record counts
    // as 0, and the dated second record does not help.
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

        // An empty public key means no signature is asked for.
        EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), c.dirDate, "", QuickLimits()),
                  c.outcome)
            << c.what;
        const bool installed = c.outcome == DirListUpdateOutcome::kInstalled;
        EXPECT_TRUE(testing::ReadFile(data / "dfs.dat") ==
                    (installed ? newer : std::string(kOldDatabase)))
            << c.what;
        // Nothing but dfs.dat remains: dfs.new was either renamed into place or removed.
        EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"}) << c.what;
    }
}

TEST(RunDirListUpdate, AsksForDfsDatAsDirList) {
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, DatabaseFile(20261105)));
    TempDir data;
    EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), 0, "", QuickLimits()),
              DirListUpdateOutcome::kInstalled);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // There is exactly one request, for the list alone, since no key was given.
    EXPECT_EQ(requests[0].requestLine, "GET /dfs.dat HTTP/1.0");
    EXPECT_EQ(requests[0].Header("User-Agent"), "DirList");
}

TEST(RunDirListUpdate, KeepsTheOldListWhenTheServerStallsOrIsUnreachable) {
    const std::string newer = DatabaseFile(20261105);
    ScriptedResponse stalled = HttpResponse(200, newer);
    // The server stops sending halfway through the body without closing, so only the QuickLimits
    // timeouts end the download.
    stalled.stallAfter = stalled.bytes.size() - newer.size() / 2;
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", stalled);
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);

    EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), 0, "", QuickLimits()),
              DirListUpdateOutcome::kDownloadFailed);
    // A host that cannot be reached fails the same way.
    EXPECT_EQ(RunDirListUpdate(data.path(), "host name with spaces", 0, "", QuickLimits()),
              DirListUpdateOutcome::kDownloadFailed);
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat"), kOldDatabase);
    EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"});
}

TEST(RunDirListUpdate, KeepsTheOldListWhenTheDownloadOutlastsItsTotalLimit) {
    LoopbackHttpServer server;
    // The response keeps arriving slowly, so only a limit on the whole download, as set by
    // QuickTotalLimits, ends it.
    server.Serve("/dfs.dat", testing::TricklingResponse(DatabaseFile(20261105)));
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);

    EXPECT_EQ(
        RunDirListUpdate(data.path(), server.hostAndPort(), 0, "", testing::QuickTotalLimits()),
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
    // The directory is not empty, and its file is later checked to be untouched.
    testing::WriteFile(data / "dfs.dat" / "keep", "x");

    EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), 0, "", QuickLimits()),
              DirListUpdateOutcome::kReplaceFailed);
    // On a failed rename, the complete download is left in dfs.new.
    EXPECT_EQ(testing::ReadFile(data / "dfs.new"), DatabaseFile(20261105));
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat" / "keep"), "x");
}

struct SignedCase {
    const char* what;
    // The answer for /dfs.dat.minisig; none: the server has no signature (a 404).
    std::optional<ScriptedResponse> signature;
    int32_t dirDate;
    DirListUpdateOutcome outcome;
};

TEST(RunDirListUpdate, WithAPublicKeyInstallsOnlyAListSignedWithIt) {
    const testing::MinisignKeyPair key;
    const testing::MinisignKeyPair otherKey;
    const std::string newer = DatabaseFile(20261105);
    // The list's own signature, made with the key the update is given.
    const std::string signature = key.Sign(newer);
    std::string otherList = DatabaseFile(20261106);
    std::string changedComment = signature;
    // Skips the 18 characters of the newline plus "trusted comment: " and overwrites the comment's
    // first character with X.
    changedComment.replace(changedComment.find("\ntrusted comment: ") + 18, 1, "X");
    // Sent too slowly for the total limit, so the signature never arrives in full.
    ScriptedResponse tricklingSignature = testing::TricklingResponse(signature);

    // A signature that does not arrive, whether absent, too slow or over kListSignatureMaxBytes,
    // counts as missing; one that arrives but does not verify the downloaded bytes with this key
    // counts as invalid. The legacy signature form is accepted as well.
    const SignedCase cases[] = {
        {"signed", HttpResponse(200, signature), 20261104, DirListUpdateOutcome::kInstalled},
        {"signed the legacy way",
         HttpResponse(200, key.Sign(newer, {.legacy = true, .trustedComment = ""})), 0,
         DirListUpdateOutcome::kInstalled},
        {"signed but not newer", HttpResponse(200, signature), 20261105,
         DirListUpdateOutcome::kNotNewer},
        {"unsigned", std::nullopt, 0, DirListUpdateOutcome::kSignatureMissing},
        {"the signature does not come in time", tricklingSignature, 0,
         DirListUpdateOutcome::kSignatureMissing},
        {"signed by another key", HttpResponse(200, otherKey.Sign(newer)), 0,
         DirListUpdateOutcome::kSignatureInvalid},
        {"a signature of another list", HttpResponse(200, key.Sign(otherList)), 0,
         DirListUpdateOutcome::kSignatureInvalid},
        {"a truncated signature", HttpResponse(200, signature.substr(0, signature.size() - 30)), 0,
         DirListUpdateOutcome::kSignatureInvalid},
        {"the trusted comment changed", HttpResponse(200, changedComment), 0,
         DirListUpdateOutcome::kSignatureInvalid},
        {"a signature above the size limit",
         HttpResponse(200, signature + std::string(kListSignatureMaxBytes, '\n')), 0,
         DirListUpdateOutcome::kSignatureMissing},
    };
    for (const SignedCase& c : cases) {
        LoopbackHttpServer server;
        server.Serve("/dfs.dat", HttpResponse(200, newer));
        if (c.signature) {
            server.Serve("/dfs.dat.minisig", *c.signature);
        }
        TempDir data;
        testing::WriteFile(data / "dfs.dat", kOldDatabase);
        testing::WriteFile(data / "dfs.new", "stale partial download");

        // QuickTotalLimits lets the trickling signature time out.
        EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), c.dirDate, key.publicKey(),
                                   testing::QuickTotalLimits()),
                  c.outcome)
            << c.what;
        const bool installed = c.outcome == DirListUpdateOutcome::kInstalled;
        EXPECT_TRUE(testing::ReadFile(data / "dfs.dat") ==
                    (installed ? newer : std::string(kOldDatabase)))
            << c.what;
        EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"}) << c.what;
        const auto requests = server.Requests();
        // The signature is fetched after the list even when the list turns out not newer, since
        // the not-newer row still makes two requests.
        ASSERT_EQ(requests.size(), 2u) << c.what;
        EXPECT_EQ(requests[1].requestLine, "GET /dfs.dat.minisig HTTP/1.0") << c.what;
        EXPECT_EQ(requests[1].Header("User-Agent"), "DirList") << c.what;
    }
}

TEST(RunDirListUpdate, ChecksTheSignatureOfTheBytesDownloaded) {
    // A server that swaps the list under a valid signature: the signature is of the list it
    // signed, not of the one the program received.
    const testing::MinisignKeyPair key;
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, DatabaseFile(20261106)));
    server.Serve("/dfs.dat.minisig", HttpResponse(200, key.Sign(DatabaseFile(20261105))));
    TempDir data;
    EXPECT_EQ(
        RunDirListUpdate(data.path(), server.hostAndPort(), 0, key.publicKey(), QuickLimits()),
        DirListUpdateOutcome::kSignatureInvalid);
    // No dfs.dat existed before and the rejected download was removed, so the folder is empty.
    EXPECT_TRUE(testing::FolderEntries(data.path()).empty());
}

TEST(RunDirListUpdate, WithAMalformedPublicKeyInstallsNothingAndAsksNothing) {
    const testing::MinisignKeyPair key;
    const std::string newer = DatabaseFile(20261105);
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, newer));
    server.Serve("/dfs.dat.minisig", HttpResponse(200, key.Sign(newer)));
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);
    testing::WriteFile(data / "dfs.new", "stale partial download");
    // A key missing its first character, text that is no key, and the key file's content instead
    // of the bare key.
    for (const std::string& malformed :
         {key.publicKey().substr(1), std::string("RW not a key"), key.publicKeyFile()}) {
        EXPECT_EQ(RunDirListUpdate(data.path(), server.hostAndPort(), 0, malformed, QuickLimits()),
                  DirListUpdateOutcome::kPublicKeyInvalid)
            << malformed;
    }
    // The key is checked before any request, yet the stale dfs.new is still cleared.
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"});
}

TEST(ListPublicKey, TheEnvironmentOverridesTheBuiltInKey) {
    // An empty variable counts as unset and gives the built-in key; the variable is cleared again
    // at the end for later tests.
    unsetenv("FEEDCASTER_LIST_PUBLIC_KEY");
    EXPECT_EQ(ListPublicKey(), FEEDCASTER_DEFAULT_LIST_PUBLIC_KEY);
    setenv("FEEDCASTER_LIST_PUBLIC_KEY", "", 1);
    EXPECT_EQ(ListPublicKey(), FEEDCASTER_DEFAULT_LIST_PUBLIC_KEY);
    setenv("FEEDCASTER_LIST_PUBLIC_KEY", "RWQkey", 1);
    EXPECT_EQ(ListPublicKey(), "RWQkey");
    unsetenv("FEEDCASTER_LIST_PUBLIC_KEY");
}

// Polls until `done` holds, with a limit only against a hung test.
void WaitUntil(const std::function<bool()>& done) {
    // Reaching the limit just returns; the expectations after the wait then report the failure.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(DirListUpdater, InstallsInTheBackground) {
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, DatabaseFile(20261105)));
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);

    {
        WorkerGroup workers;
        // Start hands the job to the group and returns; leaving the block ends the group, which
        // would abandon an unfinished download.
        DirListUpdater::Start(workers, data.path(), server.hostAndPort(), 20261104, "");
        ASSERT_TRUE(server.WaitForRequests(1));
        // Watch for the rename: the group would abandon the download if it went first.
        WaitUntil([&] { return testing::ReadFile(data / "dfs.dat") != kOldDatabase; });
    }
    // The worker renamed the download over the old list before the group ended.
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat"), DatabaseFile(20261105));
}

TEST(DirListUpdater, HandsThePublicKeyToTheWorker) {
    const testing::MinisignKeyPair key;
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, DatabaseFile(20261105)));
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);

    {
        WorkerGroup workers;
        DirListUpdater::Start(workers, data.path(), server.hostAndPort(), 20261104,
                              key.publicKey());
        // The worker asks for the signature, finds none and removes the download.
        ASSERT_TRUE(server.WaitForRequests(2));
        // At most one entry left means dfs.new is gone.
        WaitUntil([&] { return testing::FolderEntries(data.path()).size() <= 1; });
    }
    EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"});
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat"), kOldDatabase);
    // The second request went to the signature, which shows the key reached the worker.
    EXPECT_EQ(server.Requests()[1].Target(), "/dfs.dat.minisig");
}

TEST(DirListUpdater, AWindowThatClosesAbandonsTheDownloadAndLeavesTheListWhole) {
    // A list that trickles for minutes, under limits that let it: only the stop ends the worker.
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", testing::TricklingResponse(DatabaseFile(20261105)));
    TempDir data;
    testing::WriteFile(data / "dfs.dat", kOldDatabase);
    {
        WorkerGroup workers;
        DirListUpdater::Start(workers, data.path(), server.hostAndPort(), 20261104, "");
        ASSERT_TRUE(server.WaitForRequests(1));
        // Wait for dfs.new to exist, so the stop falls inside the download.
        WaitUntil([&] { return testing::FolderEntries(data.path()).size() >= 2; });
        ASSERT_EQ(testing::FolderEntries(data.path()),
                  (std::set<std::string>{"dfs.dat", "dfs.new"}));
    }
    // The group has joined the worker: its partial download is gone, the old list untouched.
    EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"});
    EXPECT_EQ(testing::ReadFile(data / "dfs.dat"), kOldDatabase);
}

}  // namespace
}  // namespace feedcaster
