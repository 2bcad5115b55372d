/*
 * Exercises the form auto-fill: each test builds a page as a vector of FormElement, a
 * DirectoryRecord naming the fields to look for, and a FeedProfile holding the values. Fill turns
 * these into FieldWrite records, and Applied folds those writes back into a copy of the page so a
 * test can read the values the page would hold afterwards. Most tests are tables of cases run
 * under SCOPED_TRACE, so a failure names its case. The last tests cover the helpers on their own:
 * IsPlaceholderValue, BuildTagList, FindHintedFields, HintedNames and ClearFields.
 */
#include "pages/submission/FormFiller.h"

#include <gtest/gtest.h>

#include "support/FormElementPrinter.h"

#include <algorithm>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace feedcaster {
namespace {

// Capitals, a CRLF and stray blanks in these values show that inputs receive them exactly as
// stored, while a text area named for the tags gets the trimmed, joined list "news, Tech, rss".
constexpr const char* kFeedUrl = "http://example.org/Feed.xml";
constexpr const char* kWebsiteUrl = "http://Example.org/";
constexpr const char* kEmail = "Owner@Example.org";
constexpr const char* kAuthor = "Ann Owner";
constexpr const char* kTitle = "Example Feed";
constexpr const char* kDescription = "Notes on examples.\r\nTwo lines.";
constexpr const char* kTags = " news, Tech ,rss";

// Every detail is non-empty, so any field left unwritten is left by a rule of the fill and never
// by a missing value.
FeedProfile StandardProfile() {
    FeedProfile profile;
    profile.feedUrl = kFeedUrl;
    profile.authorName = kAuthor;
    profile.emailAddress = kEmail;
    profile.feedTitle = kTitle;
    profile.websiteUrl = kWebsiteUrl;
    profile.feedDescription = kDescription;
    profile.feedTags = kTags;
    return profile;
}

// Each hint is distinct, so a name can match only one rule. keywordNum keeps its default, which
// the HintedNames test shows yields the single keyword name "tags".
DirectoryRecord StandardDirectory() {
    DirectoryRecord directory;
    directory.dirName = "Example Directory";
    directory.submitUrl = "http://directory.example/submit";
    directory.feedTag = "rss_url";
    directory.emailTag = "email";
    directory.authorTag = "author";
    directory.titleTag = "title";
    directory.descTag = "description";
    directory.urlTag = "site_url";
    directory.keywordTag = "tags";
    return directory;
}

// A directory with only the given hints set.
using Hint = std::pair<std::string DirectoryRecord::*, const char*>;
// Sets the hints through member pointers; every other hint keeps the default of a fresh record.
// For example, WithHints({{&DirectoryRecord::feedTag, "url"}}) sets only feedTag.
DirectoryRecord WithHints(std::initializer_list<Hint> hints) {
    DirectoryRecord directory;
    for (const auto& [member, text] : hints) {
        directory.*member = text;
    }
    return directory;
}

// FormElement's members go tag, type, name, value, id, as the Field helper further down also
// shows; the id is left empty here.
FormElement Input(std::string name, std::string value = "", std::string type = "text") {
    return FormElement{"input", std::move(type), std::move(name), std::move(value), ""};
}

// A text area carries no type, so the type is left empty.
FormElement TextArea(std::string name, std::string value = "") {
    return FormElement{"textarea", "", std::move(name), std::move(value), ""};
}

// `form` as the page holds it after the writes.
std::vector<FormElement> Applied(std::vector<FormElement> form,
                                 const std::vector<FieldWrite>& writes) {
    // Writes are applied in order, so a later write to the same element would win. An index past
    // the end is reported as a test failure rather than written out of bounds.
    for (const FieldWrite& write : writes) {
        if (write.element < form.size()) {
            form[write.element].value = write.value;
        } else {
            ADD_FAILURE() << "write to element " << write.element << " of " << form.size();
        }
    }
    return form;
}

std::vector<FieldWrite> Fill(const std::vector<FormElement>& form, const DirectoryRecord& directory,
                             const FeedProfile& profile) {
    // Builds the tag list from the profile's own feedTags; tests that need a different list call
    // FillForm directly.
    return FillForm(form, directory, profile, BuildTagList(profile.feedTags));
}

// One field on a page filled with the standard directory and profile, and its value afterwards.
struct OneFieldCase {
    const char* what;
    FormElement element;
    std::string expected;
};

// Each case is a one-element page, so every write must target element 0, and filled always has one
// element because Applied keeps the page's size.
void ExpectFilledValues(const std::vector<OneFieldCase>& cases) {
    for (const OneFieldCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FormElement> form = {c.element};
        const auto filled = Applied(form, Fill(form, StandardDirectory(), StandardProfile()));
        EXPECT_EQ(filled[0].value, c.expected);
    }
}

TEST(FormFiller, TextInputsTakeUrlsOverPlaceholdersAndOtherDetailsOnlyWhenEmpty) {
    ExpectFilledValues({
        {"feed URL empty", Input("rss_url", ""), kFeedUrl},
        {"feed URL prompt", Input("rss_url", "Enter your feed URL"), kFeedUrl},
        {"feed URL prompt in capitals", Input("rss_url", "ENTER YOUR FEED URL"), kFeedUrl},
        {"bare scheme in capitals", Input("rss_url", "HTTP://"), kFeedUrl},
        {"an address", Input("rss_url", "http://x"), "http://x"},
        {"begins with enter", Input("rss_url", "entertainment"), kFeedUrl},
        {"shorter than enter", Input("rss_url", "ente"), "ente"},
        {"blank before enter", Input("rss_url", " enter"), " enter"},
        {"website URL prompt", Input("site_url", "Enter your site"), kWebsiteUrl},
        {"website URL bare scheme", Input("site_url", "http://"), kWebsiteUrl},
        {"website URL begins with enter", Input("site_url", "entertainment"), kWebsiteUrl},
        {"website URL an address", Input("site_url", "http://mine.example"), "http://mine.example"},
        {"e-mail empty", Input("email", ""), kEmail},
        {"e-mail prompt", Input("email", "Enter your e-mail"), "Enter your e-mail"},
        {"author empty", Input("author", ""), kAuthor},
        {"author given", Input("author", "x"), "x"},
        {"title empty", Input("title", ""), kTitle},
        {"title a blank", Input("title", " "), " "},
        {"description empty", Input("description", ""), kDescription},
        {"description prompt", Input("description", "Enter a description"), "Enter a description"},
        {"tags empty, whole text", Input("tags", ""), kTags},
        {"tags given", Input("tags", "mine"), "mine"},
        {"tag name in capitals", FormElement{"INPUT", "text", "title", "", ""}, kTitle},
    });
}

// Text areas never take e-mail, author or title. The URL fields follow the placeholder rule, as in
// inputs, and the tags field gets BuildTagList's pieces joined with ", ".
TEST(FormFiller, TextAreasTakeOnlyTheDescriptionTheUrlsAndTheJoinedTags) {
    ExpectFilledValues({
        {"description empty", TextArea("description", ""), kDescription},
        {"description given", TextArea("description", "Some text"), "Some text"},
        {"description prompt", TextArea("description", "Enter a description"),
         "Enter a description"},
        {"website URL prompt", TextArea("site_url", "Enter your site"), kWebsiteUrl},
        {"website URL an address", TextArea("site_url", "http://x"), "http://x"},
        {"feed URL bare scheme", TextArea("rss_url", "HTTP://"), kFeedUrl},
        {"feed URL given", TextArea("rss_url", "feed"), "feed"},
        {"e-mail", TextArea("email", ""), ""},
        {"author", TextArea("author", ""), ""},
        {"title", TextArea("title", ""), ""},
        {"tags empty", TextArea("tags", ""), "news, Tech, rss"},
        {"tags given", TextArea("tags", "mine"), "mine"},
        {"tag name in capitals", FormElement{"TextArea", "", "description", "", ""}, kDescription},
    });
}

// An input is written when its type, compared without ASCII case, is text, empty, email, tel, url,
// search or an unknown type. Password, hidden, checkbox, radio, submit, button, file, number and
// date are skipped, as is any tag other than input or textarea.
TEST(FormFiller, OnlyTextInputsAndTextAreasAreWritten) {
    struct Case {
        const char* tag;
        const char* type;
        bool written;
    };
    const Case cases[] = {
        {"input", "text", true},      {"input", "TEXT", true},
        {"INPUT", "Text", true},      {"input", "", true},
        {"input", "password", false}, {"input", "hidden", false},
        {"input", "checkbox", false}, {"input", "radio", false},
        {"input", "submit", false},   {"input", "button", false},
        {"input", "file", false},     {"input", "number", false},
        {"input", "date", false},     {"input", "tel", true},
        {"input", "EMAIL", true},     {"input", "no-such-type", true},
        {"input", "email", true},     {"input", "url", true},
        {"input", "search", true},    {"select", "", false},
        {"button", "text", false},    {"a", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " type \"" + c.type + "\"");
        const std::vector<FormElement> form = {FormElement{c.tag, c.type, "rss_url", "", ""}};
        // The name equals the hint exactly, so the one expected write records the rule "exact".
        const std::vector<FieldWrite> expected =
            c.written ? std::vector<FieldWrite>{{0, kFeedUrl, "exact"}} : std::vector<FieldWrite>{};
        EXPECT_EQ(Fill(form, StandardDirectory(), StandardProfile()), expected);
    }
}

// A name matches only when it equals the hint whole: blanks are not trimmed and no suffix such as
// "[]" is ignored. Only ASCII letters fold, so "url" against "URL" records "caseless".
TEST(FormFiller, NamesEqualHintsWholeWithoutAsciiCase) {
    struct Case {
        const char* hint;
        const char* name;
        bool written;
        const char* rule = "";
    };
    // The UTF-8 literal is split so that "ed" is not read as more hex digits of the \xA9 escape.
    const Case cases[] = {
        {"URL", "url", true, "caseless"},
        {"url", "URL", true, "caseless"},
        {"URL", "URL", true, "exact"},
        {"url ", "url", false},
        {" url", "url", false},
        {"url", "url ", false},
        {"site-url", "site-url", true, "exact"},
        {"url", "url[]", false},
        {"f\xC3\xA9"
         "ed",
         "f\xC3\xA9"
         "ed",
         true, "exact"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("hint \"") + c.hint + "\", name \"" + c.name + "\"");
        DirectoryRecord directory = StandardDirectory();
        directory.urlTag = c.hint;
        const std::vector<FormElement> form = {Input(c.name)};
        const std::vector<FieldWrite> expected =
            c.written ? std::vector<FieldWrite>{{0, kWebsiteUrl, c.rule}}
                      : std::vector<FieldWrite>{};
        EXPECT_EQ(Fill(form, directory, StandardProfile()), expected);
    }
}

// With keywordNum 2 or more, the inputs tags1, tags2 and onward get one list piece each, in order.
// Trace keywordNum 2 with "news, tech, rss": tags1 is "news", tags2 is "tech", and "rss" has no
// field. With keywordNum 1 or less, only "tags" is written, with the raw feedTags text. "tags01"
// and "tags0" never match, and the text area named tags1 stays empty in every case.
TEST(FormFiller, KeywordFieldsAreNumberedFromTwoOnAndTakeTheWholeTagsBelow) {
    struct Case {
        int32_t keywordNum;
        const char* feedTags;
        // Values afterwards of: tags, tags1, tags2, tags3, tags01, tags0, text area tags1.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {3, "news, tech", {"", "news", "tech", "", "", "", ""}},
        {2, "news, tech, rss", {"", "news", "tech", "", "", "", ""}},
        {3, ",news, ,tech,", {"", "news", "tech", "", "", "", ""}},
        {3, "", {"", "", "", "", "", "", ""}},
        {1, "news, tech", {"news, tech", "", "", "", "", "", ""}},
        {0, "news, tech", {"news, tech", "", "", "", "", "", ""}},
        {-1, " news ,tech ", {" news ,tech ", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "keywordNum " << c.keywordNum << ", tags \"" << c.feedTags << "\"");
        DirectoryRecord directory = StandardDirectory();
        directory.keywordNum = c.keywordNum;
        FeedProfile profile = StandardProfile();
        profile.feedTags = c.feedTags;
        const std::vector<FormElement> form = {Input("tags"),    Input("tags1"),  Input("tags2"),
                                               Input("tags3"),   Input("tags01"), Input("tags0"),
                                               TextArea("tags1")};
        const auto filled = Applied(form, Fill(form, directory, profile));
        std::vector<std::string> values;
        for (const FormElement& element : filled) {
            values.push_back(element.value);
        }
        EXPECT_EQ(values, c.expected);
    }
}

// When several hints name the same field, the first rule in the element's own rule order decides:
// for inputs, feed URL comes before website URL, e-mail before description, and website URL before
// tags. For text areas, website URL comes before feed URL, and description comes before e-mail. A
// deciding rule that writes nothing still ends the search: the non-empty description text is kept,
// though the feed-URL rule would have replaced "Enter the feed".
TEST(FormFiller, SharedHintsFollowTheOrderOfTheRules) {
    struct Case {
        const char* what;
        DirectoryRecord directory;
        FormElement element;
        std::string expected;
    };
    const Case cases[] = {
        {"input: feed URL before website URL",
         WithHints({{&DirectoryRecord::feedTag, "url"}, {&DirectoryRecord::urlTag, "url"}}),
         Input("url", "Enter"), kFeedUrl},
        {"text area: website URL before feed URL",
         WithHints({{&DirectoryRecord::feedTag, "url"}, {&DirectoryRecord::urlTag, "url"}}),
         TextArea("url", "Enter"), kWebsiteUrl},
        {"text area: a description that is not empty decides",
         WithHints({{&DirectoryRecord::feedTag, "info"}, {&DirectoryRecord::descTag, "info"}}),
         TextArea("info", "Enter the feed"), "Enter the feed"},
        {"input: e-mail before description",
         WithHints({{&DirectoryRecord::emailTag, "info"}, {&DirectoryRecord::descTag, "info"}}),
         Input("info"), kEmail},
        {"text area: description though it is the e-mail hint too",
         WithHints({{&DirectoryRecord::emailTag, "info"}, {&DirectoryRecord::descTag, "info"}}),
         TextArea("info"), kDescription},
        {"input: website URL before tags",
         WithHints({{&DirectoryRecord::urlTag, "t"}, {&DirectoryRecord::keywordTag, "t"}}),
         Input("t"), kWebsiteUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FormElement> form = {c.element};
        const auto filled = Applied(form, Fill(form, c.directory, StandardProfile()));
        EXPECT_EQ(filled[0].value, c.expected);
    }
}

// An empty hint never matches, not even an element whose name is also empty, and an empty keyword
// stem with a count does not yield names such as "1" or "2".
TEST(FormFiller, EmptyHintsMatchNothing) {
    DirectoryRecord numbered;
    numbered.keywordNum = 3;
    struct Case {
        const char* what;
        DirectoryRecord directory;
        std::vector<FormElement> form;
    };
    const Case cases[] = {
        {"all hints empty",
         DirectoryRecord{},
         {Input(""), TextArea(""), Input("rss_url", "Enter"), Input("email"), Input("tags")}},
        {"all hints empty, numbered keywords", numbered, {Input("1"), Input("2"), Input("")}},
        {"elements without a name",
         StandardDirectory(),
         {Input(""), TextArea(""), Input("", "", "")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fill(c.form, c.directory, StandardProfile()), std::vector<FieldWrite>{});
    }
}

// Elements 0 (the form tag), 6 (password), 9 (captcha, which no hint names) and 10 (submit) get no
// write from the standard directory.
std::vector<FormElement> SignUpForm() {
    return {
        FormElement{"form", "", "submit_feed", "", ""},
        Input("rss_url", "Enter your feed URL"),
        Input("site_url", "http://"),
        Input("email"),
        Input("author"),
        Input("title"),
        Input("password", "", "password"),
        Input("tags"),
        TextArea("description"),
        Input("captcha"),
        Input("go", "Submit", "submit"),
    };
}

// Writes come out sorted by element index, and their values keep their exact bytes, including the
// blanks in kTags and the CRLF in the description.
TEST(FormFiller, WritesAreInDocumentOrderWithTheValuesAsStored) {
    const std::vector<FieldWrite> expected = {
        {1, kFeedUrl, "exact"},     {2, kWebsiteUrl, "exact"}, {3, kEmail, "exact"},
        {4, kAuthor, "exact"},      {5, kTitle, "exact"},      {7, kTags, "exact"},
        {8, kDescription, "exact"},
    };
    EXPECT_EQ(Fill(SignUpForm(), StandardDirectory(), StandardProfile()), expected);
}

// HintedNames lists the names in the order feed, website, e-mail, author, title, description,
// keywords, and leaves out empty hints. The numbered names stop at the size of the tag list, so
// keywordNum 3 with two tags gives only tags1 and tags2.
TEST(FormFiller, OnlyTheHintedNamesEverNeedReading) {
    DirectoryRecord numbered = StandardDirectory();
    numbered.keywordNum = 3;
    DirectoryRecord sparse =
        WithHints({{&DirectoryRecord::emailTag, "email"}, {&DirectoryRecord::keywordTag, "tags"}});
    sparse.keywordNum = 5;
    const std::vector<std::string> twoTags = {"news", "tech"};
    EXPECT_EQ(HintedNames(StandardDirectory(), twoTags),
              (std::vector<std::string>{"rss_url", "site_url", "email", "author", "title",
                                        "description", "tags"}));
    EXPECT_EQ(HintedNames(numbered, twoTags),
              (std::vector<std::string>{"rss_url", "site_url", "email", "author", "title",
                                        "description", "tags1", "tags2"}));
    EXPECT_EQ(HintedNames(WithHints({}), twoTags), std::vector<std::string>{});

    // A form read only where the names are gives the same writes as the whole form.
    std::vector<FormElement> form = SignUpForm();
    // These extras are names the hints do not list: tags3 beyond the two tags, email2, and
    // "Email", which differs from "email" only in case. The exact "email" already decides, so
    // dropping "Email" from the read page changes no write.
    for (const char* extra : {"tags1", "tags2", "tags3", "email2", "Email"}) {
        form.push_back(Input(extra));
    }
    for (const DirectoryRecord& directory : {StandardDirectory(), numbered, sparse}) {
        // std::find compares exactly, so read keeps only the elements whose names equal a hinted
        // name.
        const auto names = HintedNames(directory, twoTags);
        std::vector<FormElement> read;
        std::vector<size_t> positions;
        for (size_t i = 0; i < form.size(); ++i) {
            if (std::find(names.begin(), names.end(), form[i].name) != names.end()) {
                read.push_back(form[i]);
                positions.push_back(i);
            }
        }
        std::vector<FieldWrite> mapped = FillForm(read, directory, StandardProfile(), twoTags);
        for (FieldWrite& write : mapped) {
            // positions[i] is read[i]'s index in the whole form, so this maps each write back onto
            // the full page before the comparison.
            write.element = positions[write.element];
        }
        EXPECT_EQ(mapped, FillForm(form, directory, StandardProfile(), twoTags))
            << directory.keywordNum;
    }
}

// Filling the page again after applying the first writes must yield nothing. The placeholder-like
// URLs show that a field already holding the value to be written gets no write, even though that
// value would still count as a placeholder. Empty details likewise leave their fields empty
// without a write.
TEST(FormFiller, ASecondPassOverTheFilledFormChangesNothing) {
    struct Case {
        const char* what;
        FeedProfile profile;
    };
    FeedProfile blanks = StandardProfile();
    blanks.emailAddress.clear();
    blanks.authorName.clear();
    blanks.feedDescription.clear();
    FeedProfile placeholderUrls = StandardProfile();
    placeholderUrls.feedUrl = "Enterprise.example/rss";
    placeholderUrls.websiteUrl = "HTTP://";
    const Case cases[] = {
        {"every detail given", StandardProfile()},
        {"some details empty", blanks},
        {"URLs that look like placeholders", placeholderUrls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<FieldWrite> first = Fill(SignUpForm(), StandardDirectory(), c.profile);
        // Guards against a vacuous pass: an empty first result would make the second comparison
        // trivially true.
        EXPECT_FALSE(first.empty());
        const auto filled = Applied(SignUpForm(), first);
        EXPECT_EQ(Fill(filled, StandardDirectory(), c.profile), std::vector<FieldWrite>{});
    }
}

// ClearFields writes "" only to text areas, whatever their name, and to inputs whose type is text
// in any case or empty, and only when the value is not already empty. The email input (6), the
// select, and the already-empty fields 8 and 9 get no write.
TEST(FormFiller, ClearAllEmptiesEveryTextInputAndTextArea) {
    const std::vector<FormElement> form = {
        Input("a", "x"),
        Input("b", "y", "TEXT"),
        Input("c", "z", ""),
        Input("d", "secret", "password"),
        Input("e", "token", "hidden"),
        Input("f", "on", "checkbox"),
        Input("g", "me@example.org", "email"),
        TextArea("h", "long text"),
        TextArea("i", ""),
        Input("j", ""),
        FormElement{"select", "", "k", "opt", ""},
        FormElement{"TEXTAREA", "", "", "no name", ""},
        Input("m", "Go", "submit"),
    };
    // These writes use only the element and the value, so the rule part keeps FieldWrite's
    // default.
    const std::vector<FieldWrite> expected = {{0, ""}, {1, ""}, {2, ""}, {7, ""}, {11, ""}};
    EXPECT_EQ(ClearFields(form), expected);
}

// A field with an id: tag, type, name and id, empty.
FormElement Field(std::string tag, std::string type, std::string name, std::string id) {
    return FormElement{std::move(tag), std::move(type), std::move(name), "", std::move(id)};
}

// FindHintedFields first drops elements the fill cannot write, then tries the rules in order:
// exact name, name without ASCII case, exact id, id without case. The first rule that finds any
// field decides, and every field it finds is returned in page order. For example, in "every field
// of the deciding rule", elements 0 and 2 match the exact name, so element 1 (URL) is left out.
TEST(FormFiller, HintsFindFieldsByNameThenWithoutCaseThenById) {
    struct Case {
        const char* what;
        const char* hint;
        std::vector<FormElement> form;
        std::vector<size_t> found;
    };
    const Case cases[] = {
        {"text input", "url", {Field("input", "text", "url", "")}, {0}},
        {"url input", "url", {Field("input", "url", "url", "")}, {0}},
        {"email input", "url", {Field("input", "email", "url", "")}, {0}},
        {"search input", "url", {Field("input", "search", "url", "")}, {0}},
        {"tel input", "url", {Field("input", "tel", "url", "")}, {0}},
        {"input without a type", "url", {Field("INPUT", "", "url", "")}, {0}},
        {"type in capitals", "url", {Field("input", "URL", "url", "")}, {0}},
        {"unknown type counts as text", "url", {Field("input", "fancy", "url", "")}, {0}},
        {"text area", "url", {Field("textarea", "", "url", "")}, {0}},
        {"checkbox excluded", "url", {Field("input", "checkbox", "url", "")}, {}},
        {"radio excluded", "url", {Field("input", "radio", "url", "")}, {}},
        {"hidden excluded", "url", {Field("input", "HIDDEN", "url", "")}, {}},
        {"password excluded", "url", {Field("input", "password", "url", "")}, {}},
        {"file excluded", "url", {Field("input", "file", "url", "")}, {}},
        {"number excluded", "url", {Field("input", "number", "url", "")}, {}},
        {"date excluded", "url", {Field("input", "date", "url", "")}, {}},
        {"select is no field", "url", {Field("select", "", "url", "url")}, {}},
        {"name without case", "url", {Field("input", "text", "URL", "")}, {0}},
        {"exact name beats name without case",
         "url",
         {Field("input", "text", "URL", ""), Field("input", "text", "url", "")},
         {1}},
        {"name without case beats id",
         "url",
         {Field("input", "text", "x", "url"), Field("input", "text", "Url", "")},
         {1}},
        {"id when no name matches", "url", {Field("input", "email", "", "url")}, {0}},
        {"exact id beats id without case",
         "url",
         {Field("input", "text", "", "URL"), Field("input", "text", "", "url")},
         {1}},
        {"id without case", "url", {Field("input", "text", "", "URL")}, {0}},
        {"an excluded field does not decide",
         "url",
         {Field("input", "hidden", "url", ""), Field("input", "text", "URL", "")},
         {1}},
        {"every field of the deciding rule",
         "url",
         {Field("input", "url", "url", ""), Field("input", "text", "URL", ""),
          Field("textarea", "", "url", "")},
         {0, 2}},
        {"no case fold beyond ASCII", "\xC3\xA9", {Field("input", "text", "\xC3\x89", "")}, {}},
        {"empty hint finds nothing", "", {Field("input", "text", "", "")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindHintedFields(c.form, c.hint), c.found);
    }
}

// Each write records the rule that found its field: "exact", "caseless" or "id", with both id
// rules labelled "id". In "exact name keeps today's field", element 0 wins by name, though element
// 1 also carries the id "title".
TEST(FormFiller, FieldsAreFilledWhereTheFirstFindingRuleFindsThem) {
    struct Case {
        const char* what;
        std::vector<FormElement> form;
        std::vector<FieldWrite> expected;
    };
    const Case cases[] = {
        {"feed URL by name without case, not by id",
         {Field("input", "url", "RSS_URL", ""), Field("input", "url", "", "rss_url")},
         {{0, kFeedUrl, "caseless"}}},
        {"feed URL by id when no name matches",
         {Field("input", "text", "other", ""), Field("input", "url", "", "RSS_url")},
         {{1, kFeedUrl, "id"}}},
        {"e-mail by id in an email input",
         {Field("input", "email", "", "email")},
         {{0, kEmail, "id"}}},
        {"exact name keeps today's field",
         {Field("input", "text", "title", ""), Field("input", "text", "TITLE", "title")},
         {{0, kTitle, "exact"}}},
        {"keyword text area by id takes the joined tags",
         {Field("textarea", "", "", "Tags")},
         {{0, "news, Tech, rss", "id"}}},
        {"excluded types stay unwritten",
         {Field("input", "number", "rss_url", ""), Field("input", "date", "title", "")},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fill(c.form, StandardDirectory(), StandardProfile()), c.expected);
    }
}

TEST(FormFillerText, Placeholders) {
    const std::pair<const char*, bool> cases[] = {
        {"", true},
        {"http://", true},
        {"enter", true},
        {"enter your feed url", true},
        {"entertainment", true},
        {"ente", false},
        {"http:/", false},
        {"http://x", false},
        {"https://", false},
        {" enter", false},
        {"http:// ", false},
        {"my feed", false},
    };
    for (const auto& [value, placeholder] : cases) {
        EXPECT_EQ(IsPlaceholderValue(value), placeholder) << '"' << value << '"';
    }
}

// Pieces are split at commas and trimmed of blanks, tabs, CR, LF, VT and FF, but inner spaces such
// as "web design" stay, and empty pieces are dropped, so ",," and "" both give an empty list.
TEST(FormFillerText, TagListSplitsAtCommasTrimsAndDropsEmptyPieces) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {" news , tech,  ,, rss", {"news", "tech", "rss"}},
        {"\tone\r\n,two\v\f", {"one", "two"}},
        {"web design, rss", {"web design", "rss"}},
        {"single", {"single"}},
        {",,", {}},
        {"", {}},
    };
    for (const auto& [tags, expected] : cases) {
        EXPECT_EQ(BuildTagList(tags), expected) << '"' << tags << '"';
    }
}

}  // namespace
}  // namespace feedcaster
