// The demo directory list as the build packs it: every directory's form page exists and has the
// fields its hints name, and the date documented in the list marks some directories new.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/DirectoryDatabase.h"
#include "store/TagScan.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using testing::ReadFile;

// The packed database and the plain list it was packed from.
const std::filesystem::path kDemoDatabase = DEMO_DATABASE;
const std::filesystem::path kDemoList = DEMO_LIST;

std::string Lower(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The fields of a form page that the form filler writes into: text inputs and text areas, by
// their name attributes.
struct FormFields {
    std::set<std::string> textInputs;
    std::set<std::string> textAreas;
};

// Reads the attributes of a start tag from `pos` (just after the tag's name) up to its '>', and
// leaves `pos` after the '>'. Of two attributes with the same name the first counts, as in a
// browser.
std::map<std::string, std::string> ReadAttributes(std::string_view html, size_t& pos) {
    std::map<std::string, std::string> attributes;
    const auto skipSpace = [&] {
        while (pos < html.size() && IsSpace(html[pos])) {
            ++pos;
        }
    };
    while (true) {
        skipSpace();
        if (pos >= html.size()) {
            return attributes;
        }
        if (html[pos] == '>') {
            ++pos;
            return attributes;
        }
        if (html[pos] == '/') {
            ++pos;
            continue;
        }
        const size_t nameStart = pos;
        while (pos < html.size() && !IsSpace(html[pos]) && html[pos] != '=' && html[pos] != '>' &&
               html[pos] != '/') {
            ++pos;
        }
        const std::string name = Lower(html.substr(nameStart, pos - nameStart));
        skipSpace();
        std::string value;
        if (pos < html.size() && html[pos] == '=') {
            ++pos;
            skipSpace();
            if (pos < html.size() && (html[pos] == '"' || html[pos] == '\'')) {
                const size_t close = html.find(html[pos], pos + 1);
                const size_t end = close == std::string_view::npos ? html.size() : close;
                value = html.substr(pos + 1, end - pos - 1);
                pos = std::min(end + 1, html.size());
            } else {
                const size_t valueStart = pos;
                while (pos < html.size() && !IsSpace(html[pos]) && html[pos] != '>') {
                    ++pos;
                }
                value = html.substr(valueStart, pos - valueStart);
            }
        }
        attributes.emplace(name, value);
    }
}

FormFields ScanForm(std::string_view html) {
    FormFields fields;
    size_t pos = 0;
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        if (html.substr(pos, 4) == "<!--") {
            pos = html.find("-->", pos);
            if (pos == std::string_view::npos) {
                break;
            }
            continue;
        }
        ++pos;
        const size_t nameStart = pos;
        while (pos < html.size() && std::isalnum(static_cast<unsigned char>(html[pos]))) {
            ++pos;
        }
        const std::string element = Lower(html.substr(nameStart, pos - nameStart));
        if (element != "input" && element != "textarea") {
            continue;
        }
        const auto attributes = ReadAttributes(html, pos);
        const auto name = attributes.find("name");
        if (name == attributes.end()) {
            continue;
        }
        if (element == "textarea") {
            fields.textAreas.insert(name->second);
            continue;
        }
        const auto type = attributes.find("type");
        if (type == attributes.end() || Lower(type->second) == "text") {
            fields.textInputs.insert(name->second);
        }
    }
    return fields;
}

// The local file a file:// URL names, percent-escapes decoded; nothing for any other URL.
std::optional<std::filesystem::path> LocalFileOfUrl(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (!url.starts_with(kScheme) || !url.substr(kScheme.size()).starts_with('/')) {
        return std::nullopt;
    }
    url.remove_prefix(kScheme.size());
    std::string path;
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned int byte = 0;
        if (url[i] == '%' && i + 2 < url.size() &&
            std::from_chars(url.data() + i + 1, url.data() + i + 3, byte, 16).ptr ==
                url.data() + i + 3) {
            path.push_back(static_cast<char>(byte));
            i += 2;
        } else {
            path.push_back(url[i]);
        }
    }
    return std::filesystem::path(path);
}

// Which hints the form filler writes where: every hint into a text input, and only the feed URL,
// website URL and description hints into a text area as well.
struct HintRule {
    const char* element;
    std::string DirectoryRecord::*hint;
    bool textAreaTakesIt;
};

constexpr HintRule kHintRules[] = {
    {"feedtag", &DirectoryRecord::feedTag, true},
    {"emailtag", &DirectoryRecord::emailTag, false},
    {"authortag", &DirectoryRecord::authorTag, false},
    {"titletag", &DirectoryRecord::titleTag, false},
    {"urltag", &DirectoryRecord::urlTag, true},
    {"desctag", &DirectoryRecord::descTag, true},
};

// The names of the tags inputs: the keyword hint itself, or with more than one keyword input the
// hint followed by 1, 2, ... up to keywordNum.
std::vector<std::string> KeywordFieldNames(const DirectoryRecord& record) {
    if (record.keywordTag.empty()) {
        return {};
    }
    if (record.keywordNum <= 1) {
        return {record.keywordTag};
    }
    std::vector<std::string> names;
    for (int32_t k = 1; k <= record.keywordNum; ++k) {
        names.push_back(record.keywordTag + std::to_string(k));
    }
    return names;
}

class DemoData : public ::testing::Test {
protected:
    static DirectoryLoad Load(int32_t storedDate) {
        auto load = ReadDirectoryDatabase(kDemoDatabase, storedDate);
        EXPECT_TRUE(load.ok()) << (load.ok() ? "" : load.error().Message());
        return load.ok() ? std::move(load).value() : DirectoryLoad{};
    }

    void SetUp() override {
        database_ = Load(0).database;
        ASSERT_FALSE(database_.records.empty()) << kDemoDatabase;
    }

    DirectoryDatabase database_;
};

TEST_F(DemoData, ListsEightToTwelveDistinctDirectories) {
    const auto& records = database_.records;
    EXPECT_GE(records.size(), 8u);
    EXPECT_LE(records.size(), 12u);
    std::set<std::string> submitUrls;
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i].dirName);
        EXPECT_EQ(database_.FindByName(records[i].dirName), i);
        EXPECT_TRUE(submitUrls.insert(records[i].submitUrl).second);
        EXPECT_GE(records[i].pageRank, 0);
        EXPECT_LE(records[i].pageRank, 10);
    }
}

TEST_F(DemoData, EveryItemOfTheListIsLoadedAndTheNewestComesFirst) {
    const std::string list = ReadFile(kDemoList);
    std::vector<int32_t> addDates;
    size_t position = 0;
    while (const auto item = NextTaggedElement(list, "item", position)) {
        const auto addDate = ExtractTagValue(*item, "adddate");
        addDates.push_back(addDate ? ParseDecimal(*addDate) : 0);
    }
    EXPECT_EQ(addDates.size(), database_.records.size());
    for (size_t i = 1; i < addDates.size(); ++i) {
        EXPECT_GT(addDates[i - 1], addDates[i]) << "item " << i;
    }
}

// The build tree keeps the demo list where "Use the demo list" looks for it: demo/dfs.dat beside
// the program.
TEST_F(DemoData, TheBuildPlacesTheDemoListBesideTheProgram) {
    EXPECT_EQ(ReadFile(testing::BuiltProgramDirectory() / "demo" / "dfs.dat"),
              ReadFile(kDemoDatabase));
}

TEST_F(DemoData, EverySubmitUrlIsTheFileUrlOfAFormPage) {
    for (const auto& record : database_.records) {
        SCOPED_TRACE(record.dirName);
        const auto file = LocalFileOfUrl(record.submitUrl);
        ASSERT_TRUE(file.has_value()) << record.submitUrl;
        EXPECT_TRUE(std::filesystem::is_regular_file(*file)) << *file;
        EXPECT_EQ(file->extension(), ".html");
    }
}

TEST_F(DemoData, EveryHintNamesAFieldOfTheFormThatTheFillerWrites) {
    for (const auto& record : database_.records) {
        SCOPED_TRACE(record.dirName);
        const auto file = LocalFileOfUrl(record.submitUrl);
        ASSERT_TRUE(file.has_value()) << record.submitUrl;
        const FormFields form = ScanForm(ReadFile(*file));
        for (const auto& rule : kHintRules) {
            const std::string& hint = record.*rule.hint;
            if (hint.empty()) {
                continue;
            }
            const bool inInput = form.textInputs.contains(hint);
            const bool inTextArea = rule.textAreaTakesIt && form.textAreas.contains(hint);
            EXPECT_TRUE(inInput || inTextArea) << rule.element << " \"" << hint << "\"";
        }
        for (const auto& name : KeywordFieldNames(record)) {
            EXPECT_TRUE(form.textInputs.contains(name)) << "keyword field \"" << name << "\"";
        }
    }
}

TEST_F(DemoData, SomeDirectoryHasNumberedKeywordFields) {
    EXPECT_TRUE(std::any_of(database_.records.begin(), database_.records.end(),
                            [](const DirectoryRecord& record) {
                                return !record.keywordTag.empty() && record.keywordNum > 1;
                            }));
}

TEST_F(DemoData, TheDocumentedStoredDateMarksTheNewestFewNew) {
    // The list's opening comment tells which DirDate to store in Setting.ini to see the marking.
    const std::string list = ReadFile(kDemoList);
    const size_t key = list.find("DirDate=");
    ASSERT_NE(key, std::string::npos) << "no DirDate= in the comment of " << kDemoList;
    const int32_t documentedDate = ParseDecimal(std::string_view(list).substr(key + 8));
    ASSERT_GT(documentedDate, 0);

    const DirectoryLoad load = Load(documentedDate);
    const auto& records = load.database.records;
    const auto newCount = std::count_if(records.begin(), records.end(),
                                        [](const DirectoryRecord& record) { return record.isNew; });
    EXPECT_GT(newCount, 0);
    EXPECT_LT(newCount, static_cast<std::ptrdiff_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].isNew, static_cast<std::ptrdiff_t>(i) < newCount)
            << records[i].dirName;
    }

    // After that start the newest date is stored, and the next start shows nothing new.
    EXPECT_GT(load.dirDate, documentedDate);
    const auto next = Load(load.dirDate).database.records;
    EXPECT_TRUE(std::none_of(next.begin(), next.end(),
                             [](const DirectoryRecord& record) { return record.isNew; }));
}

}  // namespace
}  // namespace feedcaster
