#include "store/FeedProfileStore.h"

#include <algorithm>
#include <array>

#include "store/FileIo.h"

namespace feedcaster {

namespace {

constexpr char kFieldEnd = '\x03';
constexpr char kNameEnd = '\x04';
constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kEscapedLineBreak = "\x01\x02";

// Appends `text` with every occurrence of `from` replaced by `to` (both two bytes long).
void AppendReplacing(std::string& out, std::string_view text, std::string_view from,
                     std::string_view to) {
    size_t start = 0;
    for (size_t hit = text.find(from); hit != std::string_view::npos;
         hit = text.find(from, start)) {
        out.append(text.substr(start, hit - start)).append(to);
        start = hit + from.size();
    }
    out.append(text.substr(start));
}

std::array<std::string*, 7> Fields(FeedProfile& profile) {
    return {&profile.feedUrl,   &profile.authorName, &profile.emailAddress,
            &profile.feedTitle, &profile.websiteUrl, &profile.feedDescription,
            &profile.feedTags};
}

std::array<const std::string*, 7> Fields(const FeedProfile& profile) {
    return {&profile.feedUrl,   &profile.authorName, &profile.emailAddress,
            &profile.feedTitle, &profile.websiteUrl, &profile.feedDescription,
            &profile.feedTags};
}

// Sets `target` to a stored text, its 0x01 0x02 pairs turned back into CR LF. Such a pair lies
// within one field or name, since neither byte is a separator, so each can be restored alone.
void AssignRestored(std::string& target, std::string_view stored) {
    if (stored.find(kEscapedLineBreak) == std::string_view::npos) {
        target.assign(stored);
        return;
    }
    target.clear();
    AppendReplacing(target, stored, kEscapedLineBreak, kLineBreak);
}

// One line without its line feed; false when a field separator is missing.
bool ParseLine(std::string_view line, FeedProfile& profile) {
    std::string_view rest = line;
    for (std::string* field : Fields(profile)) {
        const size_t end = rest.find(kFieldEnd);
        if (end == std::string_view::npos) {
            return false;
        }
        AssignRestored(*field, rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    // Each name ends with 0x04; text after the last one is not a name (a carriage return from a
    // file with CR LF line ends, or a name cut off).
    profile.submittedDirs.reserve(
        static_cast<size_t>(std::count(rest.begin(), rest.end(), kNameEnd)));
    for (size_t end = rest.find(kNameEnd); end != std::string_view::npos;
         end = rest.find(kNameEnd)) {
        AssignRestored(profile.submittedDirs.emplace_back(), rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    return true;
}

}  // namespace

FeedProfile* FeedProfileStore::FindByUrl(std::string_view feedUrl) {
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const FeedProfile& p) { return p.feedUrl == feedUrl; });
    return found == profiles.end() ? nullptr : &*found;
}

const FeedProfile* FeedProfileStore::FindByUrl(std::string_view feedUrl) const {
    return const_cast<FeedProfileStore*>(this)->FindByUrl(feedUrl);
}

FeedProfile& FeedProfileStore::StoreProfile(const FeedProfile& details) {
    const std::string feedUrl = SanitizeProfileText(details.feedUrl);
    FeedProfile* profile = FindByUrl(feedUrl);
    if (profile == nullptr) {
        profile = &profiles.emplace_back();
        profile->feedUrl = feedUrl;
    }
    auto target = Fields(*profile);
    const auto source = Fields(details);
    // The feed URL identifies the profile and stays as it is; the other six are replaced.
    for (size_t i = 1; i < target.size(); ++i) {
        *target[i] = SanitizeProfileText(*source[i]);
    }
    return *profile;
}

void MarkSubmittedDirectories(const FeedProfile& profile, DirectoryDatabase& database) {
    for (const std::string& name : profile.submittedDirs) {
        if (const auto position = database.FindByName(name)) {
            database.records[*position].isSubmitted = true;
        }
    }
}

FeedProfileLoad ParseFeedProfiles(std::string_view content) {
    FeedProfileLoad load;
    while (!content.empty()) {
        const size_t end = content.find('\n');
        const std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        FeedProfile profile;
        if (ParseLine(line, profile)) {
            load.store.profiles.push_back(std::move(profile));
        } else {
            ++load.droppedLines;
        }
    }
    return load;
}

std::string SerializeFeedProfiles(const FeedProfileStore& store) {
    std::string content;
    std::string line;
    for (const FeedProfile& profile : store.profiles) {
        line.clear();
        for (const std::string* field : Fields(profile)) {
            line.append(*field).push_back(kFieldEnd);
        }
        for (const std::string& name : profile.submittedDirs) {
            line.append(name).push_back(kNameEnd);
        }
        AppendReplacing(content, line, kLineBreak, kEscapedLineBreak);
        content.push_back('\n');
    }
    return content;
}

Result<FeedProfileLoad> LoadFeedProfiles(const std::filesystem::path& file) {
    const auto content = ReadWholeFile(file);
    if (!content) {
        return content.error();
    }
    return ParseFeedProfiles(content.value());
}

SaveError SaveFeedProfiles(const std::filesystem::path& file, const FeedProfileStore& store) {
    return WriteFileAtomically(file, SerializeFeedProfiles(store));
}

}  // namespace feedcaster
