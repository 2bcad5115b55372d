/*
 * Tests the data commands of feedcaster-tool by running it as a process: list turns a scrambled
 * directory database into JSON, pack and unpack round-trip every byte, and profiles prints, checks
 * and saves profile lines. The save must refuse a data folder whose lock is held, and must flush
 * the folder after its rename. Each test writes its inputs into a TempDir, runs the tool through
 * Tool, and compares the parsed JSON, the exit status, standard error or the files left behind.
 * The last tests pin exit statuses 1 and 2 and the synopses in the top-level help.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "store/DataFolderLock.h"
#include "store/Scrambler.h"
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
using testing::WriteFile;

// Three items. Alpha fills every tag and has a 0xE9 byte in its description. The second item's
// name is only blanks, so list drops it. Beta gives its tags in another order and has adddate 99.
constexpr std::string_view kDatabaseText =
    "<directory>\n"
    "<item><dirname>Alpha Feeds</dirname><submiturl>http://alpha.example/add</submiturl>"
    "<description>Caf\xE9 listings</description><pr>6</pr><feedtag>rss</feedtag>"
    "<emailtag>mail</emailtag><authortag>who</authortag><titletag>title</titletag>"
    "<urltag>site</urltag><desctag>about</desctag><keywordtag>kw</keywordtag>"
    "<keywordnum>3</keywordnum><adddate>300</adddate></item>\n"
    "<item><dirname>   </dirname><submiturl>http://skipped.example/</submiturl></item>\n"
    "<item><submiturl>http://beta.example/</submiturl><dirname>Beta</dirname>"
    "<adddate>99</adddate></item>\n"
    "</directory>\n";

TEST(FeedcasterToolList, PrintsTheRecordsAsTheProgramLoadsThem) {
    TempDir dir;
    WriteFile(dir / "dfs.dat", ScrambleBuffer(kDatabaseText, kDatabaseSeed));

    // With --dir-date 100, Alpha (300) is new and Beta (99) is not. The printed dirDate is 300,
    // the first record's date.
    const nlohmann::json listed =
        ParseOutput(Tool({"list", "--dir-date", "100", (dir / "dfs.dat").string()}));
    EXPECT_EQ(listed["dirDate"], 300);
    // Two records, not three, because the item whose name is only blanks is left out.
    ASSERT_EQ(listed["records"].size(), 2u);
    const nlohmann::json expectedFirst = {
        {"dirName", "Alpha Feeds"},
        {"submitUrl", "http://alpha.example/add"},
        {"description", "Caf\xEF\xBF\xBD listings"},  // the Windows-1252 byte shows as U+FFFD
        {"pageRank", 6},
        {"feedTag", "rss"},
        {"emailTag", "mail"},
        {"authorTag", "who"},
        {"titleTag", "title"},
        {"descTag", "about"},
        {"urlTag", "site"},
        {"keywordTag", "kw"},
        {"keywordNum", 3},
        {"isNew", true}};
    EXPECT_EQ(listed["records"][0], expectedFirst);
    EXPECT_EQ(listed["records"][1]["dirName"], "Beta");
    EXPECT_EQ(listed["records"][1]["isNew"], false);
    // Tags missing from an item come out as empty strings, not as absent keys.
    EXPECT_EQ(listed["records"][1]["keywordTag"], "");

    // Without --dir-date the stored date is 0: nothing is new, the first record's date is left.
    const nlohmann::json plain = ParseOutput(Tool({"list", (dir / "dfs.dat").string()}));
    EXPECT_EQ(plain["dirDate"], 300);
    EXPECT_EQ(plain["records"][0]["isNew"], false);
}

// With no records there is no record date to take, so the given -7 comes back as dirDate, and
// records is an empty array rather than missing.
TEST(FeedcasterToolList, EmptyDatabaseKeepsTheGivenDate) {
    TempDir dir;
    WriteFile(dir / "dfs.dat", "");
    const nlohmann::json listed =
        ParseOutput(Tool({"list", (dir / "dfs.dat").string(), "--dir-date", "-7"}));
    EXPECT_EQ(listed, (nlohmann::json{{"dirDate", -7}, {"records", nlohmann::json::array()}}));
}

TEST(FeedcasterToolPack, PackAndUnpackGiveBackEveryByte) {
    TempDir dir;
    // The embedded NUL and 0xFF check that pack and unpack handle bytes rather than text; the
    // length 6 is needed because of the NUL.
    const std::string plain = std::string(kDatabaseText) + std::string("\0tail\xFF", 6);
    WriteFile(dir / "plain.xml", plain);

    ASSERT_EQ(Tool({"pack", (dir / "plain.xml").string(), (dir / "dfs.dat").string()}).exitStatus,
              0);
    // Packing equals ScrambleBuffer with kDatabaseSeed, the same call the other tests use to build
    // their inputs.
    EXPECT_EQ(ReadFile(dir / "dfs.dat"), ScrambleBuffer(plain, kDatabaseSeed));

    const ProgramOutput toStdout = Tool({"unpack", (dir / "dfs.dat").string()});
    EXPECT_EQ(toStdout.exitStatus, 0);
    EXPECT_EQ(toStdout.out, plain);

    ASSERT_EQ(Tool({"unpack", (dir / "dfs.dat").string(), (dir / "out.xml").string()}).exitStatus,
              0);
    EXPECT_EQ(ReadFile(dir / "out.xml"), plain);
}

// Fields are split by \x03, each submitted directory name ends with \x04, and each line ends with
// \n. As the expected JSON shows, \x01\x02 in the description comes out as \r\n.
TEST(FeedcasterToolProfiles, PrintsAndSavesTheProfiles) {
    TempDir dir;
    const std::string content =
        "http://a.example/rss\x03"
        "Ann\x03"
        "ann@a.example\x03"
        "A\x03"
        "http://a.example/\x03"
        "line one\x01\x02line two\x03"
        "x,y\x03"
        "Alpha Feeds\x04"
        "Beta\x04\n"
        "http://b.example/rss\x03\x03\x03\x03\x03\x03\x03\n";
    WriteFile(dir / "FeedInfo.dat", content);

    const nlohmann::json listed = ParseOutput(Tool(
        {"profiles", (dir / "FeedInfo.dat").string(), "--save", (dir / "saved.dat").string()}));
    ASSERT_EQ(listed["profiles"].size(), 2u);
    const nlohmann::json expectedFirst = {{"feedUrl", "http://a.example/rss"},
                                          {"authorName", "Ann"},
                                          {"emailAddress", "ann@a.example"},
                                          {"feedTitle", "A"},
                                          {"websiteUrl", "http://a.example/"},
                                          {"feedDescription", "line one\r\nline two"},
                                          {"feedTags", "x,y"},
                                          {"submittedDirs", {"Alpha Feeds", "Beta"}}};
    EXPECT_EQ(listed["profiles"][0], expectedFirst);
    // The second line has no directory names, so submittedDirs is an empty array rather than
    // missing.
    EXPECT_EQ(listed["profiles"][1]["submittedDirs"], nlohmann::json::array());
    // Saving an undamaged file writes it back byte for byte.
    EXPECT_EQ(ReadFile(dir / "saved.dat"), content);
}

TEST(FeedcasterToolProfiles, SaysHowManyDamagedLinesWereDropped) {
    TempDir dir;
    const std::string good = "http://a.example/rss\x03\x03\x03\x03\x03\x03\x03\n";
    struct Case {
        std::string content;
        std::string message;
    };
    const Case cases[] = {
        {good, ""},
        {good + "damaged\n", ": 1 damaged line was dropped\n"},
        {"no separators\n" + good + "one\x03two\x03\n", ": 2 damaged lines were dropped\n"},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "FeedInfo.dat", c.content);
        const ProgramOutput run = Tool(
            {"profiles", (dir / "FeedInfo.dat").string(), "--save", (dir / "saved.dat").string()});
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.err, c.message.empty()
                               ? ""
                               : "feedcaster-tool: " + (dir / "FeedInfo.dat").string() + c.message);
        // Only the good line is saved; dropped lines are not written back, and the status stays 0.
        EXPECT_EQ(ReadFile(dir / "saved.dat"), good);
        EXPECT_EQ(nlohmann::json::parse(run.out)["profiles"].size(), 1u);
    }
}

TEST(FeedcasterToolProfiles, SaveRefusesAFolderTheProgramHolds) {
    TempDir dir;
    WriteFile(dir / "FeedInfo.dat", "http://a.example/rss\x03\x03\x03\x03\x03\x03\x03\n");
    TempDir out;
    WriteFile(out / "FeedInfo.dat", "the running program's\n");
    const std::vector<std::string> args = {"profiles", (dir / "FeedInfo.dat").string(), "--save",
                                           (out / "FeedInfo.dat").string()};
    {
        // As the running program holds it.
        const DataFolderLock running = DataFolderLock::Acquire(out.path());
        ASSERT_TRUE(running.held());
        const ProgramOutput refused = Tool(args);
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(refused.err, "feedcaster-tool: " + out.path().string() +
                                   ": Orvanta Feedcaster is running on this data folder; "
                                   "nothing was saved\n");
        // The refused save must leave the existing file untouched.
        EXPECT_EQ(ReadFile(out / "FeedInfo.dat"), "the running program's\n");
    }
    // The lock is released now, so the same arguments succeed and replace the file.
    const ProgramOutput saved = Tool(args);
    EXPECT_EQ(saved.exitStatus, 0) << saved.err;
    EXPECT_EQ(ReadFile(out / "FeedInfo.dat"), ReadFile(dir / "FeedInfo.dat"));
}

TEST(FeedcasterToolProfiles, TheSaveFlushesTheFolderAfterItsRename) {
    // What the process asks of the kernel, as strace sees it: after the rename that puts the new
    // file in place, the folder is opened and flushed, so a power cut cannot undo the rename.
    TempDir dir;
    WriteFile(dir / "in.dat", "http://a.example/rss\x03\x03\x03\x03\x03\x03\x03\n");
    const std::string out = (dir / "out.dat").string();
    // -f follows child processes. -o writes the trace to its own file, so the tool's standard
    // error stays apart. Only the calls this check needs are traced.
    const ProgramOutput traced = testing::RunProgram(
        {"/usr/bin/strace", "-f", "-e", "trace=rename,renameat,renameat2,openat,fsync", "-o",
         (dir / "trace").string(), testing::BuiltProgram("feedcaster-tool"), "profiles",
         (dir / "in.dat").string(), "--save", out});
    // The test is skipped where the system forbids tracing rather than failing, but only when
    // strace's error mentions ptrace.
    if (traced.exitStatus != 0 && traced.err.find("ptrace") != std::string::npos) {
        GTEST_SKIP() << "this machine does not allow tracing: " << traced.err;
    }
    ASSERT_EQ(traced.exitStatus, 0) << traced.err;
    std::vector<std::string> calls;
    {
        std::istringstream trace(ReadFile(dir / "trace"));
        for (std::string line; std::getline(trace, line);) {
            calls.push_back(line);
        }
    }
    // The rename that succeeded and whose target is the saved file.
    const auto renamed = std::find_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.find("rename") != std::string::npos &&
               call.find(", \"" + out + "\") = 0") != std::string::npos;
    });
    ASSERT_NE(renamed, calls.end()) << ReadFile(dir / "trace");
    const std::string folderOpen = "openat(AT_FDCWD, \"" + dir.path().string() + "\", ";
    // The search starts at the rename, so an open of the folder before it does not count.
    const auto opened = std::find_if(renamed, calls.end(), [&](const std::string& call) {
        return call.find(folderOpen) != std::string::npos &&
               call.find("O_DIRECTORY") != std::string::npos;
    });
    ASSERT_NE(opened, calls.end()) << ReadFile(dir / "trace");
    // The descriptor is the text after the last "= ": for "... O_DIRECTORY) = 4" it is "4".
    const std::string fd = opened->substr(opened->rfind("= ") + 2);
    // An fsync of that descriptor that returned 0 must come after the open.
    EXPECT_NE(std::find_if(opened, calls.end(),
                           [&](const std::string& call) {
                               // strace pads the call before its result.
                               return call.find(" fsync(" + fd + ")") != std::string::npos &&
                                      call.ends_with("= 0");
                           }),
              calls.end())
        << ReadFile(dir / "trace");
}

TEST(FeedcasterToolErrors, ExitStatusTellsWhatWentWrong) {
    TempDir dir;
    const std::string missing = (dir / "missing.dat").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string inStderr;
    };
    // Status 1 marks missing or unreadable input, including a folder given as pack's IN. Status 2
    // marks usage errors, whose text names the option or the command's help.
    const std::vector<Case> cases = {
        {{"list", missing}, 1, missing},
        {{"profiles", missing}, 1, missing},
        {{"unpack", missing}, 1, missing},
        {{"pack", missing, (dir / "out").string()}, 1, missing},
        {{"pack", dir.path().string(), (dir / "out").string()}, 1, dir.path().string()},
        {{}, 2, "(see 'feedcaster-tool --help')"},
        {{"frobnicate"}, 2, "(see 'feedcaster-tool --help')"},
        {{"list"}, 2, "(see 'feedcaster-tool help list')"},
        {{"list", "--dir-date", "soon", missing}, 2, "--dir-date"},
        {{"pack", missing}, 2, "(see 'feedcaster-tool help pack')"},
        {{"profiles", missing, "--save"}, 2, "--save"},
    };
    for (const Case& c : cases) {
        const ProgramOutput run = Tool(c.args);
        EXPECT_EQ(run.exitStatus, c.status) << ::testing::PrintToString(c.args);
        EXPECT_NE(run.err.find(c.inStderr), std::string::npos)
            << ::testing::PrintToString(c.args) << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << ::testing::PrintToString(c.args);
    }
    // No pack case may leave an out file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

TEST(FeedcasterToolHelp, ExplainsEveryCommand) {
    const ProgramOutput run = Tool({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    // The top-level help must hold each command's synopsis. One entry is a fragment, so the check
    // does not depend on the command name that comes before it.
    for (const char* command :
         {"pack IN OUT", "unpack IN [OUT]", "list [--dir-date N] FILE",
          "profiles FILE [--save OUT]", "parse-feed [FILE|-]", "fetch-feed URL",
          "update --data-dir DIR [--host HOST[:PORT]] [--dir-date N]",
          "version-check [--host HOST[:PORT]]", "[--dir-date N] [--public-key KEY]",
          "verify LIST SIGNATURE [--public-key KEY]"}) {
        EXPECT_NE(run.out.find(command), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace feedcaster
