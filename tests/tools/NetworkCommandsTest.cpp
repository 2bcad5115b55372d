/*
 * Runs the built feedcaster-tool as a child process for its network-facing commands (parse-feed,
 * fetch-feed, update, verify, version-check) and compares the JSON each prints with expected
 * objects. Feeds, lists and signatures come from a loopback HTTP server or from files in temporary
 * folders. Each test checks the printed object and also the side effects: how many requests
 * reached the server, which files are left in the data folder, and the exit status. Expected
 * objects start from the kAlpha and kNothing templates and are adjusted by the Fetched and Outcome
 * helpers. Environment variables are set around a single Tool call and unset right after, so no
 * later run inherits a key or host.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/MinisignKeyPair.h"
#include "support/TestEnvironment.h"
#include "tools/ToolRun.h"

namespace feedcaster {
namespace {

using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::MinisignKeyPair;
using testing::ParseOutput;
using testing::ProgramOutput;
using testing::ReadFile;
using testing::TempDir;
using testing::Tool;
using testing::WriteFile;

// An RSS 2.0 document that is left without its closing channel and rss tags. parse-feed is still
// expected to print kAlpha with ok true, so channel fields must be read from an unterminated
// document.
constexpr std::string_view kFeed =
    "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Alpha</title>"
    "<description>Beta</description><link>http://alpha.example/</link>";

// The full object parse-feed prints for kFeed. Every key is present even when the feed lacks it,
// using an empty string, false or an empty hubs array. Tests copy this and override only the keys
// that differ.
const nlohmann::json kAlpha = {{"ok", true},
                               {"channelTitle", "Alpha"},
                               {"channelDescription", "Beta"},
                               {"channelLink", "http://alpha.example/"},
                               {"channelCategory", ""},
                               {"hasCategory", false},
                               {"format", "rss2.0"},
                               {"selfLink", ""},
                               {"hubs", nlohmann::json::array()},
                               {"encoding", "UTF-8"}};

// What parse-feed prints for input that is not a feed. The key set is the same as kAlpha's, with
// ok false, so the output shape never depends on the input. The Atom case starts from this object
// and fills in what it found.
const nlohmann::json kNothing = {
    {"ok", false},       {"channelTitle", ""},    {"channelDescription", ""},
    {"channelLink", ""}, {"channelCategory", ""}, {"hasCategory", false},
    {"format", ""},      {"selfLink", ""},        {"hubs", nlohmann::json::array()},
    {"encoding", ""}};

// What fetch-feed adds to parse-feed's object.
nlohmann::json Fetched(nlohmann::json channel, const std::string& feedUrl,
                       const std::string& error) {
    // The requested URL is expected here when no page discovery happened. discoveredFrom stays
    // empty and feedLinksOnPage stays 0 unless the URL was an HTML page that linked to a feed, as
    // the discovery case further down sets them.
    channel["feedUrl"] = feedUrl;
    channel["discoveredFrom"] = "";
    channel["feedLinksOnPage"] = 0;
    channel["error"] = error;
    return channel;
}

// A one-record directory list, scrambled with kDatabaseSeed the same way dfs.dat is stored on
// disk. firstDate goes into adddate, which update treats as the list's date. Equal dates must give
// equal bytes, because tests compare ReadFile output against a fresh call.
std::string DatabaseFile(int firstDate) {
    return ScrambleBuffer(
        "<directory><item><dirname>Newest</dirname><submiturl>http://x/</submiturl>"
        "<adddate>" +
            std::to_string(firstDate) + "</adddate></item></directory>",
        kDatabaseSeed);
}

// parse-feed takes a path, or reads standard input when the path is missing or is "-".
TEST(FeedcasterToolParseFeed, ReadsAFileOrStandardInput) {
    TempDir dir;
    // The appended category element is what turns channelCategory into "news" and hasCategory into
    // true for this file only.
    WriteFile(dir / "feed.xml", std::string(kFeed) + "<category>news</category>");
    // Far past the first kilobyte, after a stylesheet: still read.
    WriteFile(dir / "late.xml",
              "<?xml version=\"1.0\"?><?xml-stylesheet href=\"s.xsl\"?>" +
                  std::string(100000, ' ') +
                  std::string(kFeed).substr(std::string_view("<?xml version=\"1.0\"?>").size()));
    // rel="self" is expected to become selfLink and each rel="hub" an entry in hubs, while the
    // link without rel becomes channelLink. Encoding is still expected as UTF-8 although the
    // document has no declaration.
    WriteFile(dir / "atom.xml",
              "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>A</title>"
              "<link rel=\"self\" href=\"http://a/feed\"/><link rel=\"hub\" href=\"http://h/\"/>"
              "<link href=\"http://a/\"/></feed>");

    nlohmann::json withCategory = kAlpha;
    withCategory["channelCategory"] = "news";
    withCategory["hasCategory"] = true;
    EXPECT_EQ(ParseOutput(Tool({"parse-feed", (dir / "feed.xml").string()})), withCategory);
    // No path argument, so kFeed is sent as the child's standard input.
    EXPECT_EQ(ParseOutput(Tool({"parse-feed"}, kFeed)), kAlpha);
    EXPECT_EQ(ParseOutput(Tool({"parse-feed", "-"}, kFeed)), kAlpha);
    EXPECT_EQ(ParseOutput(Tool({"parse-feed", (dir / "late.xml").string()})), kAlpha);
    nlohmann::json atom = kNothing;
    atom.update({{"ok", true},
                 {"channelTitle", "A"},
                 {"channelLink", "http://a/"},
                 {"format", "atom"},
                 {"selfLink", "http://a/feed"},
                 {"hubs", {"http://h/"}},
                 {"encoding", "UTF-8"}});
    EXPECT_EQ(ParseOutput(Tool({"parse-feed", (dir / "atom.xml").string()})), atom);
    // An HTML page is not a failure: ParseOutput also requires exit status 0 here, and the object
    // is kNothing.
    EXPECT_EQ(ParseOutput(Tool({"parse-feed"}, "<html><body>page</body></html>")), kNothing);
}

TEST(FeedcasterToolFetchFeed, PrintsWhatTheFetchFound) {
    LoopbackHttpServer server;
    // feed.xml is served for the direct fetch and as the target of the page's alternate link.
    server.Serve("/feed.xml", HttpResponse(200, std::string(kFeed)));
    // The root page only links the feed, with the relative href "feed.xml", which must be resolved
    // against the page URL to become server.Url("/feed.xml").
    server.Serve("/",
                 HttpResponse(200,
                              "<html><head><link rel=\"alternate\" "
                              "type=\"application/rss+xml\" href=\"feed.xml\"></head></html>"));
    EXPECT_EQ(ParseOutput(Tool({"fetch-feed", server.Url("/feed.xml")})),
              Fetched(kAlpha, server.Url("/feed.xml"), ""));
    // A 404 still exits 0. It prints the empty channel with error "HTTP 404" and the requested URL
    // as feedUrl.
    EXPECT_EQ(ParseOutput(Tool({"fetch-feed", server.Url("/missing.xml")})),
              Fetched(kNothing, server.Url("/missing.xml"), "HTTP 404"));
    nlohmann::json discovered = Fetched(kAlpha, server.Url("/feed.xml"), "");
    discovered["discoveredFrom"] = server.Url("/");
    discovered["feedLinksOnPage"] = 1;
    // When a page was fetched, feedUrl is the discovered feed's address and discoveredFrom is the
    // page that was asked for.
    EXPECT_EQ(ParseOutput(Tool({"fetch-feed", server.Url("/")})), discovered);
    // Four requests: one each for the direct feed and the missing file, plus the page and then the
    // feed it linked.
    EXPECT_EQ(server.RequestCount(), 4u);
}

TEST(FeedcasterToolUpdate, InstallsANewerListAndThenNotAgain) {
    LoopbackHttpServer server;
    // The server's list is dated 20261105, while the local dfs.dat and Setting.ini both carry
    // 20261001.
    server.Serve("/dfs.dat", HttpResponse(200, DatabaseFile(20261105)));
    TempDir data;
    WriteFile(data / "Setting.ini", "[RSS]\nDirDate=20261001\n");
    WriteFile(data / "dfs.dat", DatabaseFile(20261001));
    const std::string dataDir = data.path().string();

    // No --dir-date, so the local date 20261001 is used; the served 20261105 is newer and gets
    // installed.
    EXPECT_EQ(ParseOutput(Tool({"update", "--data-dir", dataDir, "--host", server.hostAndPort()})),
              nlohmann::json({{"installed", true}, {"outcome", "installed"}}));
    EXPECT_EQ(ReadFile(data / "dfs.dat"), DatabaseFile(20261105));
    // The default date now comes from the installed list's first record.
    EXPECT_EQ(ParseOutput(Tool({"update", "--data-dir", dataDir, "--host", server.hostAndPort()})),
              nlohmann::json({{"installed", false}, {"outcome", "not-newer"}}));
    // --dir-date overrides the date of the installed list: 20261104 is older than 20261105, so the
    // same list installs again.
    EXPECT_EQ(ParseOutput(Tool({"update", "--data-dir", dataDir, "--host", server.hostAndPort(),
                                "--dir-date", "20261104"})),
              nlohmann::json({{"installed", true}, {"outcome", "installed"}}));
    // Unlike a start of the program, the tool leaves Setting.ini as it was.
    EXPECT_EQ(ReadFile(data / "Setting.ini"), "[RSS]\nDirDate=20261001\n");
    // Three runs made three requests, one per run, including the run that found nothing newer.
    EXPECT_EQ(server.RequestCount(), 3u);

    // Serve replaces the earlier handler for the path, so from here the list download gets a 503.
    server.Serve("/dfs.dat", HttpResponse(503, "busy"));
    // A date of 0 makes any list count as newer, so the only thing that can stop the install is
    // the failed download; it still exits 0.
    EXPECT_EQ(ParseOutput(Tool({"update", "--data-dir", dataDir, "--host", server.hostAndPort(),
                                "--dir-date", "0"})),
              nlohmann::json({{"installed", false}, {"outcome", "download-failed"}}));
    // Nothing is left behind by the downloads, not even a temporary or partial file.
    EXPECT_EQ(testing::FolderEntries(data.path()),
              (std::set<std::string>{"Setting.ini", "dfs.dat"}));
}

// Whether this build has no list key of its own (FEEDCASTER_LIST_PUBLIC_KEY at configure time).
constexpr bool kBuiltWithoutListKey = std::string_view(FEEDCASTER_DEFAULT_LIST_PUBLIC_KEY).empty();

// The whole object update prints, used for every signature outcome below.
nlohmann::json Outcome(bool installed, std::string_view outcome) {
    return {{"installed", installed}, {"outcome", outcome}};
}

TEST(FeedcasterToolUpdate, WithAPublicKeyInstallsOnlySignedLists) {
    const MinisignKeyPair key;
    const MinisignKeyPair otherKey;
    const std::string newer = DatabaseFile(20261105);
    LoopbackHttpServer server;
    server.Serve("/dfs.dat", HttpResponse(200, newer));
    TempDir data;
    WriteFile(data / "dfs.dat", DatabaseFile(20261001));
    // The fixed --dir-date 20261001 keeps the served list newer on every run, so only the
    // signature check decides each outcome.
    const std::vector<std::string> update = {"update",  "--data-dir",         data.path().string(),
                                             "--host",  server.hostAndPort(), "--dir-date",
                                             "20261001"};
    auto withKey = [&](const std::string& publicKey) {
        std::vector<std::string> args = update;
        args.insert(args.end(), {"--public-key", publicKey});
        return Tool(args);
    };

    // With a key given and no .minisig served beside the list, the result is signature-missing.
    // The signature is therefore looked up at the list's URL plus ".minisig".
    EXPECT_EQ(ParseOutput(withKey(key.publicKey())), Outcome(false, "signature-missing"));
    // A well-formed signature made by a different key is refused as invalid, not as missing.
    server.Serve("/dfs.dat.minisig", HttpResponse(200, otherKey.Sign(newer)));
    EXPECT_EQ(ParseOutput(withKey(key.publicKey())), Outcome(false, "signature-invalid"));
    // The environment's key counts when --public-key is not given.
    setenv("FEEDCASTER_LIST_PUBLIC_KEY", key.publicKey().c_str(), 1);
    const ProgramOutput fromEnvironment = Tool(update);
    unsetenv("FEEDCASTER_LIST_PUBLIC_KEY");
    EXPECT_EQ(ParseOutput(fromEnvironment), Outcome(false, "signature-invalid"));
    // Refused lists leave the old dfs.dat in place, and the folder holds nothing else.
    EXPECT_EQ(ReadFile(data / "dfs.dat"), DatabaseFile(20261001));
    EXPECT_EQ(testing::FolderEntries(data.path()), std::set<std::string>{"dfs.dat"});

    // Once the signature comes from the matching key, the same list installs.
    server.Serve("/dfs.dat.minisig", HttpResponse(200, key.Sign(newer)));
    EXPECT_EQ(ParseOutput(withKey(key.publicKey())), Outcome(true, "installed"));
    EXPECT_EQ(ReadFile(data / "dfs.dat"), newer);
    // This branch runs only in builds where the default key is empty: with no key from the option,
    // the environment or the build, the list installs.
    if (kBuiltWithoutListKey) {
        // Without a key the signature is not asked for.
        const size_t requestsBefore = server.RequestCount();
        EXPECT_EQ(ParseOutput(Tool(update)), Outcome(true, "installed"));
        // Exactly one more request, the list, shows that no .minisig was fetched.
        EXPECT_EQ(server.RequestCount(), requestsBefore + 1);
    }

    // A value that does not parse as a key is a usage error with exit 2, and the message names the
    // option.
    const ProgramOutput malformed = withKey("RWnotakey");
    EXPECT_EQ(malformed.exitStatus, 2);
    EXPECT_NE(malformed.err.find("--public-key"), std::string::npos) << malformed.err;
}

TEST(FeedcasterToolVerify, ExitsWith0OnlyForAListSignedWithTheKey) {
    const MinisignKeyPair key;
    const MinisignKeyPair otherKey;
    TempDir dir;
    const std::string list = DatabaseFile(20261105);
    WriteFile(dir / "dfs.dat", list);
    // The prehashed and legacy forms are both made with the same key. Verification reports which
    // one it saw through "prehashed", and echoes the trusted comment.
    WriteFile(dir / "good.minisig", key.Sign(list, {.legacy = false, .trustedComment = "Nov 5"}));
    WriteFile(dir / "legacy.minisig", key.Sign(list, {.legacy = true, .trustedComment = "old"}));
    WriteFile(dir / "other.minisig", otherKey.Sign(list));
    WriteFile(dir / "changed.minisig", key.Sign(list + "x"));
    const std::string good = ReadFile(dir / "good.minisig");
    // Half of a valid signature file, which should no longer parse as minisign.
    WriteFile(dir / "truncated.minisig", good.substr(0, good.size() / 2));
    std::string comment = good;
    // Changes only the first "Nov 5", which is the trusted comment, without re-signing. The
    // comment's own signature should then fail.
    comment.replace(comment.find("Nov 5"), 5, "Dec 5");
    WriteFile(dir / "comment.minisig", comment);
    auto verify = [&](const std::string& signature) {
        return Tool({"verify", (dir / "dfs.dat").string(), (dir / signature).string(),
                     "--public-key", key.publicKey()});
    };

    const ProgramOutput verified = verify("good.minisig");
    EXPECT_EQ(verified.exitStatus, 0) << verified.err;
    // Success prints the key id, the form and the trusted comment as JSON on standard output.
    EXPECT_EQ(nlohmann::json::parse(verified.out), nlohmann::json({{"verified", true},
                                                                   {"keyId", key.keyId()},
                                                                   {"prehashed", true},
                                                                   {"trustedComment", "Nov 5"}}));
    EXPECT_EQ(ParseOutput(verify("legacy.minisig"))["prehashed"], false);

    // Each refusal is paired with a phrase its error text must contain. That ties every file to
    // its own reason instead of just any failure.
    const struct {
        const char* signature;
        const char* reason;
    } refused[] = {
        {"other.minisig", "another key"},
        {"changed.minisig", "does not match"},
        {"truncated.minisig", "not a minisign signature"},
        {"comment.minisig", "trusted comment"},
    };
    // Refusals exit 1, not 2, and still print a JSON object with verified false.
    for (const auto& c : refused) {
        const ProgramOutput run = verify(c.signature);
        EXPECT_EQ(run.exitStatus, 1) << c.signature;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.signature << ": " << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["verified"], false) << c.signature;
    }
    // An unreadable signature file is also exit 1, and the error names the file.
    const ProgramOutput missing = verify("missing.minisig");
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.err.find("missing.minisig"), std::string::npos);

    // The environment's key serves when --public-key is not given.
    setenv("FEEDCASTER_LIST_PUBLIC_KEY", key.publicKey().c_str(), 1);
    // With no --public-key, the key from the environment is used; exit 0 proves it matched.
    const ProgramOutput fromEnvironment =
        Tool({"verify", (dir / "dfs.dat").string(), (dir / "good.minisig").string()});
    unsetenv("FEEDCASTER_LIST_PUBLIC_KEY");
    EXPECT_EQ(fromEnvironment.exitStatus, 0) << fromEnvironment.err;

    const std::string listPath = (dir / "dfs.dat").string();
    const std::string signaturePath = (dir / "good.minisig").string();
    // Each line is a usage error: a missing signature path, an extra argument, an option without a
    // value, a malformed key, or a key file path given where key text is expected.
    std::vector<std::vector<std::string>> wrongUsage = {
        {"verify"},
        {"verify", listPath, "--public-key", key.publicKey()},
        {"verify", listPath, signaturePath, "extra", "--public-key", key.publicKey()},
        {"verify", listPath, signaturePath, "--public-key"},
        {"verify", listPath, signaturePath, "--public-key", "RWnotakey"},
        {"verify", listPath, signaturePath, "--public-key", key.publicKeyFile()},
    };
    // Only in a build with no default key does a call without a key count as wrong usage.
    if (kBuiltWithoutListKey) {
        // No key given, none built in and none in the environment.
        wrongUsage.push_back({"verify", listPath, signaturePath});
    }
    for (const auto& args : wrongUsage) {
        const ProgramOutput run = Tool(args);
        EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(args);
        // The hint names the subcommand, args[0], and standard output must stay empty.
        EXPECT_NE(run.err.find("(see 'feedcaster-tool help " + args[0] + "')"), std::string::npos)
            << ::testing::PrintToString(args) << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << ::testing::PrintToString(args);
    }
}

TEST(FeedcasterToolVersionCheck, ShowsWhatTheDialogWouldShow) {
    LoopbackHttpServer server;
    server.Serve(
        "/versioncheck.htm",
        HttpResponse(200, "<Version>2.1</Version><DownloadURL>http://v/get</DownloadURL>"));
    // The object for a server that answers with a later version. runningLine carries the tool's
    // own version, 2.0.
    const nlohmann::json newer = {{"answered", true},
                                  {"latest", "2.1"},
                                  {"downloadUrl", "http://v/get"},
                                  {"runningLine", "You are currently running version 2.0"},
                                  {"latestLine", "The latest version is 2.1"},
                                  {"showLink", true}};
    EXPECT_EQ(ParseOutput(Tool({"version-check", "--host", server.hostAndPort()})), newer);

    // The environment names the update server when --host does not.
    setenv("FEEDCASTER_UPDATE_HOST", server.hostAndPort().c_str(), 1);
    const ProgramOutput fromEnvironment = Tool({"version-check"});
    unsetenv("FEEDCASTER_UPDATE_HOST");
    EXPECT_EQ(ParseOutput(fromEnvironment), newer);
    // Two requests: one from --host and one from the environment.
    EXPECT_EQ(server.RequestCount(), 2u);

    server.Serve("/versioncheck.htm", HttpResponse(404, ""));
    // An unanswered check still exits 0. Server-derived fields become JSON null, runningLine
    // stays, and showLink is false.
    const nlohmann::json noAnswer = {
        {"answered", false},      {"latest", nullptr},
        {"downloadUrl", nullptr}, {"runningLine", "You are currently running version 2.0"},
        {"latestLine", nullptr},  {"showLink", false}};
    EXPECT_EQ(ParseOutput(Tool({"version-check", "--host", server.hostAndPort()})), noAnswer);
}

TEST(FeedcasterToolNetworkErrors, WrongUsageExitsWith2) {
    TempDir dir;
    // Each case must be refused before any work starts. update needs --data-dir, a numeric
    // --dir-date and no extra words; parse-feed and fetch-feed take at most one and exactly one
    // argument.
    const std::vector<std::vector<std::string>> cases = {
        {"parse-feed", "a", "b"},
        {"fetch-feed"},
        {"fetch-feed", "http://a/", "http://b/"},
        {"update"},
        {"update", "--host", "127.0.0.1:1"},
        {"update", "--data-dir", dir.path().string(), "--dir-date", "soon"},
        {"update", "--data-dir", dir.path().string(), "extra"},
        {"version-check", "extra"},
        {"version-check", "--host"},
    };
    for (const auto& args : cases) {
        const ProgramOutput run = Tool(args);
        EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(args);
        EXPECT_NE(run.err.find("(see 'feedcaster-tool help " + args[0] + "')"), std::string::npos)
            << ::testing::PrintToString(args) << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << ::testing::PrintToString(args);
    }
    // A missing input file is a run failure (exit 1) rather than wrong usage (exit 2), and the
    // message names the file.
    const ProgramOutput missing = Tool({"parse-feed", (dir / "missing.xml").string()});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.err.find("missing.xml"), std::string::npos);
    // None of the refused runs created anything in the temporary folder.
    EXPECT_TRUE(testing::FolderEntries(dir.path()).empty());
}

}  // namespace
}  // namespace feedcaster
