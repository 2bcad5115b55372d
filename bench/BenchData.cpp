/*
 * Builds seeded test data for the benchmarks: a directory database as tagged text with CRLF line
 * ends, and a store of feed profiles, each drawn from its own Generator so that, on the same
 * standard library, the same count and seed give the same output. Every random value goes through
 * Generator::Below, so the order of draws in the callers fixes the data; moving or adding a draw
 * changes everything after it. It also provides temporary folders that are deleted with their
 * contents when destroyed, and a runner that registers named benchmarks once per argument.
 */
#include "BenchData.h"

#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string_view>
#include <system_error>

namespace feedcaster::bench {

namespace {

// Sixty-four lower-case words, each picked with equal chance; Sentence and DirectoryName
// capitalise a word's first letter themselves.
constexpr std::array<std::string_view, 64> kWords = {
    "feed",      "blog",     "news",       "podcast",     "directory", "search",  "free",
    "submit",    "rss",      "atom",       "syndication", "daily",     "updates", "technology",
    "business",  "health",   "travel",     "music",       "sports",    "science", "finance",
    "the",       "and",      "for",        "with",        "your",      "best",    "of",
    "a",         "to",       "in",         "world",       "web",       "online",  "community",
    "latest",    "articles", "reviews",    "listing",     "quality",   "hand",    "picked",
    "sites",     "weblogs",  "aggregator", "reader",      "index",     "top",     "ranked",
    "popular",   "network",  "media",      "digital",     "local",     "global",  "guide",
    "resources", "links",    "category",   "topics",      "channel",   "station", "hub",
    "central"};

// Some hints occur in more than one list ("url" for feed and site, "name" for author and title),
// so one generated record can give two of its fields the same name.
constexpr std::array<std::string_view, 12> kFeedHints = {
    "url",     "feed", "feedurl",   "feed_url",        "rss",       "rssurl", "rss_url",
    "FeedURL", "link", "site_feed", "data[Feed][url]", "txtFeedUrl"};
constexpr std::array<std::string_view, 6> kEmailHints = {"email",      "e-mail", "mail",
                                                         "your_email", "Email",  "txtEmail"};
constexpr std::array<std::string_view, 6> kAuthorHints = {"author", "name",         "your_name",
                                                          "owner",  "contact_name", "txtAuthor"};
constexpr std::array<std::string_view, 6> kTitleHints = {"title",     "name",       "site_title",
                                                         "blog_name", "feed_title", "txtTitle"};
constexpr std::array<std::string_view, 6> kUrlHints = {"url",      "site",    "siteurl",
                                                       "homepage", "website", "txtSiteUrl"};
constexpr std::array<std::string_view, 6> kDescHints = {
    "description", "desc", "about", "summary", "blog_description", "txtDescription"};
constexpr std::array<std::string_view, 6> kKeywordHints = {"keywords", "tags",     "tag",
                                                           "keyword",  "category", "txtKeywords"};
// Names reserved for examples, so that no generated address is anyone's site.
constexpr std::array<std::string_view, 5> kTopLevel = {"example", "example.com", "example.net",
                                                       "example.org", "test"};

// One Mersenne Twister shared by all draws; each method consumes values from it, so calling them
// in another order yields other data for the same seed.
class Generator {
public:
    explicit Generator(uint32_t seed) : random_(seed) {}

    // Uniform in [0, bound); every caller passes a bound of at least 1.
    size_t Below(size_t bound) {
        return std::uniform_int_distribution<size_t>(0, bound - 1)(random_);
    }
    // True with a chance of `percent` in 100: Chance(30) is true when the draw is 0 to 29.
    bool Chance(unsigned percent) { return Below(100) < percent; }

    template <size_t N>
    std::string_view Pick(const std::array<std::string_view, N>& choices) {
        return choices[Below(N)];
    }

    std::string_view Word() { return Pick(kWords); }

    // Words separated by blanks, between `minimum` and `maximum` characters long.
    std::string Sentence(size_t minimum, size_t maximum) {
        // For Sentence(40, 200), Below(161) gives 0 to 160, so the length is 40 to 200 inclusive.
        const size_t length = minimum + Below(maximum - minimum + 1);
        std::string text;
        // Appends whole words until the text reaches the length, then cuts it there, possibly in
        // the middle of a word.
        while (text.size() < length) {
            if (!text.empty()) {
                text.push_back(' ');
            }
            text.append(Word());
        }
        text.resize(length);
        // A cut right after a separating blank would end the text in a blank, so that blank
        // becomes a period. Reading back() and text[0] needs a minimum of at least 1; the callers
        // pass 10 or more.
        if (text.back() == ' ') {
            text.back() = '.';
        }
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    }

    std::string Host() {
        std::string host = "www.";
        host.append(Word()).append(Word());
        if (Chance(30)) {
            host.append(std::to_string(Below(1000)));
        }
        host.append(".").append(Pick(kTopLevel));
        return host;
    }

    std::string DirectoryName(size_t serial) {
        std::string name;
        // One to three capitalised words, then the serial, e.g. "Music Hub 17".
        const size_t words = 1 + Below(3);
        for (size_t i = 0; i < words; ++i) {
            std::string word(Word());
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
            name.append(i == 0 ? "" : " ").append(word);
        }
        // Keeps the names apart, as the directories' own names are.
        return name.append(" ").append(std::to_string(serial));
    }

    template <size_t N>
    std::string_view Hint(const std::array<std::string_view, N>& choices) {
        // One time in five the hint is empty, which leaves that element empty in the database
        // text.
        return Chance(20) ? std::string_view() : Pick(choices);
    }

private:
    std::mt19937 random_;
};

// Writes <name>value</name> and CRLF; the value goes in unchanged.
void AppendElement(std::string& out, std::string_view name, std::string_view value) {
    out.append("<").append(name).append(">").append(value);
    out.append("</").append(name).append(">\r\n");
}

}  // namespace

// mkdtemp replaces the XXXXXX in place, so `pattern` becomes the created folder's path; without a
// folder the benchmarks cannot run, hence the abort.
ScratchFolder::ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "feedcaster-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error_code form of remove_all reports failure here instead of throwing from a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

const std::filesystem::path& SharedScratchFolder() {
    // Created on the first call and deleted with its contents at program exit.
    static const ScratchFolder folder;
    return folder.path();
}

int32_t GeneratedAddDate(size_t index) {
    using namespace std::chrono;
    // Twenty directories a day, going back from the newest.
    const sys_days newest = year_month_day{year{2009}, month{6}, day{30}};
    // Twenty indices share a day: indices 0 to 19 get the newest day, 20 to 39 the day before, and
    // so on.
    const year_month_day date{newest - days{static_cast<int>(index / 20)}};
    // Packed as year*10000 + month*100 + day, so that the decimal digits read YYYYMMDD.
    return static_cast<int32_t>(int{date.year()} * 10000 + unsigned{date.month()} * 100 +
                                unsigned{date.day()});
}

std::string DirectoryDatabaseText(size_t count, uint32_t seed) {
    Generator generate(seed);
    std::string text;
    // Only a capacity guess of about 520 characters per item; longer items just make the string
    // grow.
    text.reserve(count * 520 + 32);
    text.append("<directory>\r\n");
    for (size_t i = 0; i < count; ++i) {
        const std::string host = generate.Host();
        std::string submitUrl = "http://" + host + "/";
        // Submit URLs vary: an optional word folder (70%), one of two script names, and an
        // optional category query (40%).
        if (generate.Chance(70)) {
            submitUrl.append(generate.Word()).append("/");
        }
        submitUrl.append(generate.Chance(50) ? "submit.php" : "add_feed.aspx");
        if (generate.Chance(40)) {
            submitUrl.append("?cat=").append(std::to_string(generate.Below(40)));
        }
        // Seven records in ten ask for 0 or 1 keyword fields, the rest for 2 to 5.
        const size_t keywordNum = generate.Chance(70) ? generate.Below(2) : 2 + generate.Below(4);

        text.append("<item>\r\n");
        AppendElement(text, "dirname", generate.DirectoryName(i));
        AppendElement(text, "submiturl", submitUrl);
        AppendElement(text, "description", generate.Sentence(40, 200));
        AppendElement(text, "pr", std::to_string(generate.Below(10)));
        AppendElement(text, "feedtag", generate.Hint(kFeedHints));
        AppendElement(text, "emailtag", generate.Hint(kEmailHints));
        AppendElement(text, "authortag", generate.Hint(kAuthorHints));
        AppendElement(text, "titletag", generate.Hint(kTitleHints));
        AppendElement(text, "urltag", generate.Hint(kUrlHints));
        AppendElement(text, "desctag", generate.Hint(kDescHints));
        AppendElement(text, "keywordtag", generate.Hint(kKeywordHints));
        AppendElement(text, "keywordnum", std::to_string(keywordNum));
        AppendElement(text, "adddate", std::to_string(GeneratedAddDate(i)));
        text.append("</item>\r\n");
    }
    text.append("</directory>\r\n");
    return text;
}

FeedProfileStore RealisticProfiles(size_t count, uint32_t seed) {
    Generator generate(seed);
    FeedProfileStore store;
    store.profiles.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        FeedProfile& profile = store.profiles.emplace_back();
        const std::string host = generate.Host();
        profile.websiteUrl = "http://" + host + "/";
        // The feed URL ends in the profile's index, under either "feed/" or "rss.xml?id=".
        profile.feedUrl = profile.websiteUrl + (generate.Chance(50) ? "feed/" : "rss.xml?id=") +
                          std::to_string(i);
        profile.authorName = generate.DirectoryName(i);
        profile.emailAddress = std::string(generate.Word()) + "." + std::to_string(i) + "@" + host;
        profile.feedTitle = generate.Sentence(10, 60);
        // About a third of descriptions have 2 to 5 lines joined by CRLF; the rest have one.
        const size_t lines = generate.Chance(35) ? 2 + generate.Below(4) : 1;
        for (size_t line = 0; line < lines; ++line) {
            profile.feedDescription.append(line == 0 ? "" : "\r\n");
            profile.feedDescription.append(generate.Sentence(20, 160));
        }
        // One to six words joined by commas without blanks; a word may repeat.
        const size_t tags = 1 + generate.Below(6);
        for (size_t tag = 0; tag < tags; ++tag) {
            profile.feedTags.append(tag == 0 ? "" : ",").append(generate.Word());
        }
        // Zero to fifty submitted names, with serials drawn below 100000, so they need not match
        // any generated directory's name.
        const size_t submitted = generate.Below(51);
        for (size_t name = 0; name < submitted; ++name) {
            profile.submittedDirs.push_back(generate.DirectoryName(generate.Below(100000)));
        }
    }
    return store;
}

// Parses the command line first and returns 1 on unrecognised arguments, before registering
// anything. The argument loop is the outer one, so every benchmark appears once per argument and
// results print grouped by argument.
int RunGroupedByArgument(int argc, char** argv, std::initializer_list<NamedBenchmark> benchmarks,
                         std::initializer_list<int64_t> arguments, benchmark::TimeUnit unit) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    for (const int64_t argument : arguments) {
        for (const NamedBenchmark& entry : benchmarks) {
            benchmark::RegisterBenchmark(entry.name, entry.function)->Arg(argument)->Unit(unit);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace feedcaster::bench
