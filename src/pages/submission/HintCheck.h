#pragma once

#include <string>
#include <vector>

#include "pages/submission/FormSnapshot.h"
#include "store/DirectoryRecord.h"

namespace feedcaster {

// Whether a page still has the field that one of a directory's hints names.
struct HintPresence {
    // The hint's field in DirectoryRecord: "feedTag", "emailTag", "authorTag", "titleTag",
    // "descTag", "urlTag" or "keywordTag".
    std::string hint;
    // The hint's text as stored.
    std::string name;
    // keywordTag with a keywordNum of 2 or more: the numbered names keywordTag1 ... keywordTagN
    // (N = keywordNum) that the auto-fill forms from it, at most the first kListedNumberedNames.
    // Empty otherwise.
    std::vector<std::string> numberedNames;
    // The form has an input or a text area (of any type) named exactly so, or a field that the
    // auto-fill finds for the name (FindHintedFields); for numbered names, one for each of the N
    // names.
    bool found = false;

    bool operator==(const HintPresence&) const = default;
};

// How many numbered keyword names HintPresence lists; `found` still asks for all of them.
inline constexpr size_t kListedNumberedNames = 100;

// Every non-empty hint of `directory`, in the order feedTag, emailTag, authorTag, titleTag,
// descTag, urlTag, keywordTag, and whether `form` has a field for it. Fields are found as the
// auto-fill finds them: by name, then by name without ASCII case, then by id. Elements other than
// inputs and text areas (tag name in any letter case) do not count.
std::vector<HintPresence> CheckHints(const std::vector<FormElement>& form,
                                     const DirectoryRecord& directory);

}  // namespace feedcaster
