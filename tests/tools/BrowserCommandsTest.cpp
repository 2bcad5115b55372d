// feedcaster-tool fill and check, run as a process against forms served on 127.0.0.1. The tool
// loads them in WebKit and needs a display: ctest runs this program under xvfb-run, and the tool
// inherits its DISPLAY.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/Scrambler.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "tools/ToolRun.h"

namespace feedcaster {
namespace {

using testing::FolderEntries;
using testing::HttpResponse;
using testing::LoopbackHttpServer;
using testing::ParseOutput;
using testing::ProgramOutput;
using testing::Redirect;
using testing::TempDir;
using testing::Tool;
using testing::WriteFile;

// The feed that the profiles file holds and every fill asks for; the missing-feed case uses
// another URL.
constexpr const char* kFeedUrl = "http://feed.example/rss";

// Gamma's form: fields its hints name, fields the auto-fill must leave as they are, numbered
// keyword fields for three tags when the feed has two, and a same-origin frame with a field of
// its own.
constexpr const char* kFormPage = R"(<!DOCTYPE html>
<html><body><form>
<input type="text" name="rss" value="Enter your feed URL">
<input type="text" name="mail" value="me@old.example">
<input type="password" name="who">
<input name="title">
<textarea name="about"></textarea>
<input type="TEXT" name="site" value="http://">
<input type="text" name="kw1"><input type="text" name="kw2"><input type="text" name="kw3">
<input type="text" name="kw">
<input type="checkbox" name="agree" value="yes">
</form>
<iframe srcdoc="<input type='text' name='rss'>"></iframe>
</body></html>)";

// A form that has changed since the directory list was written: no author field, and only the
// first of the two numbered keyword fields.
constexpr const char* kLackingPage = R"(<!DOCTYPE html>
<html><body><form>
<input type="text" name="feed"><input type="email" name="mail"><input type="text" name="tags1">
</form></body></html>)";

// A field as fill reports it; `reason` only when there is one.
nlohmann::json Field(const char* tag, const char* type, const char* name, const char* value,
                     const char* filledBy = "", const char* reason = "", const char* frame = "") {
    // Plain nlohmann::json keeps object keys sorted, so comparisons against these fields ignore
    // key order and only the values matter.
    nlohmann::json field = {{"tag", tag},     {"type", type},   {"name", name},
                            {"value", value}, {"frame", frame}, {"filledBy", filledBy}};
    // An empty reason adds no key, so a Field without one equals only a reported field that has no
    // reason key at all.
    if (*reason != '\0') {
        field["reason"] = reason;
    }
    return field;
}

// A directory item; `hints` holds its hint elements, e.g. "<feedtag>rss</feedtag>".
std::string Item(const std::string& name, const std::string& url, const std::string& hints) {
    // Each item ends with CRLF, like the <directory> lines around it.
    return "<item><dirname>" + name + "</dirname><submiturl>" + url + "</submiturl>" + hints +
           "</item>\r\n";
}

// With keywordnum 3, check lists kw1, kw2 and kw3 for the hint "kw", and the plain "kw" field
// itself is never filled.
constexpr const char* kGammaHints =
    "<feedtag>rss</feedtag><emailtag>mail</emailtag><authortag>who</authortag>"
    "<titletag>title</titletag><desctag>about</desctag><urltag>site</urltag>"
    "<keywordtag>kw</keywordtag><keywordnum>3</keywordnum>";

class BrowserCommandsTest : public ::testing::Test {
protected:
    // Each test gets a new server and TempDir, so the requests that RequestedTargets sees belong
    // to that test only.
    void SetUp() override {
        server_.Serve("/form.html", HttpResponse(200, kFormPage, {"Content-Type: text/html"}));
        server_.Serve("/lacking.html",
                      HttpResponse(200, kLackingPage, {"Content-Type: text/html"}));
        server_.Serve("/other.html",
                      HttpResponse(200,
                                   "<html><body><input name='rss'><textarea name='site'>"
                                   "</textarea></body></html>",
                                   {"Content-Type: text/html"}));
        // A 404 whose body still holds a feed field.
        server_.Serve("/gone.html", HttpResponse(404,
                                                 "<html><body><h1>Not here</h1><input name='rss'>"
                                                 "</body></html>",
                                                 {"Content-Type: text/html"}));
        // Four items in this order: Gamma, Lacking, Scripted, Gone. check without names reports
        // them in that order.
        const std::string database =
            "<directory>\r\n" + Item("Gamma", server_.Url("/form.html"), kGammaHints) +
            Item("Lacking", server_.Url("/lacking.html"),
                 "<feedtag>feed</feedtag><emailtag>mail</emailtag><authortag>author</authortag>"
                 "<keywordtag>tags</keywordtag><keywordnum>2</keywordnum>") +
            Item("Scripted", "javascript:alert(1)", "<feedtag>rss</feedtag>") +
            Item("Gone", server_.Url("/gone.html"), "<feedtag>rss</feedtag>") + "</directory>\r\n";
        // The directory is stored after passing through ScrambleBuffer with kDatabaseSeed, the
        // form the tool reads it in.
        WriteFile(data_ / "dfs.dat", ScrambleBuffer(database, kDatabaseSeed));
        // One profile record: fields ended by \x03, the record by a newline, in the order feed,
        // author, e-mail, title, site, description, keywords. The keywords " news , tech,, " come
        // out in fill as kw1 "news" and kw2 "tech", trimmed and with the empty pieces dropped.
        WriteFile(data_ / "FeedInfo.dat", std::string(kFeedUrl) + "\x03" + "Ann Author\x03" +
                                              "ann@example.org\x03" + "Ann's Feed\x03" +
                                              "http://ann.example/\x03" + "About the feed\x03" +
                                              " news , tech,, \x03\n");
    }

    std::string Db() const { return (data_ / "dfs.dat").string(); }
    std::string Profiles() const { return (data_ / "FeedInfo.dat").string(); }

    // fill with no time for late fields, unless `settle` gives one.
    ProgramOutput Fill(const std::string& dirName, std::optional<std::string> page = {},
                       const std::string& settle = "0") {
        // --settle is "0" unless the caller gives another value; an empty string leaves the option
        // out, so the tool uses its own default.
        std::vector<std::string> args = {"fill",   "--db",   Db(),    "--profiles", Profiles(),
                                         "--feed", kFeedUrl, "--dir", dirName};
        if (page) {
            args.insert(args.end(), {"--page", *page});
        }
        if (!settle.empty()) {
            args.insert(args.end(), {"--settle", settle});
        }
        return Tool(args);
    }

    // The lines of a successful check, each parsed with its keys in their order.
    std::vector<nlohmann::ordered_json> CheckLines(std::vector<std::string> args) {
        // check and the database come first, so callers pass only the remaining options.
        args.insert(args.begin(), {"check", "--db", Db()});
        const ProgramOutput run = Tool(args);
        // EXPECT rather than ASSERT: a failed run still returns its lines, and the caller's size
        // assertion catches it.
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        std::vector<nlohmann::ordered_json> lines;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);) {
            // Each output line must be one JSON object; a line that is not JSON throws, and the
            // test fails.
            lines.push_back(nlohmann::ordered_json::parse(line));
        }
        return lines;
    }

    // The paths the server was asked for, in arrival order, which show what the tool loaded and
    // how often.
    std::vector<std::string> RequestedTargets() const {
        std::vector<std::string> targets;
        for (const auto& request : server_.Requests()) {
            targets.push_back(request.Target());
        }
        return targets;
    }

    // Declared before server_, so server_ is destroyed first and the folder after it.
    TempDir data_;
    LoopbackHttpServer server_;
};

TEST_F(BrowserCommandsTest, FillShowsTheFormAfterOnePass) {
    // The default time for late fields: nothing is added, and the report is the same.
    const nlohmann::json filled = ParseOutput(Fill("Gamma", {}, ""));
    // The empty settle passed above leaves --settle out; the report must still match the settle-0
    // expectations exactly.
    EXPECT_EQ(filled["url"], server_.Url("/form.html"));
    EXPECT_EQ(filled["loaded"], true);
    // Fields in document order: the page's own fields first, then each frame's fields marked with
    // that frame's index.
    const nlohmann::json expected = {
        Field("input", "text", "rss", kFeedUrl, "exact"),
        // An e-mail field that holds text is left alone, and so is a password field.
        Field("input", "text", "mail", "me@old.example", "", "already holds a value"),
        Field("input", "password", "who", "", "", "not a text field"),
        Field("input", "text", "title", "Ann's Feed", "exact"),
        Field("textarea", "", "about", "About the feed", "exact"),
        Field("input", "text", "site", "http://ann.example/", "exact"),
        // keywordNum 3, two tags: the third numbered field and the plain name stay empty.
        Field("input", "text", "kw1", "news", "exact"),
        Field("input", "text", "kw2", "tech", "exact"),
        Field("input", "text", "kw3", ""),
        Field("input", "text", "kw", ""),
        Field("input", "checkbox", "agree", "yes"),
        // The same-origin frame's field comes after the page's own, and is filled.
        Field("input", "text", "rss", kFeedUrl, "exact", "", "0"),
    };
    // An exact compare, so any missing, extra or reordered field fails.
    EXPECT_EQ(filled["fields"], expected);
    // A single request: the srcdoc frame fetches nothing from the server.
    EXPECT_EQ(RequestedTargets(), std::vector<std::string>{"/form.html"});
}

// A page that builds its form after a timeout and a request, behind a cross-origin frame, with a
// text area hidden behind an editable region that the page copies into it.
constexpr const char* kLatePage = R"(<!DOCTYPE html>
<html><body><div id="app"></div>
<iframe src="OTHER/other.html" name="widget"></iframe>
<script>
setTimeout(() => {
  const request = new XMLHttpRequest();
  request.open('GET', '/fields.json');
  request.onload = () => {
    const form = document.createElement('form');
    for (const name of JSON.parse(request.responseText)) {
      const input = document.createElement(name === 'about' ? 'textarea' : 'input');
      input.name = name;
      form.append(input);
    }
    const about = form.querySelector('textarea');
    about.style.display = 'none';
    const editable = document.createElement('div');
    editable.contentEditable = 'true';
    editable.addEventListener('input', () => { about.value = editable.innerText; });
    about.after(editable);
    document.getElementById('app').append(form);
  };
  request.send();
}, 300);
</script></body></html>)";

TEST_F(BrowserCommandsTest, FillWaitsForFieldsThePageAddsAndReportsFramesAndEditors) {
    std::string late = kLatePage;
    // localhost on the same port reaches the same server but is another origin than the page's, so
    // the frame is cross-origin.
    late.replace(late.find("OTHER"), 5, "http://localhost:" + std::to_string(server_.port()));
    server_.Serve("/late.html", HttpResponse(200, late, {"Content-Type: text/html"}));
    // "RSS" in capitals matches the hint "rss" only when case is ignored, which filledBy reports
    // as "caseless".
    server_.Serve("/fields.json", HttpResponse(200, R"(["RSS", "title", "about", "mail"])",
                                               {"Content-Type: application/json"}));
    // A settle of 3000 leaves the page time to run its timeout and fetch the field list.
    const nlohmann::json filled = ParseOutput(Fill("Gamma", server_.Url("/late.html"), "3000"));
    EXPECT_EQ(filled["loaded"], true);
    // The page's fields come before its frames'; the other origin's frame is listed as itself.
    const nlohmann::json expected = {
        Field("input", "text", "RSS", kFeedUrl, "caseless"),
        Field("input", "text", "title", "Ann's Feed", "exact"),
        // The text area shows what the editable region holds, which the page copied into it.
        Field("textarea", "", "about", "About the feed", "exact"),
        Field("input", "text", "mail", "ann@example.org", "exact"),
        Field("iframe", "", "widget", "", "", "cross-origin frame", "0"),
    };
    EXPECT_EQ(filled["fields"], expected);

    // Without time for late fields the form is not there yet.
    const nlohmann::json early = ParseOutput(Fill("Gamma", server_.Url("/late.html"), "0"));
    // Before the timeout fires, only the cross-origin frame, expected[4], is there.
    EXPECT_EQ(early["fields"], nlohmann::json({expected[4]}));
}

TEST_F(BrowserCommandsTest, FillLoadsThePageGivenInsteadOfTheSubmissionAddress) {
    // With --page, even a directory whose own address is refused loads the page; but a script
    // address is on no site, so nothing is filled.
    const nlohmann::json scripted = ParseOutput(Fill("Scripted", server_.Url("/other.html")));
    EXPECT_EQ(scripted["url"], server_.Url("/other.html"));
    EXPECT_EQ(scripted["loaded"], true);
    // "site" is not one of Scripted's hints, so that field gets no reason.
    EXPECT_EQ(scripted["fields"],
              nlohmann::json({Field("input", "text", "rss", "", "", "not on the directory's site"),
                              Field("textarea", "", "site", "")}));

    // Gamma's hints, on a page that is not Gamma's: its text area named by urlTag is filled too.
    const nlohmann::json gamma = ParseOutput(Fill("Gamma", server_.Url("/other.html")));
    // Both fields are filled: /other.html has the same origin as Gamma's own address.
    EXPECT_EQ(gamma["fields"],
              nlohmann::json({Field("input", "text", "rss", kFeedUrl, "exact"),
                              Field("textarea", "", "site", "http://ann.example/", "exact")}));
    // One load for each fill.
    EXPECT_EQ(RequestedTargets(), (std::vector<std::string>{"/other.html", "/other.html"}));
}

TEST_F(BrowserCommandsTest, FillLeavesADataPageAsItIs) {
    // A data: page belongs to no site: it loads, its own script runs, and nothing is filled.
    const std::string page =
        "data:text/html,<input name='rss'><input name='secure'><script>"
        "document.querySelector('[name=secure]').value = String(isSecureContext)</script>";
    // The page's own script fills "secure" with isSecureContext, which comes out false.
    const nlohmann::json shown = ParseOutput(Fill("Gamma", page));
    EXPECT_EQ(shown["loaded"], true);
    EXPECT_EQ(shown["fields"],
              nlohmann::json({Field("input", "text", "rss", "", "", "not on the directory's site"),
                              Field("input", "text", "secure", "false")}));
}

TEST_F(BrowserCommandsTest, FillRefusesAScriptAddressWithoutLoadingAnything) {
    // The refused address is still reported as the url.
    const nlohmann::json refused = ParseOutput(Fill("Scripted"));
    EXPECT_EQ(refused, nlohmann::json({{"url", "javascript:alert(1)"},
                                       {"loaded", false},
                                       {"fields", nlohmann::json::array()}}));
    // Nothing reached the server.
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(BrowserCommandsTest, APageWithAnErrorStatusIsLoadedAndFilled) {
    // A 404 with a body is a document that completes, as the submission page would show it.
    const nlohmann::json gone = ParseOutput(Fill("Gone"));
    EXPECT_EQ(gone["loaded"], true);
    EXPECT_EQ(gone["fields"], nlohmann::json({Field("input", "text", "rss", kFeedUrl, "exact")}));
}

TEST_F(BrowserCommandsTest, AnAddressWebKitCannotOpenIsNotLoaded) {
    std::string closedAddress;
    {
        // The address outlives its server, which stops at the end of this block, leaving a port
        // with nothing listening.
        LoopbackHttpServer closed;
        closedAddress = closed.Url("/form.html");
    }
    const nlohmann::json unanswered = ParseOutput(Fill("Gamma", closedAddress));
    EXPECT_EQ(unanswered, nlohmann::json({{"url", closedAddress},
                                          {"loaded", false},
                                          {"fields", nlohmann::json::array()}}));

    // WebKit blocks some ports without reporting a failure: it shows an empty about:blank.
    const nlohmann::json blocked = ParseOutput(Fill("Gamma", "http://127.0.0.1:1/form.html"));
    EXPECT_EQ(blocked["loaded"], false);
    EXPECT_EQ(blocked["fields"], nlohmann::json::array());
    // about:blank itself loads when asked for.
    const nlohmann::json blank = ParseOutput(Fill("Gamma", "about:blank"));
    // Only the blocked port counts as not loaded, not about:blank as such.
    EXPECT_EQ(blank["loaded"], true);
    EXPECT_EQ(blank["fields"], nlohmann::json::array());
}

TEST_F(BrowserCommandsTest, FillStaysOnTheDirectorysSite) {
    // The same server under another name is another site: one directory's address redirects
    // there, and Gamma's form is given there with --page. Both forms are printed unfilled.
    const std::string otherSite = "http://localhost:" + std::to_string(server_.port());
    // /hop sends the browser off-site, so the page that loads is on another origin than Hop's
    // submission address.
    server_.Serve("/hop", Redirect(otherSite + "/other.html"));
    // A one-item directory in a file of its own, so dfs.dat stays as SetUp wrote it.
    WriteFile(data_ / "hop.dat",
              ScrambleBuffer("<directory>\r\n" +
                                 Item("Hop", server_.Url("/hop"), "<feedtag>rss</feedtag>") +
                                 "</directory>\r\n",
                             kDatabaseSeed));
    constexpr const char* kOffSite = "not on the directory's site";
    const nlohmann::json hop =
        ParseOutput(Tool({"fill", "--db", (data_ / "hop.dat").string(), "--profiles", Profiles(),
                          "--feed", kFeedUrl, "--dir", "Hop", "--settle", "0"}));
    EXPECT_EQ(hop["loaded"], true);
    // Hop names only the feed field.
    EXPECT_EQ(hop["fields"], nlohmann::json({Field("input", "text", "rss", "", "", kOffSite),
                                             Field("textarea", "", "site", "")}));
    const nlohmann::json elsewhere = ParseOutput(Fill("Gamma", otherSite + "/other.html"));
    EXPECT_EQ(elsewhere["loaded"], true);
    // With Gamma's hints, "site" is a hinted field too, and it is refused for the same reason.
    EXPECT_EQ(elsewhere["fields"],
              nlohmann::json({Field("input", "text", "rss", "", "", kOffSite),
                              Field("textarea", "", "site", "", "", kOffSite)}));
    // The redirect is followed once: /hop, then /other.html, then the second fill's /other.html.
    EXPECT_EQ(RequestedTargets(), (std::vector<std::string>{"/hop", "/other.html", "/other.html"}));
}

TEST_F(BrowserCommandsTest, APageThatStartsADownloadWritesNoFile) {
    // The user's files of the name the page offers, where WebKit would save it.
    const std::filesystem::path home = std::getenv("HOME");
    const std::filesystem::path downloads = home / "Downloads";
    std::filesystem::create_directories(downloads);
    std::filesystem::create_directories(home / ".config");
    // Points the XDG download folder at Downloads.
    WriteFile(home / ".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    const std::string mine = "the user's own file\n";
    // A same-named file in the home and in Downloads, which a saved download could overwrite or
    // sit beside.
    for (const std::filesystem::path& folder : {home, downloads}) {
        WriteFile(folder / "report.txt", mine);
    }
    const std::set<std::string> before = FolderEntries(downloads);

    // Content-Disposition: attachment makes this response a download rather than a document.
    server_.Serve("/attachment",
                  HttpResponse(200, "the page's attachment\n",
                               {"Content-Type: text/plain",
                                "Content-Disposition: attachment; filename=\"report.txt\""}));
    // 1000 bytes served as application/octet-stream, which the test expects to bring the same
    // download warning.
    server_.Serve("/report.txt", HttpResponse(200, std::string(1000, '\x7f'),
                                              {"Content-Type: application/octet-stream"}));
    WriteFile(data_ / "offers.dat", ScrambleBuffer("<directory>\r\n" +
                                                       Item("Offers", server_.Url("/attachment"),
                                                            "<feedtag>rss</feedtag>") +
                                                       "</directory>\r\n",
                                                   kDatabaseSeed));
    const std::string offers = (data_ / "offers.dat").string();
    // Three runs: fill through Offers, fill with --page /report.txt, and check through Offers.
    const ProgramOutput fill = Tool(
        {"fill", "--db", offers, "--profiles", Profiles(), "--feed", kFeedUrl, "--dir", "Offers"});
    const ProgramOutput file = Fill("Gamma", server_.Url("/report.txt"));
    const ProgramOutput check = Tool({"check", "--db", offers});
    // Each run still exits 0 and reports the refused download on standard error.
    for (const ProgramOutput* run : {&fill, &file, &check}) {
        EXPECT_EQ(run->exitStatus, 0) << run->err;
        EXPECT_NE(run->err.find("the page tried to download a file; it was not saved"),
                  std::string::npos)
            << run->err;
    }
    // Both fills report the download as not loaded; check's output is not inspected here.
    EXPECT_EQ(ParseOutput(fill)["loaded"], false);
    EXPECT_EQ(ParseOutput(file)["loaded"], false);
    EXPECT_EQ(RequestedTargets(),
              (std::vector<std::string>{"/attachment", "/report.txt", "/attachment"}));
    // The user's files are unchanged, and Downloads gained no entry.
    for (const std::filesystem::path& folder : {home, downloads}) {
        EXPECT_EQ(testing::ReadFile(folder / "report.txt"), mine) << folder;
    }
    EXPECT_EQ(FolderEntries(downloads), before);
}

TEST_F(BrowserCommandsTest, CheckTellsWhichHintedFieldsEachFormHas) {
    // The order of --dir sets the output order: Lacking comes first, although Gamma comes first in
    // the list.
    const std::vector<nlohmann::ordered_json> lines =
        CheckLines({"--dir", "Lacking", "--dir", "Gamma"});
    ASSERT_EQ(lines.size(), 2u);
    // Keys in the order of the directory record's hints, which the comparison checks too.
    const nlohmann::ordered_json lacking = {
        {"dirName", "Lacking"},
        {"loaded", true},
        {"hints",
         {{"feedTag", {{"name", "feed"}, {"found", true}}},
          // Found whatever the input's type.
          {"emailTag", {{"name", "mail"}, {"found", true}}},
          {"authorTag", {{"name", "author"}, {"found", false}}},
          {"keywordTag", {{"name", "tags"}, {"names", {"tags1", "tags2"}}, {"found", false}}}}}};
    // Lacking's keywordnum 2 expands "tags" to tags1 and tags2; its page has only tags1, and the
    // keyword hint comes out not found.
    EXPECT_EQ(lines[0], lacking);
    const nlohmann::ordered_json gamma = {
        {"dirName", "Gamma"},
        {"loaded", true},
        {"hints",
         {{"feedTag", {{"name", "rss"}, {"found", true}}},
          {"emailTag", {{"name", "mail"}, {"found", true}}},
          {"authorTag", {{"name", "who"}, {"found", true}}},
          {"titleTag", {{"name", "title"}, {"found", true}}},
          {"descTag", {{"name", "about"}, {"found", true}}},
          {"urlTag", {{"name", "site"}, {"found", true}}},
          {"keywordTag", {{"name", "kw"}, {"names", {"kw1", "kw2", "kw3"}}, {"found", true}}}}}};
    // All of Gamma's hints are found, kw3 included.
    EXPECT_EQ(lines[1], gamma);
}

TEST_F(BrowserCommandsTest, FillAndCheckUseTheFieldsTaughtInAHintsFile) {
    // Lacking's "feed" field taught as the e-mail field, its first tags field as the single one.
    const std::string hints = (data_ / "hints.ini").string();
    // Sections named after directories, with Key=field lines; Gamma's Phone entry names a field
    // its form lacks.
    WriteFile(hints, "[Lacking]\nEmail=feed\nTags=tags1\n\n[Gamma]\nPhone=tel\n");
    const std::vector<std::string> fill = {"fill",   "--db",   Db(),    "--profiles", Profiles(),
                                           "--feed", kFeedUrl, "--dir", "Lacking"};
    // Without --hints the list's own hints fill by exact name, and tags1 gets the first keyword.
    const nlohmann::json listed = ParseOutput(Tool(fill))["fields"];
    EXPECT_EQ(listed,
              nlohmann::json::array({Field("input", "text", "feed", kFeedUrl, "exact"),
                                     Field("input", "email", "mail", "ann@example.org", "exact"),
                                     Field("input", "text", "tags1", "news", "exact")}));
    std::vector<std::string> taught = fill;
    taught.insert(taught.end(), {"--hints", hints});
    const ProgramOutput run = Tool(taught);
    // Gamma's Phone entry does not count as damage.
    EXPECT_EQ(run.err.find("damaged"), std::string::npos) << run.err;
    // Taught fields replace the list's: "feed" gets the e-mail, "mail" stays empty, and tags1
    // takes the whole keyword text unsplit, spaces and empty pieces included.
    EXPECT_EQ(
        ParseOutput(run)["fields"],
        nlohmann::json::array({Field("input", "text", "feed", "ann@example.org", "taught"),
                               Field("input", "email", "mail", ""),
                               Field("input", "text", "tags1", " news , tech,, ", "taught")}));

    // Only the named directory is checked, so there is a single line.
    const std::vector<nlohmann::ordered_json> lines =
        CheckLines({"--dir", "Lacking", "--hints", hints});
    ASSERT_EQ(lines.size(), 1u);
    // feedTag is gone because its field "feed" is now taught as the e-mail field, and the taught
    // keyword field has no names list.
    EXPECT_EQ(lines[0]["hints"],
              nlohmann::ordered_json({{"emailTag", {{"name", "feed"}, {"found", true}}},
                                      {"authorTag", {{"name", "author"}, {"found", false}}},
                                      {"keywordTag", {{"name", "tags1"}, {"found", true}}}}));

    // A damaged file gives what it can, and says what it left out.
    WriteFile(hints, "[Lacking]\nEmail=feed\nstray\n");
    const ProgramOutput damaged =
        Tool({"check", "--db", Db(), "--dir", "Lacking", "--hints", hints});
    // Damage is only a warning: check still exits 0 and keeps Email=feed.
    EXPECT_EQ(damaged.exitStatus, 0);
    EXPECT_NE(damaged.err.find(hints + ": 1 damaged line(s) left out"), std::string::npos)
        << damaged.err;
    EXPECT_NE(damaged.out.find(R"("emailTag":{"name":"feed","found":true})"), std::string::npos)
        << damaged.out;
}

TEST_F(BrowserCommandsTest, CheckWithoutNamesGoesThroughTheWholeListInOrder) {
    // With no --dir, every item is checked in the order of the file.
    const std::vector<nlohmann::ordered_json> lines = CheckLines({});
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["dirName"], "Gamma");
    EXPECT_EQ(lines[1]["dirName"], "Lacking");
    // Scripted is not loaded but still lists its hint, with found false.
    EXPECT_EQ(lines[2], nlohmann::ordered_json(
                            {{"dirName", "Scripted"},
                             {"loaded", false},
                             {"hints", {{"feedTag", {{"name", "rss"}, {"found", false}}}}}}));
    EXPECT_EQ(lines[3], nlohmann::ordered_json(
                            {{"dirName", "Gone"},
                             {"loaded", true},
                             {"hints", {{"feedTag", {{"name", "rss"}, {"found", true}}}}}}));
    // Three requests: Scripted's javascript: address is never fetched.
    EXPECT_EQ(RequestedTargets(),
              (std::vector<std::string>{"/form.html", "/lacking.html", "/gone.html"}));
}

TEST_F(BrowserCommandsTest, UsageErrorsExitWithTwoAndPrintNothing) {
    // In order: no --feed, --dir without a value, an extra word, "-" for both --db and --profiles,
    // a negative settle, a settle with a unit, check without --db, check with a bare name, and a
    // trailing --dir.
    const std::vector<std::vector<std::string>> misuses = {
        {"fill", "--db", Db(), "--profiles", Profiles(), "--dir", "Gamma"},
        {"fill", "--db", Db(), "--profiles", Profiles(), "--feed", kFeedUrl, "--dir"},
        {"fill", "--db", Db(), "--profiles", Profiles(), "--feed", kFeedUrl, "--dir", "Gamma",
         "extra"},
        {"fill", "--db", "-", "--profiles", "-", "--feed", kFeedUrl, "--dir", "Gamma"},
        {"fill", "--db", Db(), "--profiles", Profiles(), "--feed", kFeedUrl, "--dir", "Gamma",
         "--settle", "-1"},
        {"fill", "--db", Db(), "--profiles", Profiles(), "--feed", kFeedUrl, "--dir", "Gamma",
         "--settle", "2s"},
        {"check"},
        {"check", "--db", Db(), "Gamma"},
        {"check", "--db", Db(), "--dir", "Gamma", "--dir"},
    };
    for (const auto& args : misuses) {
        const ProgramOutput run = Tool(args);
        // args.back() tells which case failed.
        EXPECT_EQ(run.exitStatus, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
        // One line that names the command and its help.
        EXPECT_TRUE(run.err.starts_with("feedcaster-tool " + args[0] + ": ")) << run.err;
        EXPECT_TRUE(run.err.ends_with(" (see 'feedcaster-tool help " + args[0] + "')\n"))
            << run.err;
    }
    // No usage error gets as far as loading a page.
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(BrowserCommandsTest, ADirectoryOrFeedThatIsNotThereExitsWithOne) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Directory names match exactly, so "gamma" is not found; in check, one unknown name among
    // several fails the whole run with no output, although Gamma exists.
    const std::vector<Case> cases = {
        {{"fill", "--db", Db(), "--profiles", Profiles(), "--feed", kFeedUrl, "--dir", "gamma"},
         "feedcaster-tool fill: no directory named 'gamma' in " + Db() + "\n"},
        {{"fill", "--db", Db(), "--profiles", Profiles(), "--feed", "http://other.example/",
          "--dir", "Gamma"},
         "feedcaster-tool fill: no feed 'http://other.example/' in " + Profiles() + "\n"},
        {{"check", "--db", Db(), "--dir", "Gamma", "--dir", "Nowhere"},
         "feedcaster-tool check: no directory named 'Nowhere' in " + Db() + "\n"},
    };
    for (const Case& c : cases) {
        const ProgramOutput run = Tool(c.args);
        // Exit status 1, nothing on standard output and one exact line on standard error.
        EXPECT_EQ(run.exitStatus, 1) << c.message;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
    }
    // Each case fails before any page is loaded.
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(BrowserCommandsTest, TakeTheirFilesFromStandardInputAndOptionsAfterEqualsSigns) {
    const ProgramOutput fromFiles = Fill("Gamma");
    ASSERT_EQ(fromFiles.exitStatus, 0) << fromFiles.err;
    // --db=- reads the directory from standard input, given here as the file's bytes; the output
    // must equal that of the run from files byte for byte.
    const ProgramOutput piped = Tool({"fill", "--db=-", "--profiles=" + Profiles(),
                                      "--feed=" + std::string(kFeedUrl), "--dir=Gamma"},
                                     testing::ReadFile(data_ / "dfs.dat"));
    EXPECT_EQ(piped.exitStatus, 0) << piped.err;
    EXPECT_EQ(piped.out, fromFiles.out);
    // "-" works for --profiles too, when --db names a file.
    const ProgramOutput profilesPiped =
        Tool({"fill", "--db", Db(), "--profiles", "-", "--feed", kFeedUrl, "--dir", "Gamma"},
             testing::ReadFile(data_ / "FeedInfo.dat"));
    EXPECT_EQ(profilesPiped.out, fromFiles.out);

    // One --dir gives one line, which parses on its own.
    const ProgramOutput checked =
        Tool({"check", "--db", "-", "--dir=Lacking"}, testing::ReadFile(data_ / "dfs.dat"));
    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_EQ(nlohmann::json::parse(checked.out)["dirName"], "Lacking");
}

TEST_F(BrowserCommandsTest, AFailedWriteToStandardOutputExitsWithOne) {
    // exec runs $0 with $@ in the shell's place, with standard output on /dev/full, where every
    // write fails.
    const std::string toFull = "exec \"$0\" \"$@\" >/dev/full";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"check", "--db", Db(), "--dir", "Lacking"},
                                               {"fill", "--db", Db(), "--profiles", Profiles(),
                                                "--feed", kFeedUrl, "--dir", "Lacking"}}) {
        const ProgramOutput run = testing::ToolInShell(toFull, args);
        // Both commands exit 1 when standard output cannot be written.
        EXPECT_EQ(run.exitStatus, 1) << args[0];
        // check flushes each line, so its failure comes before the last flush, which would know
        // the reason.
        EXPECT_NE(run.err.find("feedcaster-tool " + args[0] + ": standard output: "),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(BrowserCommandsTest, UnreadableFilesExitWithOneAndNameTheFile) {
    // A path in the test's folder that is never written.
    const std::string missing = (data_ / "missing.dat").string();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"check", "--db", missing},
             {"fill", "--db", missing, "--profiles", Profiles(), "--feed", kFeedUrl, "--dir",
              "Gamma"},
             {"fill", "--db", Db(), "--profiles", missing, "--feed", kFeedUrl, "--dir", "Gamma"},
             {"fill", "--db", Db(), "--profiles", Profiles(), "--feed", kFeedUrl, "--dir", "Gamma",
              "--hints", missing},
             {"check", "--db", Db(), "--hints", missing}}) {
        const ProgramOutput run = Tool(args);
        EXPECT_EQ(run.exitStatus, 1) << args[0];
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    }
    // An unreadable file stops the command before any page loads.
    EXPECT_EQ(server_.RequestCount(), 0u);
}

TEST_F(BrowserCommandsTest, WithoutADisplayTheCommandsSaySoAndExitWithOne) {
    // Display variables removed for these runs and restored before the checks below; the ASSERT
    // can only end the test when nothing was removed.
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = getenv(variable)) {
            saved.emplace_back(variable, value);
            unsetenv(variable);
        }
    }
    // Without a display to remove, the test would prove nothing.
    ASSERT_FALSE(saved.empty()) << "run under xvfb-run";
    const ProgramOutput fill = Fill("Gamma");
    const ProgramOutput check = Tool({"check", "--db", Db()});
    // The commands that need no display still work.
    const ProgramOutput list = Tool({"list", Db()});
    for (const auto& [variable, value] : saved) {
        setenv(variable, value.c_str(), 1);
    }

    // Both browser commands fail the same way, with nothing printed on standard output.
    for (const ProgramOutput& run : {fill, check}) {
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("cannot open a display"), std::string::npos) << run.err;
    }
    // list takes the database as a plain argument and needs no display.
    EXPECT_EQ(list.exitStatus, 0) << list.err;
    // Neither failing command reached the server.
    EXPECT_EQ(server_.RequestCount(), 0u);
}

}  // namespace
}  // namespace feedcaster
