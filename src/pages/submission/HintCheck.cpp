#include "pages/submission/HintCheck.h"

#include <string_view>
#include <unordered_set>

#include "pages/submission/FormFiller.h"
#include "store/AsciiCase.h"

namespace feedcaster {

std::vector<HintPresence> CheckHints(const std::vector<FormElement>& form,
                                     const DirectoryRecord& directory) {
    std::unordered_set<std::string_view> fieldNames;
    for (const FormElement& element : form) {
        const std::string tag = LowerText(element.tag);
        if (tag == "input" || tag == "textarea") {
            fieldNames.insert(element.name);
        }
    }
    // A field of the exact name counts whatever its input type, as it always did; otherwise the
    // hint is present when the auto-fill would find a field for it.
    const auto has = [&fieldNames, &form](std::string_view name) {
        return fieldNames.find(name) != fieldNames.end() || !FindHintedFields(form, name).empty();
    };

    std::vector<HintPresence> presence;
    const std::pair<const char*, const std::string*> plainHints[] = {
        {"feedTag", &directory.feedTag},     {"emailTag", &directory.emailTag},
        {"authorTag", &directory.authorTag}, {"titleTag", &directory.titleTag},
        {"descTag", &directory.descTag},     {"urlTag", &directory.urlTag},
    };
    for (const auto& [hint, name] : plainHints) {
        if (!name->empty()) {
            presence.push_back({hint, *name, {}, has(*name)});
        }
    }

    const std::string& keywordTag = directory.keywordTag;
    if (keywordTag.empty()) {
        return presence;
    }
    if (directory.keywordNum <= 1) {
        presence.push_back({"keywordTag", keywordTag, {}, has(keywordTag)});
        return presence;
    }
    HintPresence keywords{"keywordTag", keywordTag, {}, true};
    const size_t count = static_cast<size_t>(directory.keywordNum);
    // Distinct names beyond the number of fields cannot all be present, so the walk stops there.
    for (size_t k = 1; k <= count && (keywords.found || k <= kListedNumberedNames); ++k) {
        const std::string numbered = keywordTag + std::to_string(k);
        if (k <= kListedNumberedNames) {
            keywords.numberedNames.push_back(numbered);
        }
        if (keywords.found && (k > form.size() || !has(numbered))) {
            keywords.found = false;
        }
    }
    presence.push_back(std::move(keywords));
    return presence;
}

}  // namespace feedcaster
