/*
 * Tests the directory-database loader. Helper functions build item text, and
 * ParseDirectoryDatabase turns that text plus a stored date into a DirectoryLoad. Each test checks
 * the kept records, the name index, the returned date and whether that date should be saved. The
 * parser rules covered are which items survive, which occurrence of an element wins, how numbers
 * convert, how a NUL byte or a missing closing tag cuts the text short, and how records are marked
 * new. A reference loader built from plain per-tag scans is run against the one-pass parser on
 * hand-picked and randomly drawn items. ReadDirectoryDatabase is exercised on files scrambled with
 * the database seed, a pipe, an empty file and unreadable paths, and the last tests cover
 * FindByName and ClearSubmittedMarks.
 */
#include "store/DirectoryDatabase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "store/NameKey.h"
#include "store/Scrambler.h"
#include "store/TagScan.h"
#include "support/PlainScanLoad.h"
#include "support/TestEnvironment.h"

namespace feedcaster {
namespace {

using namespace std::string_literals;
using testing::LoadByPlainScans;
using testing::TempDir;
using testing::WriteFile;

using Element = std::pair<std::string_view, std::string_view>;

// Builds one item, writing each pair as an indented element in the given order, so repeated or
// out-of-order elements can be expressed; nothing is escaped, so values may carry raw tags or
// control bytes.
std::string Item(const std::vector<Element>& elements) {
    std::string item = "<item>\n";
    for (const auto& [name, value] : elements) {
        item.append("  <").append(name).append(">").append(value);
        item.append("</").append(name).append(">\n");
    }
    return item + "</item>\n";
}

// A minimal valid directory, dated `addDate` (no "adddate" element when it is empty).
std::string Item(std::string_view dirName, std::string_view addDate = "") {
    // Only dirname and submiturl are filled, the two elements an item needs to be kept; every
    // other field is left for the parser to default.
    std::vector<Element> elements = {{"dirname", dirName}, {"submiturl", "http://dir.example/"}};
    if (!addDate.empty()) {
        elements.emplace_back("adddate", addDate);
    }
    return Item(elements);
}

// The wrapper the vendor's files carry around the items.
std::string Directory(const std::vector<std::string>& items) {
    std::string text = "<?xml version=\"1.0\"?>\n<directory>\n";
    for (const auto& item : items) {
        text += item;
    }
    return text + "</directory>\n";
}

// Collects record names in storage order, so a test checks both which items were kept and their
// positions, duplicates included.
std::vector<std::string> Names(const DirectoryDatabase& database) {
    std::vector<std::string> names;
    for (const auto& record : database.records) {
        names.push_back(record.dirName);
    }
    return names;
}

// One element for every field the parser reads, plus the date; FullRecord is the record it should
// produce.
const std::vector<Element> kFullItem = {
    {"dirname", "Feed Hub"}, {"submiturl", "http://hub.example/add"},
    {"description", "Hub"},  {"pr", "6"},
    {"feedtag", "rss"},      {"emailtag", "mail"},
    {"authortag", "who"},    {"titletag", "title"},
    {"urltag", "site"},      {"desctag", "about"},
    {"keywordtag", "kw"},    {"keywordnum", "3"},
    {"adddate", "20240101"},
};

// The aggregate follows DirectoryRecord's member order, so "about" (the desctag value) comes
// before "site" (the urltag value) even though kFullItem lists urltag first. Fields not listed
// keep their defaults, which match a parse with stored date 0.
DirectoryRecord FullRecord() {
    return DirectoryRecord{"Feed Hub", "http://hub.example/add",
                           "Hub",      6,
                           "rss",      "mail",
                           "who",      "title",
                           "about",    "site",
                           "kw",       3};
}

TEST(ParseDirectoryDatabase, ReadsEveryElementIntoItsFieldInAnyOrder) {
    const DirectoryRecord expected = FullRecord();
    // Three orders of the same elements: as written, reversed, and rotated so that emailtag comes
    // first and dirname and submiturl follow the date. Each order must give the same record.
    std::vector<Element> reversed(kFullItem.rbegin(), kFullItem.rend());
    std::vector<Element> rotated(kFullItem.begin() + 5, kFullItem.end());
    rotated.insert(rotated.end(), kFullItem.begin(), kFullItem.begin() + 5);
    for (const auto& elements : {kFullItem, reversed, rotated}) {
        const DirectoryLoad load = ParseDirectoryDatabase(Directory({Item(elements)}), 0);
        ASSERT_EQ(load.database.records.size(), 1u);
        EXPECT_EQ(load.database.records[0], expected);
        // The date comes from the single item's adddate. With stored date 0 the record is not new,
        // which is why expected leaves isNew at its default.
        EXPECT_EQ(load.dirDate, 20240101);
        EXPECT_TRUE(load.saveDirDate);
    }
}

TEST(ParseDirectoryDatabase, MissingOptionalElementsGiveEmptyTextAndZero) {
    // A bare item with no directory wrapper is still parsed, and every absent element leaves its
    // field at DirectoryRecord's default.
    const DirectoryLoad load = ParseDirectoryDatabase(Item("Bare"), 0);
    ASSERT_EQ(load.database.records.size(), 1u);
    DirectoryRecord expected;
    expected.dirName = "Bare";
    expected.submitUrl = "http://dir.example/";
    EXPECT_EQ(load.database.records[0], expected);
}

TEST(ParseDirectoryDatabase, KeepsOnlyItemsWithNameAndSubmitUrl) {
    struct Case {
        const char* what;
        std::vector<Element> elements;
        std::optional<std::string_view> dirName;
    };
    // Blank means white space only, including CR and LF, and a blank name or URL drops the item.
    // Only trailing white space is trimmed, as "  word " shows. The first dirname decides: an
    // empty first name drops the item even when a later one has text.
    const Case cases[] = {
        {"blank name", {{"dirname", " \t "}, {"submiturl", "u"}}, std::nullopt},
        {"empty name", {{"dirname", ""}, {"submiturl", "u"}}, std::nullopt},
        {"no name", {{"submiturl", "u"}}, std::nullopt},
        {"blank url", {{"dirname", "A"}, {"submiturl", "\r\n"}}, std::nullopt},
        {"no url", {{"dirname", "A"}}, std::nullopt},
        {"leading blanks stay", {{"dirname", "  word "}, {"submiturl", "u"}}, "  word"},
        {"first of two names",
         {{"dirname", "First"}, {"submiturl", "u"}, {"dirname", "Second"}},
         "First"},
        {"empty first of two names",
         {{"dirname", ""}, {"submiturl", "u"}, {"dirname", "Second"}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        const DirectoryLoad load = ParseDirectoryDatabase(Item(c.elements), 0);
        if (c.dirName) {
            ASSERT_EQ(load.database.records.size(), 1u) << c.what;
            EXPECT_EQ(load.database.records[0].dirName, *c.dirName) << c.what;
        } else {
            EXPECT_TRUE(load.database.records.empty()) << c.what;
            // A dropped item must also leave no entry in the name index.
            EXPECT_TRUE(load.database.nameIndex.empty()) << c.what;
        }
    }
}

TEST(ParseDirectoryDatabase, ConvertsPageRankAsPlainDecimal) {
    // The conversion takes leading white space, an optional minus sign and digits, then stops at
    // the first other character. So " 5abc" gives 5 and "10 " gives 10, while a value with no
    // leading digits, an empty value or a missing element gives 0.
    const std::pair<std::optional<std::string_view>, int32_t> cases[] = {
        {"7", 7}, {"", 0}, {"x", 0}, {std::nullopt, 0}, {" 5abc", 5}, {"-2", -2}, {"10 ", 10},
    };
    for (const auto& [pr, expected] : cases) {
        std::vector<Element> elements = {{"dirname", "A"}, {"submiturl", "u"}};
        if (pr) {
            elements.emplace_back("pr", *pr);
        }
        const DirectoryLoad load = ParseDirectoryDatabase(Item(elements), 0);
        ASSERT_EQ(load.database.records.size(), 1u);
        EXPECT_EQ(load.database.records[0].pageRank, expected) << pr.value_or("(missing)");
    }
}

TEST(ParseDirectoryDatabase, DuplicateNamesAreBothKeptAndTheLaterIsIndexed) {
    // Both "Twin" records stay in place. The index keeps one entry per name, and the later record
    // (position 2) overwrites the earlier, so FindByName reports that position.
    const DirectoryLoad load =
        ParseDirectoryDatabase(Directory({Item("Twin", "3"), Item("Other"), Item("Twin", "1")}), 0);
    ASSERT_EQ(Names(load.database), (std::vector<std::string>{"Twin", "Other", "Twin"}));
    EXPECT_EQ(load.database.nameIndex.size(), 2u);
    EXPECT_EQ(load.database.FindByName("Twin"), 2u);
    EXPECT_EQ(load.database.FindByName("Other"), 1u);
    EXPECT_EQ(load.database.nameIndex.at(NameKey("Twin")), 2);
}

TEST(ParseDirectoryDatabase, MarksNewAgainstTheStoredDateAndTakesTheFirstValidDate) {
    struct Case {
        const char* what;
        int32_t storedDate;
        std::vector<std::string_view> addDates;  // "" for an item without "adddate"
        std::vector<bool> isNew;
        int32_t dirDate;
    };
    // A record is new only when the stored date is positive and its own date is strictly greater:
    // stored 100 with dates 300, 200, 99 gives true, true, false. dirDate is the first kept
    // record's date, not the largest: 200, 500, 50 gives 200. When that first record has no
    // numeric date, dirDate becomes 0. With no items the stored date comes back unchanged, and
    // saveDirDate is set in every case.
    const Case cases[] = {
        {"newest first", 100, {"300", "200", "99"}, {true, true, false}, 300},
        {"no stored date", 0, {"300", "200"}, {false, false}, 300},
        {"negative stored date", -5, {"10"}, {false}, 10},
        {"same date is not new", 300, {"300", "299"}, {false, false}, 300},
        {"later non-first item", 100, {"200", "500", "50"}, {true, true, false}, 200},
        {"first item undated", 100, {"", "500"}, {false, true}, 0},
        {"first date not numeric", 100, {"soon", "500"}, {false, true}, 0},
        {"no items", 100, {}, {}, 100},
    };
    for (const auto& c : cases) {
        std::vector<std::string> items;
        // Each item gets a distinct name D0, D1 and so on, so none collides in the name index.
        for (size_t i = 0; i < c.addDates.size(); ++i) {
            items.push_back(Item("D" + std::to_string(i), c.addDates[i]));
        }
        const DirectoryLoad load = ParseDirectoryDatabase(Directory(items), c.storedDate);
        std::vector<bool> isNew;
        for (const auto& record : load.database.records) {
            isNew.push_back(record.isNew);
        }
        EXPECT_EQ(isNew, c.isNew) << c.what;
        EXPECT_EQ(load.dirDate, c.dirDate) << c.what;
        EXPECT_TRUE(load.saveDirDate) << c.what;
    }
}

TEST(ParseDirectoryDatabase, SkippedItemIsNeitherAPositionNorTheFirstRecord) {
    // This item has a date but no submiturl, so it is dropped. Its date 900 must neither become
    // dirDate nor take position 0.
    const std::string skipped = Item({{"dirname", "No URL"}, {"adddate", "900"}});
    const DirectoryLoad load =
        ParseDirectoryDatabase(Directory({skipped, Item("A", "200"), Item("B", "150")}), 100);
    ASSERT_EQ(Names(load.database), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(load.dirDate, 200);
    EXPECT_EQ(load.database.FindByName("A"), 0u);
    EXPECT_EQ(load.database.FindByName("B"), 1u);
    EXPECT_FALSE(load.database.FindByName("No URL"));
}

TEST(ParseDirectoryDatabase, TakesEachValueFromTheFirstOpeningTagToItsClosingTag) {
    struct Case {
        const char* what;
        std::string_view item;
        std::string_view description;
        std::string_view feedTag;
        int32_t pageRank;
    };
    // The first case shows that a closing tag must match exactly: "</pr >" is not "</pr>", so pr
    // stays 0, and an unclosed description is missing rather than running on. The second shows
    // that the first opening tag anywhere in the item wins, even inside another element's value,
    // and that the description keeps nested tags as raw text.
    const Case cases[] = {
        {"missing closing tags make elements missing",
         "<item><dirname>A</dirname><submiturl>u</submiturl><description>never closed"
         "<feedtag>f</feedtag><pr>4</pr ></item>",
         "", "f", 0},
        {"an opening tag inside another value is found first",
         "<item><description>use <feedtag>inner</feedtag> here</description>"
         "<dirname>A</dirname><submiturl>u</submiturl><feedtag>outer</feedtag></item>",
         "use <feedtag>inner</feedtag> here", "inner", 0},
    };
    for (const auto& c : cases) {
        const DirectoryLoad load = ParseDirectoryDatabase(c.item, 0);
        ASSERT_EQ(load.database.records.size(), 1u) << c.what;
        EXPECT_EQ(load.database.records[0].description, c.description) << c.what;
        EXPECT_EQ(load.database.records[0].feedTag, c.feedTag) << c.what;
        EXPECT_EQ(load.database.records[0].pageRank, c.pageRank) << c.what;
    }
}

TEST(ParseDirectoryDatabase, ItemWithoutClosingTagEndsTheLoad) {
    // The third item ends with "</itemx>" and no "</item>" follows, so it never closes. Loading
    // stops there: A and B are kept, while C and the stray D elements after it are lost.
    const std::string text = Item("A") + Item("B") +
                             "<item><dirname>C</dirname><submiturl>u</submiturl></itemx>" +
                             "<dirname>D</dirname><submiturl>u</submiturl>";
    EXPECT_EQ(Names(ParseDirectoryDatabase(text, 0).database),
              (std::vector<std::string>{"A", "B"}));
}

TEST(ParseDirectoryDatabase, ZeroByteHidesTheRest) {
    // The text is cut at its first NUL byte. A NUL between items keeps only the items before it. A
    // NUL inside a value leaves that item without its closing tags, so it and everything after are
    // lost. A leading NUL leaves nothing.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {Item("A") + "\0"s + Item("B"), {"A"}},
        {"<item><dirname>A</dirname><submiturl>u\0</submiturl></item>"s + Item("B"), {}},
        {"\0"s + Item("A"), {}},
    };
    for (const auto& [text, names] : cases) {
        EXPECT_EQ(Names(ParseDirectoryDatabase(text, 0).database), names);
    }
}

TEST(ParseDirectoryDatabase, TextOutsideItemsIsIgnored) {
    // Elements before the first item are not read, not even a date, so dirDate comes from A. An
    // "<item>" at the end of the text with no closing tag adds nothing.
    const std::string text =
        "<dirname>Stray</dirname><submiturl>u</submiturl><adddate>9</adddate>" + Item("A", "5") +
        "<item>" + "junk <pr>3</pr>";
    const DirectoryLoad load = ParseDirectoryDatabase(text, 0);
    EXPECT_EQ(Names(load.database), std::vector<std::string>{"A"});
    EXPECT_EQ(load.dirDate, 5);
}

// The one-pass loader and the plain scans agree on an item with this content.
void ExpectLoaderAgreesWithExtractTagValue(std::string_view itemContent) {
    // A positive stored date makes isNew depend on each record's date, so the comparison covers
    // that flag too.
    constexpr int32_t kStoredDate = 1;
    const std::string text = "<item>" + std::string(itemContent) + "</item>";
    const DirectoryLoad expected = LoadByPlainScans(text, kStoredDate);
    const DirectoryLoad load = ParseDirectoryDatabase(text, kStoredDate);
    // Records are compared whole, so any difference in a field, the order or the count fails;
    // dirDate is compared separately.
    EXPECT_EQ(load.database.records, expected.database.records) << itemContent;
    EXPECT_EQ(load.dirDate, expected.dirDate) << itemContent;
}

TEST(ParseDirectoryDatabase, AgreesWithExtractTagValueOnTrickyItems) {
    const std::string_view valid = "<dirname>A</dirname><submiturl>u</submiturl>";
    const std::string longValue(5000, 'v');
    // Each entry targets a near-miss: nested or repeated tags, doubled brackets, names that extend
    // a tag name (descriptionlong, keywordtagx, adddate_), white space inside a tag, closing tags
    // before opening ones, a 5000-byte value or tag name, unclosed tags at the end, numbers with
    // signs or trailing letters, a nested "<item>" and an empty item.
    const std::vector<std::string> items = {
        std::string(valid),
        "<dirname>A<submiturl>u</submiturl></dirname>",
        "<description><dirname>in</dirname></description><dirname>out</dirname>"
        "<submiturl>u</submiturl>",
        "<dirname>A</dirname><dirname>B</dirname><submiturl>u</submiturl>",
        "<dirname>A<dirname>B</dirname><submiturl>u</submiturl>",
        "<<pr>3</pr><<dirname>A</dirname><submiturl>u</submiturl>",
        "<<<dirname>>A></dirname><submiturl><<u>></submiturl>",
        "<dirname<dirname>A</dirname><submiturl<submiturl>u</submiturl>",
        "<descriptionlong>x</descriptionlong><description>d</description>" + std::string(valid),
        "<keywordtagx>no</keywordtagx><keywordtag>k</keywordtag><keywordnumber>9</keywordnumber>" +
            std::string(valid),
        "<adddate_>5</adddate_><adddate>77</adddate>" + std::string(valid),
        "<dirname>A</dirname ><submiturl>u</submiturl>",
        "<dirname>A</dirname<submiturl>u</submiturl>",
        "< dirname>X</dirname><dirname >Y</dirname>" + std::string(valid),
        std::string(valid) + "<pr>1</pr><pr>2</pr><adddate>9</adddate><adddate>99</adddate>",
        std::string(valid) + "<pr>5",
        std::string(valid) + "<feedtag>a</emailtag><emailtag>b</feedtag>",
        "</dirname><dirname>A</dirname></submiturl><submiturl>u</submiturl>",
        std::string(valid) + "<desc<desctag>x</desctag><desctag>y</desctag>",
        std::string(valid) + "<pr>\t-4x</pr><keywordnum>+2</keywordnum>",
        "<dirname></dirname><dirname>A</dirname><submiturl>u</submiturl>",
        "<submiturl>u <dirname>in url</dirname></submiturl>",
        std::string(valid) + "<description>" + longValue + "</description><urltag>t</urltag>",
        std::string(valid) + "<" + longValue + "><urltag>t</urltag><",
        std::string(valid) + "<titletag>",
        std::string(valid) + "<authortag></authortag><emailtag>  e  </emailtag><",
        "<item><dirname>A</dirname><submiturl>u</submiturl>",
        "",
    };
    for (const auto& item : items) {
        ExpectLoaderAgreesWithExtractTagValue(item);
    }
}

TEST(ParseDirectoryDatabase, AgreesWithExtractTagValueOnRandomItems) {
    // Fragments from which items full of near-misses are drawn: every element's tags, broken and
    // lengthened tags, stray angle brackets, white space and numbers. "</item>" is left out, since
    // it would end the item.
    const std::vector<std::string_view> fragments = {
        "<dirname>",
        "</dirname>",
        "<submiturl>",
        "</submiturl>",
        "<description>",
        "</description>",
        "<pr>",
        "</pr>",
        "<feedtag>",
        "</feedtag>",
        "<emailtag>",
        "</emailtag>",
        "<authortag>",
        "</authortag>",
        "<titletag>",
        "</titletag>",
        "<urltag>",
        "</urltag>",
        "<desctag>",
        "</desctag>",
        "<keywordtag>",
        "</keywordtag>",
        "<keywordnum>",
        "</keywordnum>",
        "<adddate>",
        "</adddate>",
        "<",
        ">",
        "</",
        "<<",
        "<pr",
        "dirname>",
        "<descriptionx>",
        "<keywordtags>",
        "<item>",
        "a",
        "b c",
        " ",
        "\t\r\n",
        "7",
        "-3",
        "12x",
    };
    // A fixed seed makes every run draw the same 4000 items, so a failure can be reproduced.
    std::mt19937 random(20240607);
    std::uniform_int_distribution<size_t> pick(0, fragments.size() - 1);
    // Up to 14 fragments go before, and up to 14 after, the optional valid pair.
    std::uniform_int_distribution<int> length(0, 14);
    size_t loaded = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string item;
        for (int i = length(random); i > 0; --i) {
            item += fragments[pick(random)];
        }
        // About half the items get a well-formed name and URL, which the surrounding fragments may
        // still break, so both loaded records and dropped items are drawn.
        if (random() % 2 == 0) {
            item += "<dirname>A</dirname><submiturl>u</submiturl>";
        }
        for (int i = length(random); i > 0; --i) {
            item += fragments[pick(random)];
        }
        ExpectLoaderAgreesWithExtractTagValue(item);
        // Counts the records the reference loader keeps, for the check after the loop.
        loaded += LoadByPlainScans("<item>" + item + "</item>", 1).database.records.size();
        // Stops at the first disagreement so that one fault does not report thousands of failures.
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    // The draw must exercise loaded records, not only skipped ones.
    EXPECT_GT(loaded, 500u);
}

TEST(ReadDirectoryDatabase, UnscramblesAndParsesTheFile) {
    TempDir dir;
    const std::string plain = Directory({Item(kFullItem), Item("Second", "19990101")});
    WriteFile(dir / "dfs.dat", ScrambleBuffer(plain, kDatabaseSeed));
    // Stored date 20000000 lies between the two items' dates, so only the first record is new.
    const auto load = ReadDirectoryDatabase(dir / "dfs.dat", 20000000);
    ASSERT_TRUE(load.ok()) << load.error().Message();
    DirectoryRecord first = FullRecord();
    first.isNew = true;
    ASSERT_EQ(load->database.records.size(), 2u);
    EXPECT_EQ(load->database.records[0], first);
    EXPECT_EQ(load->database.records[1].dirName, "Second");
    EXPECT_FALSE(load->database.records[1].isNew);
    EXPECT_EQ(load->dirDate, 20240101);
    EXPECT_TRUE(load->saveDirDate);
}

TEST(ReadDirectoryDatabase, ReadsFilesOfEverySizeWhole) {
    // A file of many read pieces, once with its size known beforehand and once from a pipe, which
    // reports none, so the text grows as it comes.
    std::vector<std::string> items;
    std::vector<std::string> names;
    // Dates fall from 30000 to 27001. With stored date 29000, exactly the first 1000 records
    // (dates above 29000) are new: index 999 has date 29001, and index 1000 has 29000, which is
    // not greater.
    for (int i = 0; i < 3000; ++i) {
        names.push_back("Directory " + std::to_string(i));
        items.push_back(Item(names.back(), std::to_string(30000 - i)));
    }
    const std::string scrambled = ScrambleBuffer(Directory(items), kDatabaseSeed);
    // Guards that the file is large enough to need many reads.
    ASSERT_GT(scrambled.size(), 200000u);
    TempDir dir;
    WriteFile(dir / "dfs.dat", scrambled);
    // A FIFO reports no size, and opening it for reading blocks until a writer opens it too. So
    // the writer runs on its own thread while the loader reads.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::thread writer([&] { WriteFile(dir / "pipe", scrambled); });
    for (const auto& file : {dir / "dfs.dat", dir / "pipe"}) {
        const auto load = ReadDirectoryDatabase(file, 29000);
        if (!load.ok()) {
            // An ASSERT here would leave the function while writer is still joinable, and
            // destroying a joinable std::thread terminates the program; recording the failure and
            // continuing keeps the join below reachable.
            ADD_FAILURE() << load.error().Message();
            continue;
        }
        EXPECT_EQ(Names(load->database), names) << file;
        EXPECT_EQ(load->dirDate, 30000) << file;
        EXPECT_TRUE(load->database.records[999].isNew) << file;
        EXPECT_FALSE(load->database.records[1000].isNew) << file;
    }
    writer.join();
}

TEST(ReadDirectoryDatabase, ZeroByteInTheFileHidesTheRest) {
    TempDir dir;
    // The NUL is placed in the plain text before scrambling, so the cut happens on the unscrambled
    // bytes, as in the parser.
    const std::string plain = Item("A") + "\0"s + Item("B");
    WriteFile(dir / "dfs.dat", ScrambleBuffer(plain, kDatabaseSeed));
    const auto load = ReadDirectoryDatabase(dir / "dfs.dat", 0);
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(Names(load->database), std::vector<std::string>{"A"});
}

TEST(ReadDirectoryDatabase, FileWithoutRecordsKeepsTheStoredDate) {
    // An empty file asks for no save. An unscrambled file is damaged as far as the loader can
    // tell: no items survive, and the stored date is written back unchanged.
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {Directory({Item("A", "500")}), true},
    };
    for (const auto& [content, saveDirDate] : cases) {
        TempDir dir;
        // Each case gets a fresh folder. With stored date 42, neither content yields a record, so
        // dirDate stays 42.
        WriteFile(dir / "dfs.dat", content);
        const auto load = ReadDirectoryDatabase(dir / "dfs.dat", 42);
        ASSERT_TRUE(load.ok());
        EXPECT_TRUE(load->database.records.empty());
        EXPECT_EQ(load->dirDate, 42);
        EXPECT_EQ(load->saveDirDate, saveDirDate) << content.size() << " bytes";
    }
}

TEST(ReadDirectoryDatabase, UnreadableFileGivesItsError) {
    TempDir dir;
    // The error carries the system error number for each path, the path it was given and a
    // non-empty reason.
    const std::pair<std::filesystem::path, int> cases[] = {
        {dir / "dfs.dat", ENOENT},
        {dir.path(), EISDIR},
    };
    for (const auto& [file, errorNumber] : cases) {
        const auto load = ReadDirectoryDatabase(file, 0);
        ASSERT_FALSE(load.ok()) << file;
        EXPECT_EQ(load.error().errorNumber, errorNumber) << file;
        EXPECT_EQ(load.error().file, file);
        EXPECT_FALSE(load.error().reason.empty());
    }
}

// Append both stores and indexes records, so positions follow append order. Names match exactly: a
// different case, a trailing space and the empty name all miss.
TEST(DirectoryDatabase, FindByNameUsesTheExactName) {
    DirectoryDatabase database;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
        DirectoryRecord record;
        record.dirName = name;
        database.Append(record);
    }
    EXPECT_EQ(database.FindByName("Alpha"), 0u);
    EXPECT_EQ(database.FindByName("Gamma"), 2u);
    EXPECT_FALSE(database.FindByName("alpha"));
    EXPECT_FALSE(database.FindByName("Beta "));
    EXPECT_FALSE(database.FindByName(""));
}

TEST(DirectoryDatabase, ClearSubmittedMarksClearsOnlyThatFlag) {
    // Stored date 5 makes A (date 9) new and B (date 1) not, so the last check can see that isNew
    // survives the clear.
    DirectoryLoad load = ParseDirectoryDatabase(Directory({Item("A", "9"), Item("B", "1")}), 5);
    auto& records = load.database.records;
    ASSERT_EQ(records.size(), 2u);
    records[0].isSubmitted = true;
    records[1].isSubmitted = true;
    // A full copy taken before the clear, so every field except isSubmitted can be compared
    // afterwards.
    const auto before = records;
    load.database.ClearSubmittedMarks();
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_FALSE(records[i].isSubmitted);
        auto expected = before[i];
        expected.isSubmitted = false;
        EXPECT_EQ(records[i], expected);
    }
    EXPECT_TRUE(records[0].isNew);
}

}  // namespace
}  // namespace feedcaster
