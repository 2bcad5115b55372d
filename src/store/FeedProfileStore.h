#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/DirectoryDatabase.h"
#include "store/FeedProfile.h"
#include "store/FileError.h"

namespace feedcaster {

// The user's feed profiles in file order; profiles added during a run go to the end. The store
// itself does not prevent two profiles with the same feedUrl.
class FeedProfileStore {
public:
    std::vector<FeedProfile> profiles;

    // The first profile whose feedUrl equals `feedUrl` exactly.
    FeedProfile* FindByUrl(std::string_view feedUrl);
    const FeedProfile* FindByUrl(std::string_view feedUrl) const;

    // Stores the seven details of `details` (sanitised): a profile with that feedUrl gets them in
    // place of its own, keeping its submittedDirs; otherwise a new profile with no submitted
    // directories is appended. Returns the stored profile.
    FeedProfile& StoreProfile(const FeedProfile& details);

    bool operator==(const FeedProfileStore&) const = default;
};

// Sets isSubmitted on every record of `database` that `profile` lists as submitted; names not in
// the database are ignored. Other records keep their flags.
void MarkSubmittedDirectories(const FeedProfile& profile, DirectoryDatabase& database);

// FeedInfo.dat: one line per profile, the seven fields each followed by 0x03, then every submitted
// name followed by 0x04, then a line feed. A CR LF pair inside a line is written as 0x01 0x02.

struct FeedProfileLoad {
    FeedProfileStore store;
    // Lines without the seven field separators, which were left out.
    size_t droppedLines = 0;
};

// Parses the content of FeedInfo.dat. Lines of any length are read whole; a damaged line is
// dropped and the others load.
FeedProfileLoad ParseFeedProfiles(std::string_view content);

// The content of FeedInfo.dat for `store`.
std::string SerializeFeedProfiles(const FeedProfileStore& store);

// Reads FeedInfo.dat. A file that cannot be read (also a missing one) gives its error.
Result<FeedProfileLoad> LoadFeedProfiles(const std::filesystem::path& file);

// Replaces FeedInfo.dat with the store; on failure the old file stays whole.
[[nodiscard]] SaveError SaveFeedProfiles(const std::filesystem::path& file,
                                         const FeedProfileStore& store);

}  // namespace feedcaster
