#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/submission/HintKind.h"
#include "store/DirectoryRecord.h"

namespace feedcaster {

// The fields the user taught for one directory: for each kind taught, the name (or id) of the
// field that takes that detail. `otherKeys` holds entries of kinds this version does not know
// (written by a later one), kept as read so that a save does not lose them.
struct DirectoryHints {
    std::map<HintKind, std::string> kinds;
    std::vector<std::pair<std::string, std::string>> otherKeys;

    bool operator==(const DirectoryHints&) const = default;
};

// The fields the user taught, per directory, keyed by the directory's name exactly as the list
// has it; the list's updates keep them, since they replace only the list.
class TaughtHints {
public:
    // What the user taught for the directory named `dirName`; an empty set when nothing.
    const DirectoryHints& For(std::string_view dirName) const;
    // Whether any kind is taught for the directory.
    bool HasHints(std::string_view dirName) const;

    // `field` takes the detail `kind` on the directory's form, in place of the field that
    // another kind was taught for with the same name (compared without ASCII case): one field
    // takes one detail.
    void Teach(const std::string& dirName, HintKind kind, const std::string& field);
    // Forgets what was taught for `kind`; whether anything was.
    bool Forget(std::string_view dirName, HintKind kind);
    // Sets what was read from a file for one directory, replacing what it had.
    void Set(const std::string& dirName, DirectoryHints hints);

    const std::map<std::string, DirectoryHints, std::less<>>& directories() const {
        return directories_;
    }

    bool operator==(const TaughtHints&) const = default;

private:
    std::map<std::string, DirectoryHints, std::less<>> directories_;
};

// The kinds taught for the directory named `dirName`, which auto-fill finds by the user's hint
// instead of the list's.
std::set<HintKind> TaughtKinds(const TaughtHints& taught, std::string_view dirName);

// The record the auto-fill works with: `listed` (the list's record) with every hint taught for
// its directory in place of the list's hint of that kind. A taught tags field is the single tags
// field (keywordNum 0), whatever numbered fields the list named. A list hint of a kind not taught
// that names a taught field (compared without ASCII case) is dropped, since the user said which
// detail that field takes.
DirectoryRecord EffectiveRecord(const DirectoryRecord& listed, const TaughtHints& taught);

}  // namespace feedcaster
