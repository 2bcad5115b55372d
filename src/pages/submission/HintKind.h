#pragma once

#include <array>
#include <string>

#include "store/DirectoryRecord.h"

namespace feedcaster {

// The seven details of a feed that a directory's form can ask for, each named by one hint of the
// directory's record.
enum class HintKind { kFeedUrl, kWebsiteUrl, kFeedTitle, kDescription, kAuthor, kEmail, kTags };

inline constexpr std::array<HintKind, 7> kAllHintKinds = {
    HintKind::kFeedUrl, HintKind::kWebsiteUrl, HintKind::kFeedTitle, HintKind::kDescription,
    HintKind::kAuthor,  HintKind::kEmail,      HintKind::kTags,
};

// The record's hint for `kind`: the name of the form field that takes that detail. For the tags
// it is the field's name, or with a keywordNum above 1 the stem of the numbered fields.
inline std::string& HintOf(DirectoryRecord& directory, HintKind kind) {
    switch (kind) {
        case HintKind::kFeedUrl:
            return directory.feedTag;
        case HintKind::kWebsiteUrl:
            return directory.urlTag;
        case HintKind::kFeedTitle:
            return directory.titleTag;
        case HintKind::kDescription:
            return directory.descTag;
        case HintKind::kAuthor:
            return directory.authorTag;
        case HintKind::kEmail:
            return directory.emailTag;
        case HintKind::kTags:
            return directory.keywordTag;
    }
    return directory.feedTag;
}

inline const std::string& HintOf(const DirectoryRecord& directory, HintKind kind) {
    return HintOf(const_cast<DirectoryRecord&>(directory), kind);
}

}  // namespace feedcaster
