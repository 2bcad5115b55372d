/*
 * Tests FeedInfoPageLogic, the logic behind the page where a feed's URL and details are typed, a
 * saved feed is picked, and Next, Delete and Validate are pressed. All of it acts on one AppState
 * that the page is built over. The page keeps its own FeedFields, which OnFeedUrlTyped,
 * OnFieldEdited, OnFeedSelected and the Shown fields given to OnFeedUrlLeft, OnNext and OnDelete
 * update. Leaving the URL field may return an address to fetch; its result arrives later through
 * OnFeedFetched and counts only while the URL field still shows that address. OnNext checks the
 * fields, then writes a profile into state.profileStore, sets currentFeedUrl and resets the
 * directory marks; OnDelete only asks, and OnDeleteConfirmed removes.
 */
#include "pages/feedinfo/FeedInfoPageLogic.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/VendorAddresses.h"

namespace feedcaster {
namespace {

// The URL of the single saved profile in most tests. Cases use a shorter form, a longer form or
// another letter case of it to show that matching is exact.
constexpr std::string_view kSavedUrl = "http://example.org/feed.xml";

// Author and title contain the URL, so profiles saved under different URLs have different details.
// The description keeps CR LF as stored, which ShownProfile contrasts with a text view's bare LF.
FeedProfile Saved(std::string_view feedUrl, std::vector<std::string> submittedDirs = {}) {
    FeedProfile profile;
    profile.feedUrl = feedUrl;
    profile.authorName = "Author of " + profile.feedUrl;
    profile.emailAddress = "owner@example.org";
    profile.feedTitle = "Title of " + profile.feedUrl;
    profile.websiteUrl = "http://example.org/";
    profile.feedDescription = "About\r\nthe feed";
    profile.feedTags = "news, tech";
    profile.submittedDirs = std::move(submittedDirs);
    return profile;
}

// What the page's controls show when the user has typed a feed's details.
FeedFields Shown(std::string_view feedUrl, std::string_view emailAddress = "ann@example.org") {
    // Every detail here differs from what Saved and Channel give, so a test can tell whether a
    // field came from typing, a profile or a fetch.
    FeedFields fields;
    fields.feedUrl = feedUrl;
    fields.emailAddress = emailAddress;
    fields.authorName = "Ann Author";
    fields.feedTitle = "Ann's Feed";
    fields.websiteUrl = "http://ann.example.org/";
    fields.feedDescription = "Typed description";
    fields.feedTags = "typed, tags";
    return fields;
}

// Records are appended in the order given, all with the same submit URL, and none is marked
// submitted.
AppState State(std::vector<FeedProfile> profiles, std::vector<std::string> dirNames = {}) {
    AppState state;
    state.profileStore.profiles = std::move(profiles);
    for (auto& name : dirNames) {
        DirectoryRecord record;
        record.dirName = std::move(name);
        record.submitUrl = "http://dir.example/submit";
        state.directoryDb.Append(std::move(record));
    }
    return state;
}

std::vector<std::string> Urls(const FeedProfileStore& store) {
    std::vector<std::string> urls;
    for (const auto& profile : store.profiles) {
        urls.push_back(profile.feedUrl);
    }
    return urls;
}

// Names are returned in database order, so expected lists must follow that order.
std::vector<std::string> MarkedNames(const DirectoryDatabase& database) {
    std::vector<std::string> names;
    for (const auto& record : database.records) {
        if (record.isSubmitted) {
            names.push_back(record.dirName);
        }
    }
    return names;
}

// A failed ASSERT here ends only this helper, though gtest still records the failure for the test.
void Mark(DirectoryDatabase& database, std::string_view dirName, bool submitted) {
    const auto position = database.FindByName(dirName);
    ASSERT_TRUE(position.has_value()) << dirName;
    database.records[*position].isSubmitted = submitted;
}

// channelCategory is always filled; hasCategory alone says whether the reader found one, and that
// decides whether the tags field is replaced.
FeedChannelInfo Channel(bool hasCategory, FeedFormat format = FeedFormat::kRss20) {
    FeedChannelInfo channel;
    channel.channelTitle = "Channel title";
    channel.channelDescription = "Channel description";
    channel.channelLink = "http://channel.example/";
    channel.channelCategory = "Channel category";
    channel.hasCategory = hasCategory;
    channel.format = format;
    return channel;
}

// A fetch of `feedUrl` that read `channel`.
FeedFetchResult Fetched(std::string_view feedUrl, FeedChannelInfo channel) {
    FeedFetchResult result;
    result.channel = std::move(channel);
    result.feedUrl = feedUrl;
    return result;
}

// A fetch of `feedUrl` that failed for `reason`.
FeedFetchResult Failed(std::string_view feedUrl, std::string reason) {
    FeedFetchResult result;
    result.feedUrl = feedUrl;
    result.error = std::move(reason);
    return result;
}

// Profiles are listed newest first, so the list is the store reversed; an empty store lists
// nothing. A new page starts with blank fields.
TEST(FeedInfoPageList, ShowsTheLastStoredProfileFirst) {
    struct Case {
        std::vector<std::string> stored;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {{"one", "two", "three"}, {"three", "two", "one"}},
        {{"one", "two"}, {"two", "one"}},
        {{"one"}, {"one"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<FeedProfile> profiles;
        for (const auto& url : c.stored) {
            profiles.push_back(Saved(url));
        }
        AppState state = State(profiles);
        const FeedInfoPageLogic page(state);
        EXPECT_EQ(page.feedList(), c.listed);
        EXPECT_EQ(page.fields(), FeedFields{});
    }
}

// Only an exact match with a saved URL avoids a fetch, and an empty field never fetches. A prefix,
// a longer URL, a change of letter case or spaces alone all fetch the text as typed, with no
// trimming. Either way the page takes the shown fields.
TEST(FeedInfoPageFetch, LeavingTheUrlFieldFetchesOnlyAnUnlistedUrl) {
    struct Case {
        const char* name;
        std::string typed;
        bool fetches;
    };
    const Case cases[] = {
        {"listed", std::string(kSavedUrl), false},
        {"unlisted", "http://other.example/rss", true},
        {"empty", "", false},
        {"leading part of a saved URL", "http://example.org/feed", true},
        {"saved URL with more after it", "http://example.org/feed.xml?x", true},
        {"other letter case", "http://EXAMPLE.org/feed.xml", true},
        {"spaces only", "  ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = State({Saved(kSavedUrl)});
        FeedInfoPageLogic page(state);
        const FeedFields shown = Shown(c.typed);
        const auto fetch = page.OnFeedUrlLeft(shown);
        EXPECT_EQ(fetch, c.fetches ? std::optional<std::string>(c.typed) : std::nullopt);
        EXPECT_EQ(page.fields(), shown);
        // IsListed uses the same exact comparison, so it is true only for kSavedUrl itself.
        EXPECT_EQ(page.IsListed(c.typed), c.typed == kSavedUrl);
    }
}

// Nothing is remembered between two leavings: the same unlisted URL asks for a second fetch.
TEST(FeedInfoPageFetch, EveryLeavingOfAnUnlistedUrlStartsAnotherFetch) {
    AppState state = State({});
    FeedInfoPageLogic page(state);
    EXPECT_EQ(page.OnFeedUrlLeft(Shown("http://new.example/rss")), "http://new.example/rss");
    EXPECT_EQ(page.OnFeedUrlLeft(Shown("http://new.example/rss")), "http://new.example/rss");
}

// A fetched channel sets title, description and website (from the channel link); it sets tags only
// when hasCategory is true. Author and e-mail stay as shown.
TEST(FeedInfoPageFetch, ChannelReplacesTitleDescriptionAndLinkAndTagsOnlyWithACategory) {
    for (const bool hasCategory : {true, false}) {
        SCOPED_TRACE(hasCategory ? "with category" : "without category");
        AppState state = State({});
        FeedInfoPageLogic page(state);
        const FeedFields shown = Shown("http://new.example/rss");
        ASSERT_TRUE(page.OnFeedUrlLeft(shown));
        EXPECT_TRUE(page.OnFeedFetched("http://new.example/rss",
                                       Fetched("http://new.example/rss", Channel(hasCategory))));

        FeedFields expected = shown;
        expected.feedTitle = "Channel title";
        expected.feedDescription = "Channel description";
        expected.websiteUrl = "http://channel.example/";
        if (hasCategory) {
            expected.feedTags = "Channel category";
        }
        EXPECT_EQ(page.fields(), expected);
    }
}

// A result is applied only if the URL field still shows the fetched address when it arrives. Next
// with that same URL keeps it, while another URL, a picked saved feed, a blank field or a
// confirmed delete all make it stale.
TEST(FeedInfoPageFetch, LateResultForAnotherFeedIsDropped) {
    const std::string fetched = "http://new.example/rss";
    struct Case {
        const char* name;
        // What the user does between the start of the fetch and its result.
        void (*meanwhile)(FeedInfoPageLogic&);
        bool applied;
    };
    const Case cases[] = {
        {"nothing", [](FeedInfoPageLogic&) {}, true},
        {"presses Next",
         [](FeedInfoPageLogic& page) {
             ASSERT_TRUE(page.OnNext(Shown("http://new.example/rss")).showDirectoryPage);
         },
         true},
        {"types another URL and leaves",
         [](FeedInfoPageLogic& page) {
             ASSERT_TRUE(page.OnFeedUrlLeft(Shown("http://other.example/rss")));
         },
         false},
        {"picks a saved feed",
         [](FeedInfoPageLogic& page) { ASSERT_TRUE(page.OnFeedSelected(kSavedUrl)); }, false},
        {"leaves the field blank",
         [](FeedInfoPageLogic& page) { ASSERT_FALSE(page.OnFeedUrlLeft(Shown(""))); }, false},
        {"deletes it",
         [](FeedInfoPageLogic& page) {
             page.OnDelete(Shown("http://new.example/rss"));
             page.OnDeleteConfirmed();
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = State({Saved(kSavedUrl)});
        FeedInfoPageLogic page(state);
        ASSERT_EQ(page.OnFeedUrlLeft(Shown(fetched)), fetched);
        c.meanwhile(page);
        const FeedFields before = page.fields();
        // Taken after the step in between, so the check below sees only what the fetch result
        // itself changes.
        const FeedProfileStore storeBefore = state.profileStore;

        EXPECT_EQ(page.OnFeedFetched(fetched, Fetched(fetched, Channel(true))), c.applied);
        if (c.applied) {
            EXPECT_EQ(page.fields().feedTitle, "Channel title");
            EXPECT_EQ(page.fields().authorName, before.authorName);
        } else {
            EXPECT_EQ(page.fields(), before);
        }
        // A result reaches only the page's fields; the store changes on "Next" alone.
        EXPECT_EQ(state.profileStore, storeBefore);
    }
}

// The status names the feed's format after "Read:". When the feed was found on a web page it names
// that page, and it adds "1 of N" only when N is above 1: three links give "(1 of 3)", one link
// gives no count. A failure shows the reader's reason as it stands.
TEST(FeedInfoPageFetch, StatusSaysTheFeedIsReadThenHowTheFetchEnded) {
    const std::string typed = "http://example.org/";
    // Builds a result whose feed URL differs from the typed page address, with discoveredFrom set
    // to the typed address.
    const auto discovered = [&](FeedFormat format, int linksOnPage) {
        FeedFetchResult result = Fetched("http://example.org/atom.xml", Channel(true, format));
        result.discoveredFrom = typed;
        result.feedLinksOnPage = linksOnPage;
        return result;
    };
    struct Case {
        FeedFetchResult result;
        std::string text;
    };
    const Case cases[] = {
        {Fetched(typed, Channel(true, FeedFormat::kAtom)), "Read: Atom feed"},
        {Fetched(typed, Channel(true, FeedFormat::kRss20)), "Read: RSS 2.0 feed"},
        {Fetched(typed, Channel(true, FeedFormat::kRss10)), "Read: RSS 1.0 feed"},
        {Fetched(typed, Channel(true, FeedFormat::kRss09x)), "Read: RSS 0.9x feed"},
        {Fetched(typed, Channel(true, FeedFormat::kJson)), "Read: JSON feed"},
        {Fetched(typed, Channel(true, FeedFormat::kUnknown)), "Read: feed"},
        {discovered(FeedFormat::kAtom, 3), "Read: Atom feed found on http://example.org/ (1 of 3)"},
        {discovered(FeedFormat::kRss20, 1), "Read: RSS 2.0 feed found on http://example.org/"},
        {Failed(typed, "HTTP 404"), "HTTP 404"},
        {Failed(typed, "not a feed"), "not a feed"},
        {Failed(typed, "timed out"), "timed out"},
        // A failure never goes without a word, even when the reader gave none.
        {Failed(typed, ""), "not read"},
    };
    // The running text ends with the single ellipsis character U+2026, not three dots.
    EXPECT_EQ(FetchRunningText(), "Reading the feed\u2026");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        AppState state = State({});
        FeedInfoPageLogic page(state);
        // A page that has never fetched shows the default FetchStatus; once a fetch is asked for,
        // it shows {true, running text} until the result arrives.
        EXPECT_EQ(page.fetchStatus(), FetchStatus{});
        ASSERT_EQ(page.OnFeedUrlLeft(Shown(typed)), typed);
        EXPECT_EQ(page.fetchStatus(), (FetchStatus{true, FetchRunningText()}));
        EXPECT_TRUE(page.OnFeedFetched(typed, c.result));
        EXPECT_EQ(page.fetchStatus(), (FetchStatus{false, c.text}));
        // FetchOutcomeText gives the same text without a page, so the status is that function's
        // output.
        EXPECT_EQ(FetchOutcomeText(c.result), c.text);
    }
}

// A failed fetch is still the current fetch, so OnFeedFetched returns true. It leaves every field
// as typed, and the title keeps kUser as its source.
TEST(FeedInfoPageFetch, FailureChangesNoField) {
    AppState state = State({});
    FeedInfoPageLogic page(state);
    const std::string url = "http://new.example/rss";
    page.OnFeedUrlTyped(url);
    page.OnFieldEdited(DetailField::kTitle, "Typed title");
    page.OnFieldEdited(DetailField::kAuthor, "Ann");
    page.OnFieldEdited(DetailField::kEmail, "ann@example.org");
    ASSERT_EQ(page.OnFeedUrlLeft(page.fields()), url);
    const FeedFields before = page.fields();
    EXPECT_TRUE(page.OnFeedFetched(url, Failed(url, "HTTP 404")));
    EXPECT_EQ(page.fields(), before);
    EXPECT_EQ(page.SourceOf(ChannelField::kTitle), FieldSource::kUser);
    EXPECT_EQ(page.fetchStatus(), (FetchStatus{false, "HTTP 404"}));
}

// A feed found on a web page replaces the URL field with the feed's own address, and its details
// count as fetched. The page address then no longer matches the field, so the same result offered
// again is refused.
TEST(FeedInfoPageFetch, FeedFoundOnAWebPageBecomesTheFeedUrl) {
    AppState state = State({});
    FeedInfoPageLogic page(state);
    const std::string site = "http://example.org/";
    page.OnFeedUrlTyped(site);
    ASSERT_EQ(page.OnFeedUrlLeft(page.fields()), site);
    FeedFetchResult result = Fetched("http://example.org/feed.atom", Channel(true));
    result.discoveredFrom = site;
    result.feedLinksOnPage = 2;
    EXPECT_TRUE(page.OnFeedFetched(site, result));
    EXPECT_EQ(page.fields().feedUrl, "http://example.org/feed.atom");
    EXPECT_EQ(page.fields().feedTitle, "Channel title");
    EXPECT_EQ(page.SourceOf(ChannelField::kTitle), FieldSource::kFetch);
    // A second answer for the page's address no longer counts: the field shows the feed's.
    EXPECT_FALSE(page.OnFeedFetched(site, result));
}

// A result whose feed URL differs only by a trailing slash, with no discoveredFrom, leaves the
// typed URL as it was.
TEST(FeedInfoPageFetch, FeedUrlStaysAsTypedWithoutAWebPageBetween) {
    AppState state = State({});
    FeedInfoPageLogic page(state);
    const std::string typed = "http://example.org/feed";
    page.OnFeedUrlTyped(typed);
    ASSERT_EQ(page.OnFeedUrlLeft(page.fields()), typed);
    EXPECT_TRUE(page.OnFeedFetched(typed, Fetched("http://example.org/feed/", Channel(true))));
    EXPECT_EQ(page.fields().feedUrl, typed);
}

// A field the user typed keeps its text when the fetch arrives; only the last edit counts, and a
// field edited back to empty is treated as untyped. Author is never set by a fetch, so it keeps
// "Ann" either way.
TEST(FeedInfoPageFetch, WhatTheUserTypedForTheUrlIsNeverOverwritten) {
    struct Case {
        const char* name;
        DetailField typedField;
        std::string typedText;
        FeedFields expected;
    };
    const std::string url = "http://new.example/rss";
    // The fields expected after a fetch over a blank page where only the URL was typed. E-mail and
    // author stay empty unless change sets them.
    const auto fetchedWith = [&](void (*change)(FeedFields&)) {
        FeedFields fields;
        fields.feedUrl = url;
        fields.feedTitle = "Channel title";
        fields.feedDescription = "Channel description";
        fields.websiteUrl = "http://channel.example/";
        fields.feedTags = "Channel category";
        change(fields);
        return fields;
    };
    const Case cases[] = {
        {"title", DetailField::kTitle, "My title",
         fetchedWith([](FeedFields& f) { f.feedTitle = "My title"; })},
        {"description", DetailField::kDescription, "Mine",
         fetchedWith([](FeedFields& f) { f.feedDescription = "Mine"; })},
        {"website", DetailField::kWebsite, "http://mine.example/",
         fetchedWith([](FeedFields& f) { f.websiteUrl = "http://mine.example/"; })},
        {"tags", DetailField::kTags, "mine",
         fetchedWith([](FeedFields& f) { f.feedTags = "mine"; })},
        // A field typed empty is the fetch's to fill.
        {"title typed empty", DetailField::kTitle, "", fetchedWith([](FeedFields&) {})},
        {"author", DetailField::kAuthor, "Ann",
         fetchedWith([](FeedFields& f) { f.authorName = "Ann"; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = State({});
        FeedInfoPageLogic page(state);
        page.OnFeedUrlTyped(url);
        page.OnFieldEdited(c.typedField, "something first");
        page.OnFieldEdited(c.typedField, c.typedText);
        ASSERT_EQ(page.OnFeedUrlLeft(page.fields()), url);
        EXPECT_TRUE(page.OnFeedFetched(url, Fetched(url, Channel(true))));
        EXPECT_EQ(page.fields(), c.expected);
    }
}

// Typing another URL drops details that came from a fetch or a profile but keeps those the user
// typed. Typing a saved feed's URL instead fills that profile's title, website, description and
// tags, while author and e-mail stay as typed.
TEST(FeedInfoPageTyping, AnotherUrlClearsTheDetailsOfTheFeedShownBefore) {
    const std::string fetchedUrl = "http://fetched.example/rss";
    struct Case {
        const char* name;
        // Brings the page to a feed's details; the author and e-mail are always typed.
        void (*before)(FeedInfoPageLogic&);
        std::string typedUrl;
        FeedFields expected;
    };
    // Author and e-mail as typed in every row; with() adds the URL and any other field the row
    // expects.
    FeedFields typedOnly;
    typedOnly.authorName = "Ann";
    typedOnly.emailAddress = "ann@example.org";
    const auto with = [&](std::string url, void (*change)(FeedFields&)) {
        FeedFields fields = typedOnly;
        fields.feedUrl = std::move(url);
        change(fields);
        return fields;
    };
    const auto fetch = [](FeedInfoPageLogic& page) {
        page.OnFeedUrlTyped("http://fetched.example/rss");
        ASSERT_TRUE(page.OnFeedUrlLeft(page.fields()));
        ASSERT_TRUE(page.OnFeedFetched("http://fetched.example/rss",
                                       Fetched("http://fetched.example/rss", Channel(true))));
    };
    const Case cases[] = {
        {"fetched, then an unsaved URL", fetch, "http://other.example/rss",
         with("http://other.example/rss", [](FeedFields&) {})},
        {"fetched with a typed title, then an unsaved URL",
         [](FeedInfoPageLogic& page) {
             page.OnFeedUrlTyped("http://fetched.example/rss");
             page.OnFieldEdited(DetailField::kTitle, "Typed title");
             ASSERT_TRUE(page.OnFeedUrlLeft(page.fields()));
             ASSERT_TRUE(page.OnFeedFetched("http://fetched.example/rss",
                                            Fetched("http://fetched.example/rss", Channel(true))));
         },
         "http://other.example/rss",
         with("http://other.example/rss", [](FeedFields& f) { f.feedTitle = "Typed title"; })},
        {"saved feed picked, then an unsaved URL",
         [](FeedInfoPageLogic& page) { ASSERT_TRUE(page.OnFeedSelected(kSavedUrl)); },
         "http://example.org/feed.xm", with("http://example.org/feed.xm", [](FeedFields&) {})},
        {"fetched, then a saved feed's URL typed", fetch, std::string(kSavedUrl),
         with(std::string(kSavedUrl),
              [](FeedFields& f) {
                  f.feedTitle = "Title of http://example.org/feed.xml";
                  f.websiteUrl = "http://example.org/";
                  f.feedDescription = "About\r\nthe feed";
                  f.feedTags = "news, tech";
              })},
        {"fetch failed, then an unsaved URL",
         [](FeedInfoPageLogic& page) {
             page.OnFeedUrlTyped("http://fetched.example/rss");
             page.OnFieldEdited(DetailField::kTags, "typed, tags");
             ASSERT_TRUE(page.OnFeedUrlLeft(page.fields()));
             ASSERT_TRUE(page.OnFeedFetched("http://fetched.example/rss",
                                            Failed("http://fetched.example/rss", "HTTP 404")));
         },
         "http://other.example/rss",
         with("http://other.example/rss", [](FeedFields& f) { f.feedTags = "typed, tags"; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = State({Saved(kSavedUrl)});
        FeedInfoPageLogic page(state);
        page.OnFieldEdited(DetailField::kAuthor, "Ann");
        page.OnFieldEdited(DetailField::kEmail, "ann@example.org");
        c.before(page);
        // Picking a saved feed copies its author and e-mail; the user then types their own.
        page.OnFieldEdited(DetailField::kAuthor, "Ann");
        page.OnFieldEdited(DetailField::kEmail, "ann@example.org");
        page.OnFeedUrlTyped(c.typedUrl);
        EXPECT_EQ(page.fields(), c.expected);
        // Nothing is said about a fetch of another address.
        EXPECT_EQ(page.fetchStatus(), FetchStatus{});
    }
}

// Typing after leaving the field makes the running fetch stale. The status clears at once, and the
// result that arrives later returns false and changes nothing.
TEST(FeedInfoPageTyping, ResultOfAFetchStartedBeforeTypingIsDropped) {
    AppState state = State({});
    FeedInfoPageLogic page(state);
    const std::string url = "http://new.example/rss";
    page.OnFeedUrlTyped(url);
    ASSERT_EQ(page.OnFeedUrlLeft(page.fields()), url);
    page.OnFeedUrlTyped("http://new.example/rs");
    EXPECT_EQ(page.fetchStatus(), FetchStatus{});
    const FeedFields before = page.fields();
    EXPECT_FALSE(page.OnFeedFetched(url, Fetched(url, Channel(true))));
    EXPECT_EQ(page.fields(), before);
    EXPECT_EQ(page.fetchStatus(), FetchStatus{});
}

// Next stores the details under their URL, so the title's source becomes kProfile. Typing another
// URL then clears the title and description, while author and e-mail, which were not stored as the
// new feed's own, stay.
TEST(FeedInfoPageTyping, DetailsSavedWithNextStayWithTheirFeed) {
    AppState state = State({});
    FeedInfoPageLogic page(state);
    FeedFields shown = Shown("http://new.example/rss");
    page.OnFeedUrlTyped(shown.feedUrl);
    page.OnFieldEdited(DetailField::kTitle, shown.feedTitle);
    ASSERT_TRUE(page.OnNext(shown).showDirectoryPage);
    EXPECT_EQ(page.SourceOf(ChannelField::kTitle), FieldSource::kProfile);
    page.OnFeedUrlTyped("http://another.example/rss");
    EXPECT_EQ(page.fields().feedTitle, "");
    EXPECT_EQ(page.fields().feedDescription, "");
    EXPECT_EQ(page.fields().authorName, shown.authorName);
    EXPECT_EQ(page.fields().emailAddress, shown.emailAddress);
}

// Two profiles share a URL, and picking it copies the six details of the first of them. The URL
// field keeps the address set by the earlier OnFeedUrlLeft. Picking with another letter case
// matches nothing, returns false and changes no field.
TEST(FeedInfoPageSelect, PickingASavedFeedCopiesTheSixDetailsOfTheFirstProfileWithIt) {
    FeedProfile first = Saved("http://a.example/rss");
    FeedProfile second = Saved("http://a.example/rss");
    second.authorName = "Second author";
    AppState state = State({Saved("http://b.example/rss"), first, second});
    FeedInfoPageLogic page(state);
    // b is saved, so no fetch is asked for, but the page still takes these shown fields.
    ASSERT_FALSE(page.OnFeedUrlLeft(Shown("http://b.example/rss")));

    ASSERT_TRUE(page.OnFeedSelected("http://a.example/rss"));
    FeedFields expected{"http://b.example/rss", first.emailAddress, first.authorName,
                        first.feedTitle,        first.websiteUrl,   first.feedDescription,
                        first.feedTags};
    EXPECT_EQ(page.fields(), expected);

    EXPECT_FALSE(page.OnFeedSelected("http://A.example/rss"));
    EXPECT_EQ(page.fields(), expected);
}

// Blank fields are reported first, with one line for each; the e-mail is checked only once both
// fields are filled, and then it needs only an '@' somewhere. So "no-at-sign" with an empty URL
// reports only the URL, and "@", "@example.org" and "ann@" pass. Spaces are not trimmed: a URL of
// three spaces counts as filled, while an e-mail of three spaces is not blank but lacks '@'.
TEST(FeedInfoPageNext, ChecksTheRequiredFieldsThenTheEmailAddress) {
    const std::string blank = "The following fields cannot be left blank:";
    struct Case {
        std::string feedUrl;
        std::string emailAddress;
        std::optional<std::string> warning;
    };
    const Case cases[] = {
        {"", "", blank + "\n-Feed URL\n-Email Address"},
        {"", "ann@example.org", blank + "\n-Feed URL"},
        {"", "no-at-sign", blank + "\n-Feed URL"},
        {"http://new.example/rss", "", blank + "\n-Email Address"},
        {"http://new.example/rss", "ann.example.org", "Invalid Email Address!"},
        {"http://new.example/rss", "   ", "Invalid Email Address!"},
        {"http://new.example/rss", "@", std::nullopt},
        {"http://new.example/rss", "@example.org", std::nullopt},
        {"http://new.example/rss", "ann@", std::nullopt},
        {"   ", "ann@example.org", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.feedUrl + "\", \"" + c.emailAddress + "\"");
        // A saved current feed with Dir A marked, to show that a refused Next changes neither the
        // store, the current feed, the marks nor the list.
        AppState state = State({Saved(kSavedUrl)}, {"Dir A"});
        state.currentFeedUrl = kSavedUrl;
        Mark(state.directoryDb, "Dir A", true);
        const AppState before = state;
        FeedInfoPageLogic page(state);
        const std::vector<std::string> listBefore = page.feedList();

        const FeedFields shown = Shown(c.feedUrl, c.emailAddress);
        const auto outcome = page.OnNext(shown);
        EXPECT_EQ(page.fields(), shown);
        if (c.warning) {
            EXPECT_EQ(outcome.warning, (UserMessage{*c.warning, UserMessage::Icon::kWarning}));
            EXPECT_FALSE(outcome.showDirectoryPage);
            EXPECT_EQ(state.profileStore, before.profileStore);
            EXPECT_EQ(state.currentFeedUrl, before.currentFeedUrl);
            EXPECT_EQ(MarkedNames(state.directoryDb), std::vector<std::string>{"Dir A"});
            EXPECT_EQ(page.feedList(), listBefore);
        } else {
            EXPECT_EQ(outcome.warning, std::nullopt);
            EXPECT_TRUE(outcome.showDirectoryPage);
            // Every passing row uses a URL other than kSavedUrl, so Next adds a second profile.
            EXPECT_EQ(state.profileStore.profiles.size(), 2u);
            EXPECT_EQ(state.currentFeedUrl, c.feedUrl);
        }
    }
}

// A new URL is appended at the end of the store with no submitted directories and, by the reversed
// listing, shows first in the list.
TEST(FeedInfoPageNext, NewFeedIsAppendedToTheStoreAndListedFirst) {
    AppState state = State({Saved("one"), Saved("two")});
    FeedInfoPageLogic page(state);
    const FeedFields shown = Shown("http://new.example/rss");
    ASSERT_TRUE(page.OnNext(shown).showDirectoryPage);

    EXPECT_EQ(Urls(state.profileStore),
              (std::vector<std::string>{"one", "two", "http://new.example/rss"}));
    const FeedProfile& stored = state.profileStore.profiles.back();
    EXPECT_EQ(stored.authorName, shown.authorName);
    EXPECT_EQ(stored.emailAddress, shown.emailAddress);
    EXPECT_EQ(stored.feedTitle, shown.feedTitle);
    EXPECT_EQ(stored.websiteUrl, shown.websiteUrl);
    EXPECT_EQ(stored.feedDescription, shown.feedDescription);
    EXPECT_EQ(stored.feedTags, shown.feedTags);
    EXPECT_TRUE(stored.submittedDirs.empty());
    EXPECT_EQ(page.feedList(), (std::vector<std::string>{"http://new.example/rss", "two", "one"}));
}

// With two profiles for kSavedUrl, Next updates only the first. That profile takes the shown
// details and keeps its URL and submittedDirs, the duplicate stays as it was, and the list does
// not change because the URL was already listed.
TEST(FeedInfoPageNext, ListedFeedGetsTheNewDetailsAndKeepsItsUrlAndSubmittedDirectories) {
    FeedProfile duplicate = Saved(kSavedUrl, {"Dir C"});
    AppState state = State({Saved("one"), Saved(kSavedUrl, {"Dir A", "Dir B"}), duplicate});
    FeedInfoPageLogic page(state);
    const std::vector<std::string> listBefore = page.feedList();
    const FeedFields shown = Shown(kSavedUrl, "new@example.org");
    ASSERT_TRUE(page.OnNext(shown).showDirectoryPage);

    FeedProfile expected;
    expected.feedUrl = kSavedUrl;
    expected.authorName = shown.authorName;
    expected.emailAddress = "new@example.org";
    expected.feedTitle = shown.feedTitle;
    expected.websiteUrl = shown.websiteUrl;
    expected.feedDescription = shown.feedDescription;
    expected.feedTags = shown.feedTags;
    expected.submittedDirs = {"Dir A", "Dir B"};
    ASSERT_EQ(state.profileStore.profiles.size(), 3u);
    EXPECT_EQ(state.profileStore.profiles[0], Saved("one"));
    EXPECT_EQ(state.profileStore.profiles[1], expected);
    EXPECT_EQ(state.profileStore.profiles[2], duplicate);
    EXPECT_EQ(page.feedList(), listBefore);
}

// URL matching is exact: a shorter URL and one with other letter case each become their own
// profile.
TEST(FeedInfoPageNext, UrlThatDiffersInCaseOrLengthBecomesASecondProfile) {
    AppState state = State({Saved(kSavedUrl)});
    FeedInfoPageLogic page(state);
    ASSERT_TRUE(page.OnNext(Shown("http://example.org/feed")).showDirectoryPage);
    ASSERT_TRUE(page.OnNext(Shown("http://EXAMPLE.org/feed.xml")).showDirectoryPage);

    EXPECT_EQ(Urls(state.profileStore),
              (std::vector<std::string>{std::string(kSavedUrl), "http://example.org/feed",
                                        "http://EXAMPLE.org/feed.xml"}));
    EXPECT_EQ(page.feedList(),
              (std::vector<std::string>{"http://EXAMPLE.org/feed.xml", "http://example.org/feed",
                                        std::string(kSavedUrl)}));
}

// Next stores the URL without the separator byte. The second Next then finds that stored URL and
// updates it, so one profile results, and the list and current feed use the stored form.
TEST(FeedInfoPageNext, ListAndCurrentFeedTakeTheUrlAsStored) {
    AppState state = State({});
    FeedInfoPageLogic page(state);
    // The separator byte cannot be stored in the profile file and is dropped from the URL.
    const FeedFields shown = Shown("http://new.example/\x03rss");
    ASSERT_TRUE(page.OnNext(shown).showDirectoryPage);
    ASSERT_TRUE(page.OnNext(shown).showDirectoryPage);

    EXPECT_EQ(Urls(state.profileStore), std::vector<std::string>{"http://new.example/rss"});
    EXPECT_EQ(page.feedList(), std::vector<std::string>{"http://new.example/rss"});
    EXPECT_EQ(state.currentFeedUrl, "http://new.example/rss");
    EXPECT_TRUE(page.IsListed(state.currentFeedUrl));
}

// Profile one names a directory the database lacks, which the marking tests show is simply not
// marked. No directory starts marked.
class FeedInfoPageMarks : public ::testing::Test {
protected:
    AppState state =
        State({Saved("one", {"Dir A", "Not in the database"}), Saved("two", {"Dir C", "Dir D"})},
              {"Dir A", "Dir B", "Dir C", "Dir D"});
    FeedInfoPageLogic page{state};

    std::vector<std::string> Marked() const { return MarkedNames(state.directoryDb); }
};

// Each change of feed clears every mark, including Dir B's manual mark, then marks the records
// named in the new feed's submittedDirs; a feed with no profile leaves none marked.
TEST_F(FeedInfoPageMarks, ChangeOfFeedResetsTheMarksAndSetsThoseOfTheNewFeed) {
    Mark(state.directoryDb, "Dir B", true);
    ASSERT_TRUE(page.OnNext(Shown("one")).showDirectoryPage);
    EXPECT_EQ(Marked(), std::vector<std::string>{"Dir A"});
    EXPECT_EQ(state.currentFeedUrl, "one");

    ASSERT_TRUE(page.OnNext(Shown("two")).showDirectoryPage);
    EXPECT_EQ(Marked(), (std::vector<std::string>{"Dir C", "Dir D"}));
    EXPECT_EQ(state.currentFeedUrl, "two");

    ASSERT_TRUE(page.OnNext(Shown("http://new.example/rss")).showDirectoryPage);
    EXPECT_EQ(Marked(), std::vector<std::string>{});
    EXPECT_EQ(state.currentFeedUrl, "http://new.example/rss");
}

// A second Next for the current feed keeps the marks as they are now, not as the profile lists
// them, while still saving the changed details.
TEST_F(FeedInfoPageMarks, NextForTheSameFeedKeepsMarksChangedInBetween) {
    ASSERT_TRUE(page.OnNext(Shown("one")).showDirectoryPage);
    // A submission run of the feed changes the marks.
    Mark(state.directoryDb, "Dir A", false);
    Mark(state.directoryDb, "Dir B", true);

    ASSERT_TRUE(page.OnNext(Shown("one", "changed@example.org")).showDirectoryPage);
    EXPECT_EQ(Marked(), std::vector<std::string>{"Dir B"});
    EXPECT_EQ(state.currentFeedUrl, "one");
    EXPECT_EQ(state.profileStore.FindByUrl("one")->emailAddress, "changed@example.org");
}

// Delete only asks: the question contains the URL exactly as shown, whether it holds percent signs
// or is empty. The page takes the shown fields, but the store and list stay unchanged until the
// user confirms.
TEST(FeedInfoPageDelete, AsksWithTheFeedUrlAfterSavingTheFields) {
    for (const std::string url : {"http://example.org/feed.xml", "100% %s feed", ""}) {
        AppState state = State({Saved(kSavedUrl)});
        const AppState before = state;
        FeedInfoPageLogic page(state);
        const FeedFields shown = Shown(url);
        EXPECT_EQ(page.OnDelete(shown),
                  (UserMessage{"Are you sure you want to delete this feed: " + url + " ?",
                               UserMessage::Icon::kQuestion}));
        EXPECT_EQ(page.fields(), shown);
        EXPECT_EQ(state.profileStore, before.profileStore);
        EXPECT_EQ(page.feedList(), std::vector<std::string>{std::string(kSavedUrl)});
    }
}

// Confirming the delete of a URL no profile holds blanks the page and removes nothing.
TEST(FeedInfoPageDelete, UnsavedUrlOnlyBlanksThePage) {
    AppState state = State({Saved("one"), Saved("two")});
    const AppState before = state;
    FeedInfoPageLogic page(state);
    page.OnDelete(Shown("http://example.org/fee"));
    page.OnDeleteConfirmed();

    EXPECT_EQ(page.fields(), FeedFields{});
    EXPECT_EQ(page.feedList(), (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(state.profileStore, before.profileStore);
}

// Confirming removes the listed profile from store and list and blanks the page. currentFeedUrl
// stays "two" and the directory marks are left as they were.
TEST(FeedInfoPageDelete, ListedUrlGoesFromListAndStoreButStaysTheCurrentFeed) {
    AppState state =
        State({Saved("one"), Saved("two", {"Dir A"}), Saved("three")}, {"Dir A", "Dir B"});
    FeedInfoPageLogic page(state);
    ASSERT_TRUE(page.OnNext(Shown("two")).showDirectoryPage);
    Mark(state.directoryDb, "Dir B", true);

    page.OnDelete(Shown("two"));
    page.OnDeleteConfirmed();

    EXPECT_EQ(page.fields(), FeedFields{});
    EXPECT_EQ(page.feedList(), (std::vector<std::string>{"three", "one"}));
    EXPECT_EQ(Urls(state.profileStore), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(state.currentFeedUrl, "two");
    EXPECT_EQ(MarkedNames(state.directoryDb), (std::vector<std::string>{"Dir A", "Dir B"}));
}

// An empty URL gives no validator address; otherwise ValidationAddress is built from the URL as
// typed, and the page takes the shown fields.
TEST(FeedInfoPageValidate, OpensTheValidatorForTheSavedUrlAndNothingWhenEmpty) {
    AppState state = State({});
    FeedInfoPageLogic page(state);
    EXPECT_EQ(page.OnValidate(Shown("")), std::nullopt);

    const FeedFields shown = Shown("http://a.example/rss?x=1&y=2");
    EXPECT_EQ(page.OnValidate(shown), ValidationAddress("http://a.example/rss?x=1&y=2"));
    EXPECT_EQ(page.fields(), shown);
}

// What the page shows for a stored profile, as the controls give it back (a text view's bare line
// feeds).
FeedFields ShownProfile(const FeedProfile& profile) {
    // A text view gives line breaks back as bare LF, unlike the CR LF that Saved stores.
    FeedFields fields;
    fields.feedUrl = profile.feedUrl;
    fields.emailAddress = profile.emailAddress;
    fields.authorName = profile.authorName;
    fields.feedTitle = profile.feedTitle;
    fields.websiteUrl = profile.websiteUrl;
    fields.feedDescription = "About\nthe feed";
    fields.feedTags = profile.feedTags;
    return fields;
}

// Shown fields count as unsaved only when no stored profile holds them. A blank page is never
// unsaved. The CR LF and LF forms of the description compare equal, and so does a Windows-1252
// author against its decoded form. A single typed URL or e-mail on an otherwise blank page is
// already unsaved.
TEST(FeedInfoPageUnsaved, EditsThatNoProfileHoldsAreUnsaved) {
    FeedProfile windows = Saved("http://w.example/feed");
    windows.authorName = "Caf\xE9";  // written on Windows-1252, shown decoded
    AppState state = State({Saved(kSavedUrl), windows});
    FeedInfoPageLogic logic(state);

    FeedFields changedTitle = ShownProfile(state.profileStore.profiles[0]);
    changedTitle.feedTitle += "!";
    FeedFields urlOnly;
    urlOnly.feedUrl = "http://typed.example/feed";
    FeedFields emailOnly;
    emailOnly.emailAddress = "a@b";
    FeedFields storedWithCrLf = ShownProfile(state.profileStore.profiles[0]);
    storedWithCrLf.feedDescription = "About\r\nthe feed";
    FeedFields windowsShown = ShownProfile(state.profileStore.profiles[1]);
    windowsShown.authorName = "Caf\u00e9";
    struct Case {
        const char* name;
        FeedFields shown;
        bool unsaved;
    };
    const Case cases[] = {
        {"blank page", FeedFields{}, false},
        {"a stored profile as it is", ShownProfile(state.profileStore.profiles[0]), false},
        {"a stored profile with CR LF", storedWithCrLf, false},
        {"a Windows-1252 profile as shown", windowsShown, false},
        {"a stored profile's title changed", changedTitle, true},
        {"a typed feed in no profile", Shown("http://typed.example/feed"), true},
        {"only a typed feed URL", urlOnly, true},
        {"only a typed e-mail address", emailOnly, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(logic.HasUnsavedEdits(c.shown), c.unsaved) << c.name;
    }
}

// A successful Next stores the typed fields, so they no longer count as unsaved; a Next refused
// with a warning stores nothing, so its fields still do. After a confirmed delete the page is
// blank, and a blank page is never unsaved.
TEST(FeedInfoPageUnsaved, NextAndDeleteLeaveNothingUnsaved) {
    AppState state = State({Saved(kSavedUrl)});
    FeedInfoPageLogic logic(state);
    const FeedFields typed = Shown("http://typed.example/feed");
    ASSERT_TRUE(logic.HasUnsavedEdits(typed));
    ASSERT_TRUE(logic.OnNext(typed).showDirectoryPage);
    EXPECT_FALSE(logic.HasUnsavedEdits(typed));
    // A warning stores nothing: still unsaved.
    const FeedFields noEmail = Shown("http://other.example/feed", "");
    ASSERT_TRUE(logic.OnNext(noEmail).warning);
    EXPECT_TRUE(logic.HasUnsavedEdits(noEmail));
    logic.OnDelete(typed);
    logic.OnDeleteConfirmed();
    EXPECT_FALSE(logic.HasUnsavedEdits(logic.fields()));
}

}  // namespace
}  // namespace feedcaster
