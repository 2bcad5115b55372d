/*
 * Checks how hints taught for a directory change the record the directory list gives for it. Each
 * taught kind replaces the list's field of that kind in the effective record, a taught tags field
 * replaces the numbered tags, and a field the list names for another kind stops counting there.
 * Directory names must match exactly, while field names taught for one kind are taken from any
 * other kind that held them in other letters. A directory drops out once its last kind is
 * forgotten.
 */
#include "pages/submission/TaughtHints.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace feedcaster {
namespace {

// A list record with every hint set, numbered tags "kw1".."kw3".
DirectoryRecord Listed() {
    DirectoryRecord record;
    record.dirName = "Gamma";
    record.submitUrl = "http://gamma.example/add";
    record.feedTag = "rss";
    record.urlTag = "site";
    record.titleTag = "title";
    record.descTag = "about";
    record.authorTag = "who";
    record.emailTag = "mail";
    record.keywordTag = "kw";
    // The tags case below expects this count to fall to 0 when a tags field is taught, so the
    // effective record names one field instead of three.
    record.keywordNum = 3;
    return record;
}

TEST(TaughtHints, TheTaughtHintOverridesTheListsHintOfItsKind) {
    // Each row teaches some kinds for "Gamma" and gives the edits to Listed() that the effective
    // record must show.
    struct Case {
        const char* name;
        std::vector<std::pair<HintKind, std::string>> taught;
        // Changes to Listed() that the effective record shows.
        std::function<void(DirectoryRecord&)> expected;
    };
    // In the fifth row "RSS" is taught as the website field; it matches the list's feed tag "rss"
    // in other letters, so the feed tag is cleared rather than left naming the same field.
    const Case cases[] = {
        {"nothing taught", {}, [](DirectoryRecord&) {}},
        {"one kind",
         {{HintKind::kEmail, "contact_email"}},
         [](DirectoryRecord& r) { r.emailTag = "contact_email"; }},
        {"every kind but tags",
         {{HintKind::kFeedUrl, "f"},
          {HintKind::kWebsiteUrl, "w"},
          {HintKind::kFeedTitle, "t"},
          {HintKind::kDescription, "d"},
          {HintKind::kAuthor, "a"},
          {HintKind::kEmail, "e"}},
         [](DirectoryRecord& r) {
             r.feedTag = "f", r.urlTag = "w", r.titleTag = "t", r.descTag = "d";
             r.authorTag = "a", r.emailTag = "e";
         }},
        {"tags over numbered tags: one tags field",
         {{HintKind::kTags, "keywords"}},
         [](DirectoryRecord& r) { r.keywordTag = "keywords", r.keywordNum = 0; }},
        {"a field the list names for another kind takes only the taught one",
         {{HintKind::kWebsiteUrl, "RSS"}},
         [](DirectoryRecord& r) { r.urlTag = "RSS", r.feedTag.clear(); }},
        {"a field taught where the list had none",
         {{HintKind::kAuthor, "owner"}},
         [](DirectoryRecord& r) { r.authorTag = "owner"; }},
    };
    // A fresh TaughtHints per row keeps one row's teaching out of the next.
    for (const Case& c : cases) {
        TaughtHints taught;
        for (const auto& [kind, field] : c.taught) {
            taught.Teach("Gamma", kind, field);
        }
        DirectoryRecord expected = Listed();
        c.expected(expected);
        // The row's name is streamed into the failure so a broken row can be told apart.
        EXPECT_EQ(EffectiveRecord(Listed(), taught), expected) << c.name;
        // Another directory's hints change nothing.
        DirectoryRecord other = Listed();
        // Only "Gamma" was taught, so a record named "Delta" must come back exactly as listed.
        other.dirName = "Delta";
        EXPECT_EQ(EffectiveRecord(other, taught), other) << c.name;
    }
}

TEST(TaughtHints, TheNameMustMatchExactlyAndTheKindsAreExposed) {
    TaughtHints taught;
    taught.Teach("Gamma", HintKind::kEmail, "e");
    taught.Teach("Gamma", HintKind::kTags, "k");
    // "gamma" differs from "Gamma" only in case, and the record still comes back unchanged:
    // directory names are compared exactly, unlike field names.
    DirectoryRecord lower = Listed();
    lower.dirName = "gamma";
    EXPECT_EQ(EffectiveRecord(lower, taught), lower);
    EXPECT_EQ(TaughtKinds(taught, "Gamma"),
              (std::set<HintKind>{HintKind::kEmail, HintKind::kTags}));
    // An unknown directory gives an empty set rather than an error.
    EXPECT_EQ(TaughtKinds(taught, "gamma"), std::set<HintKind>{});
    EXPECT_TRUE(taught.HasHints("Gamma"));
    EXPECT_FALSE(taught.HasHints("Delta"));
}

TEST(TaughtHints, OneFieldTakesOneKindAndForgettingTheLastKindDropsTheDirectory) {
    TaughtHints taught;
    taught.Teach("Gamma", HintKind::kFeedUrl, "url");
    taught.Teach("Gamma", HintKind::kEmail, "mail");
    // The same field, in other letters, taught as the website: it is no longer the feed's.
    taught.Teach("Gamma", HintKind::kWebsiteUrl, "URL");
    // Teaching "URL" took "url" away from the feed URL, so only two kinds remain, and the website
    // holds the letters as last taught.
    EXPECT_EQ(taught.For("Gamma").kinds,
              (std::map<HintKind, std::string>{{HintKind::kWebsiteUrl, "URL"},
                                               {HintKind::kEmail, "mail"}}));
    // Forget returns false when the kind holds nothing, here because the earlier Teach already
    // removed it.
    EXPECT_FALSE(taught.Forget("Gamma", HintKind::kFeedUrl));
    EXPECT_TRUE(taught.Forget("Gamma", HintKind::kWebsiteUrl));
    EXPECT_TRUE(taught.Forget("Gamma", HintKind::kEmail));
    // Once the last kind is forgotten the directory itself is removed, not kept as an empty group.
    EXPECT_FALSE(taught.HasHints("Gamma"));
    EXPECT_TRUE(taught.directories().empty());
    // A directory never taught also gives false.
    EXPECT_FALSE(taught.Forget("Delta", HintKind::kEmail));
}

}  // namespace
}  // namespace feedcaster
