#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace feedcaster {

// One feed the user has entered, and the directories that have already received it.
struct FeedProfile {
    // Identifies the profile (exact, case-sensitive comparison).
    std::string feedUrl;
    std::string authorName;
    std::string emailAddress;
    std::string feedTitle;
    std::string websiteUrl;
    // May hold line breaks, always as carriage return and line feed pairs.
    std::string feedDescription;
    // As the user typed them, separated by commas.
    std::string feedTags;
    // dirName of every directory that received the feed, in the order they did.
    std::vector<std::string> submittedDirs;

    bool operator==(const FeedProfile&) const = default;
};

// Makes a text storable in FeedInfo.dat: a line feed without a carriage return before it becomes
// a carriage return and line feed pair, and the separator bytes 0x03 and 0x04 are removed.
std::string SanitizeProfileText(std::string_view text);

// Records that the feed was submitted to `dirName` (sanitised), unless it already is.
void AddSubmittedName(FeedProfile& profile, std::string_view dirName);

// Forgets the first record of a submission to `dirName`, if any.
void RemoveSubmittedName(FeedProfile& profile, std::string_view dirName);

}  // namespace feedcaster
