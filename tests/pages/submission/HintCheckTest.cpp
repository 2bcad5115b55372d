/*
 * Exercises CheckHints, which reports, for each non-empty hint of a DirectoryRecord, whether the
 * page holds a field it names. The report runs in the order feedTag, emailTag, authorTag,
 * titleTag, descTag, urlTag, keywordTag. Each HintPresence holds the record member's name, the
 * hint text, the numbered keyword names and whether the hint was found. The tests show that an
 * exact name counts for any input or text area, that caseless and id matches count only for fields
 * the auto-fill can write, and that numbered keyword hints need every numbered name.
 */
#include "pages/submission/HintCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace feedcaster {
namespace {

// The tag is "INPUT" in capitals, so every case using this helper also shows that the element tag
// is compared without case.
FormElement Input(std::string name, std::string type = "text") {
    return FormElement{"INPUT", std::move(type), std::move(name), "", ""};
}

// The text is non-empty to show that a field's value plays no part in whether it is found.
FormElement TextArea(std::string name) {
    return FormElement{"textarea", "", std::move(name), "some text", ""};
}

// Every hint is distinct, and keywordNum keeps its default, so keywordTag asks only for the plain
// name "kw".
DirectoryRecord AllHints() {
    DirectoryRecord directory;
    directory.feedTag = "rss";
    directory.emailTag = "mail";
    directory.authorTag = "who";
    directory.titleTag = "title";
    directory.descTag = "about";
    directory.urlTag = "site";
    directory.keywordTag = "kw";
    return directory;
}

// Only the keyword hint and its count are set, so the report holds at most one entry.
DirectoryRecord Keywords(const char* stem, int32_t count) {
    DirectoryRecord directory;
    directory.keywordTag = stem;
    directory.keywordNum = count;
    return directory;
}

// expected lists one HintPresence per non-empty hint, in the report's fixed order.
struct Case {
    const char* what;
    std::vector<FormElement> form;
    DirectoryRecord directory;
    std::vector<HintPresence> expected;
};

// A field found by its exact name counts even when its type is password, hidden or checkbox. With
// the default count, "kw1" does not satisfy "kw", and a hint shared by two record members is
// reported once for each.
TEST(HintCheck, ReportsEachNonEmptyHintInItsOrder) {
    DirectoryRecord onlyTwo;
    onlyTwo.urlTag = "site";
    onlyTwo.emailTag = "mail";
    DirectoryRecord sameName;
    sameName.feedTag = "url";
    sameName.urlTag = "url";
    DirectoryRecord capital;
    capital.urlTag = "URL";

    const std::vector<Case> cases = {
        {"every hint present, whatever the input's type",
         {Input("rss"), Input("mail", "email"), Input("who", "password"), Input("title", "hidden"),
          TextArea("about"), Input("site", "url"), Input("kw", "checkbox")},
         AllHints(),
         {{"feedTag", "rss", {}, true},
          {"emailTag", "mail", {}, true},
          {"authorTag", "who", {}, true},
          {"titleTag", "title", {}, true},
          {"descTag", "about", {}, true},
          {"urlTag", "site", {}, true},
          {"keywordTag", "kw", {}, true}}},
        {"fields missing, and a name in other capitals found",
         {Input("rss"), TextArea("description"), Input("Mail"), Input("kw1")},
         AllHints(),
         {{"feedTag", "rss", {}, true},
          {"emailTag", "mail", {}, true},
          {"authorTag", "who", {}, false},
          {"titleTag", "title", {}, false},
          {"descTag", "about", {}, false},
          {"urlTag", "site", {}, false},
          {"keywordTag", "kw", {}, false}}},
        {"empty hints are left out, and an unnamed field matches nothing",
         {Input(""), TextArea("")},
         onlyTwo,
         {{"emailTag", "mail", {}, false}, {"urlTag", "site", {}, false}}},
        {"no hints at all", {Input("rss")}, DirectoryRecord{}, {}},
        {"a hint naming two fields of the record is reported for each",
         {TextArea("url")},
         sameName,
         {{"feedTag", "url", {}, true}, {"urlTag", "url", {}, true}}},
        {"names are compared without ASCII case",
         {Input("url")},
         capital,
         {{"urlTag", "URL", {}, true}}},
        {"only inputs and text areas count",
         {FormElement{"SELECT", "", "URL", "", ""}, FormElement{"button", "submit", "URL", "", ""}},
         capital,
         {{"urlTag", "URL", {}, false}}},
        {"hints are not trimmed",
         {Input("url")},
         [] {
             // A trailing blank in the hint is kept, so "url " does not match the field "url".
             DirectoryRecord padded;
             padded.urlTag = "url ";
             return padded;
         }(),
         {{"urlTag", "url ", {}, false}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckHints(c.form, c.directory), c.expected) << c.what;
    }
}

// Mirrors FindHintedFields: a caseless name or an id counts only in a field the fill can write.
// The hidden input "MAIL" and the checkbox with id "site" therefore leave both hints unfound.
TEST(HintCheck, HintsAreFoundAsTheAutoFillFindsThem) {
    DirectoryRecord directory;
    directory.emailTag = "mail";
    directory.urlTag = "site";
    const std::vector<Case> cases = {
        {"a field without a name found by its id",
         {FormElement{"input", "email", "", "", "mail"}, Input("SITE", "url")},
         directory,
         {{"emailTag", "mail", {}, true}, {"urlTag", "site", {}, true}}},
        {"an id in other capitals",
         {FormElement{"TEXTAREA", "", "", "", "Mail"}},
         directory,
         {{"emailTag", "mail", {}, true}, {"urlTag", "site", {}, false}}},
        {"a field the auto-fill cannot write is found only by its exact name",
         {Input("MAIL", "hidden"), FormElement{"input", "checkbox", "", "", "site"}},
         directory,
         {{"emailTag", "mail", {}, false}, {"urlTag", "site", {}, false}}},
        {"numbered keyword fields found without case and by id",
         {Input("KW1"), FormElement{"input", "text", "", "", "kw2"}},
         Keywords("kw", 2),
         {{"keywordTag", "kw", {"kw1", "kw2"}, true}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckHints(c.form, c.directory), c.expected) << c.what;
    }
}

// With a count of 2 or more, every name from stem1 to stemN must appear, written without leading
// zeros; extra numbered fields do no harm. A count of 1 or less asks for the plain stem alone and
// leaves the numbered list empty.
TEST(HintCheck, NumberedKeywordFieldsMustAllBePresent) {
    const std::vector<std::string> three = {"tag1", "tag2", "tag3"};
    const std::vector<Case> cases = {
        {"all three numbered fields",
         {Input("tag3"), TextArea("tag1"), Input("tag2")},
         Keywords("tag", 3),
         {{"keywordTag", "tag", three, true}}},
        {"one numbered field missing",
         {Input("tag1"), Input("tag3"), Input("tag")},
         Keywords("tag", 3),
         {{"keywordTag", "tag", three, false}}},
        {"the plain name does not stand in for the numbered ones",
         {Input("tag")},
         Keywords("tag", 2),
         {{"keywordTag", "tag", {"tag1", "tag2"}, false}}},
        {"numbers without leading zeros",
         {Input("tag01"), Input("tag02")},
         Keywords("tag", 2),
         {{"keywordTag", "tag", {"tag1", "tag2"}, false}}},
        {"more numbered fields than asked for",
         {Input("tag1"), Input("tag2"), Input("tag3")},
         Keywords("tag", 2),
         {{"keywordTag", "tag", {"tag1", "tag2"}, true}}},
        {"keywordNum 1 asks for the plain name",
         {Input("tag")},
         Keywords("tag", 1),
         {{"keywordTag", "tag", {}, true}}},
        {"keywordNum 0 asks for the plain name",
         {Input("tag1")},
         Keywords("tag", 0),
         {{"keywordTag", "tag", {}, false}}},
        {"a negative keywordNum asks for the plain name",
         {Input("tag")},
         Keywords("tag", -4),
         {{"keywordTag", "tag", {}, true}}},
        {"an empty keyword hint with a count is left out", {Input("1")}, Keywords("", 3), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckHints(c.form, c.directory), c.expected) << c.what;
    }
}

// Every numbered name is checked, but the report lists only the first kListedNumberedNames of
// them, so a count of 151 fails on the absent "k151" while showing the same list as a count of
// 150.
TEST(HintCheck, LongNumberedListsAreCheckedWholeAndListedInPart) {
    std::vector<FormElement> form;
    for (int k = 1; k <= 150; ++k) {
        form.push_back(Input("k" + std::to_string(k)));
    }
    std::vector<std::string> listed;
    for (size_t k = 1; k <= kListedNumberedNames; ++k) {
        listed.push_back("k" + std::to_string(k));
    }
    EXPECT_EQ(CheckHints(form, Keywords("k", 150)),
              (std::vector<HintPresence>{{"keywordTag", "k", listed, true}}));
    EXPECT_EQ(CheckHints(form, Keywords("k", 151)),
              (std::vector<HintPresence>{{"keywordTag", "k", listed, false}}));
    // A missing name past the listed ones still counts.
    form.erase(form.begin() + 139);
    EXPECT_EQ(CheckHints(form, Keywords("k", 150)),
              (std::vector<HintPresence>{{"keywordTag", "k", listed, false}}));
    // A count far beyond the page's fields ends at once.
    EXPECT_EQ(CheckHints(form, Keywords("k", INT32_MAX)),
              (std::vector<HintPresence>{{"keywordTag", "k", listed, false}}));
}

}  // namespace
}  // namespace feedcaster
