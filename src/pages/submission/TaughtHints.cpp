/*
 * Keeps, per directory name, the form fields the user taught for each kind of feed detail, and
 * lays them over the list's own record for auto-fill. Teach always adds a kind, while Forget and
 * Set drop a directory once it holds nothing. For therefore falls back to one shared empty value
 * for any absent name.
 */
#include "pages/submission/TaughtHints.h"

#include "store/AsciiCase.h"

namespace feedcaster {

const DirectoryHints& TaughtHints::For(std::string_view dirName) const {
    // The shared empty value lets callers hold a reference even for an unknown directory; a found
    // entry's reference lasts only until that directory is erased or replaced.
    static const DirectoryHints kNone;
    const auto found = directories_.find(dirName);
    return found == directories_.end() ? kNone : found->second;
}

bool TaughtHints::HasHints(std::string_view dirName) const {
    return !For(dirName).kinds.empty();
}

void TaughtHints::Teach(const std::string& dirName, HintKind kind, const std::string& field) {
    std::map<HintKind, std::string>& kinds = directories_[dirName].kinds;
    // Example: Author taught as "Name", then Email taught as "NAME", removes Author, leaving one
    // kind for that field.
    std::erase_if(kinds, [&](const auto& taught) {
        return taught.first != kind && EqualsIgnoringAsciiCase(taught.second, field);
    });
    kinds[kind] = field;
}

bool TaughtHints::Forget(std::string_view dirName, HintKind kind) {
    const auto found = directories_.find(dirName);
    if (found == directories_.end() || found->second.kinds.erase(kind) == 0) {
        return false;
    }
    // Removes the directory only when its unknown keys are empty as well, so keys read from a file
    // survive.
    if (found->second == DirectoryHints{}) {
        directories_.erase(found);
    }
    return true;
}

void TaughtHints::Set(const std::string& dirName, DirectoryHints hints) {
    if (hints == DirectoryHints{}) {
        directories_.erase(dirName);
        return;
    }
    directories_[dirName] = std::move(hints);
}

std::set<HintKind> TaughtKinds(const TaughtHints& taught, std::string_view dirName) {
    std::set<HintKind> kinds;
    for (const auto& [kind, field] : taught.For(dirName).kinds) {
        kinds.insert(kind);
    }
    return kinds;
}

DirectoryRecord EffectiveRecord(const DirectoryRecord& listed, const TaughtHints& taught) {
    const std::map<HintKind, std::string>& kinds = taught.For(listed.dirName).kinds;
    if (kinds.empty()) {
        return listed;
    }
    DirectoryRecord record = listed;
    for (const HintKind kind : kAllHintKinds) {
        const auto own = kinds.find(kind);
        if (own != kinds.end()) {
            HintOf(record, kind) = own->second;
            continue;
        }
        // A kind that was not taught loses its list hint when that hint names a field taught for
        // another kind, e.g. a list's Author hint "email" when Email was taught as "Email".
        std::string& hint = HintOf(record, kind);
        for (const auto& [otherKind, field] : kinds) {
            if (EqualsIgnoringAsciiCase(hint, field)) {
                hint.clear();
                break;
            }
        }
    }
    if (kinds.contains(HintKind::kTags)) {
        // The taught tags field replaces any numbered tag fields.
        record.keywordNum = 0;
    }
    return record;
}

}  // namespace feedcaster
