#include "pages/submission/FormFiller.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

namespace feedcaster {
namespace {

enum class FieldKind { kNone, kTextInput, kTextArea };

// Whether the element is a field that auto-fill and "Clear All" write. A document reports an input
// without a type attribute as "text"; an empty type in a snapshot means the same.
FieldKind KindOf(const FormElement& element) {
    const std::string tag = LowerText(element.tag);
    if (tag == "textarea") {
        return FieldKind::kTextArea;
    }
    if (tag == "input") {
        // An unknown type is a text input, as browsers treat it; the types listed here cannot
        // hold a URL, an address or a line of text.
        static constexpr std::string_view kExcluded[] = {
            "checkbox", "radio",  "hidden",         "password", "file", "number",
            "date",     "time",   "datetime-local", "month",    "week", "color",
            "range",    "submit", "reset",          "button",   "image"};
        const std::string type = LowerText(element.type);
        if (std::find(std::begin(kExcluded), std::end(kExcluded), type) == std::end(kExcluded)) {
            return FieldKind::kTextInput;
        }
    }
    return FieldKind::kNone;
}

// What "Clear All" empties: text areas and inputs of type text or without one.
bool IsPlainTextField(const FormElement& element) {
    const std::string tag = LowerText(element.tag);
    const std::string type = LowerText(element.type);
    return tag == "textarea" || (tag == "input" && (type.empty() || type == "text"));
}

// The hints that FillForm applies, one bit each in Found::hints.
enum HintBit : unsigned {
    kFeed = 1u << 0,
    kUrl = 1u << 1,
    kEmail = 1u << 2,
    kAuthor = 1u << 3,
    kTitle = 1u << 4,
    kDesc = 1u << 5,
    kKeyword = 1u << 6,
};

// Which hints found each element of a form: `hints` holds HintBit flags, `tagNumber` the k of the
// numbered tag field keywordTag<k> that found it (0 for none).
struct Found {
    std::vector<unsigned> hints;
    std::vector<size_t> tagNumber;
};

bool IsTrimmedWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The input rules, tried in order; the first rule whose hint equals the name decides, whether or
// not it writes. Nothing means the element is left as it is.
std::optional<std::string_view> InputValueFor(unsigned hints, size_t tagNumber,
                                              std::string_view loweredValue,
                                              const DirectoryRecord& directory,
                                              const FeedProfile& profile,
                                              const std::vector<std::string>& tagList) {
    const bool placeholder = IsPlaceholderValue(loweredValue);
    if ((hints & kFeed) != 0) {
        return placeholder ? std::optional<std::string_view>(profile.feedUrl) : std::nullopt;
    }
    if ((hints & kUrl) != 0) {
        return placeholder ? std::optional<std::string_view>(profile.websiteUrl) : std::nullopt;
    }
    // The remaining rules only ever fill empty inputs.
    if (!loweredValue.empty()) {
        return std::nullopt;
    }
    if ((hints & kEmail) != 0) {
        return profile.emailAddress;
    }
    if ((hints & kAuthor) != 0) {
        return profile.authorName;
    }
    if ((hints & kTitle) != 0) {
        return profile.feedTitle;
    }
    if ((hints & kDesc) != 0) {
        return profile.feedDescription;
    }
    if (directory.keywordTag.empty()) {
        return std::nullopt;
    }
    if (directory.keywordNum <= 1) {
        if ((hints & kKeyword) != 0) {
            return profile.feedTags;
        }
        return std::nullopt;
    }
    if (tagNumber != 0) {
        return tagList[tagNumber - 1];
    }
    return std::nullopt;
}

// The text-area rules: description first, then website URL, then feed URL, then the single
// keyword field, which takes the tags joined by ", " while empty. Text areas never take the e-mail
// address, author, title or a numbered tag.
std::optional<std::string_view> TextAreaValueFor(unsigned hints, std::string_view loweredValue,
                                                 const DirectoryRecord& directory,
                                                 const FeedProfile& profile,
                                                 const std::string& joinedTags) {
    if ((hints & kDesc) != 0) {
        return loweredValue.empty() ? std::optional<std::string_view>(profile.feedDescription)
                                    : std::nullopt;
    }
    if ((hints & kUrl) != 0) {
        return IsPlaceholderValue(loweredValue)
                   ? std::optional<std::string_view>(profile.websiteUrl)
                   : std::nullopt;
    }
    if ((hints & kFeed) != 0) {
        return IsPlaceholderValue(loweredValue) ? std::optional<std::string_view>(profile.feedUrl)
                                                : std::nullopt;
    }
    if ((hints & kKeyword) != 0 && directory.keywordNum <= 1) {
        return loweredValue.empty() ? std::optional<std::string_view>(joinedTags) : std::nullopt;
    }
    return std::nullopt;
}

// Every hint of `directory` applied to `form` with FindHintedFields.
Found FindAll(const std::vector<FormElement>& form, const DirectoryRecord& directory,
              const std::vector<std::string>& tagList) {
    Found found{std::vector<unsigned>(form.size(), 0u), std::vector<size_t>(form.size(), 0)};
    const std::pair<unsigned, const std::string*> plain[] = {
        {kFeed, &directory.feedTag},   {kUrl, &directory.urlTag},
        {kEmail, &directory.emailTag}, {kAuthor, &directory.authorTag},
        {kTitle, &directory.titleTag}, {kDesc, &directory.descTag},
    };
    for (const auto& [bit, hint] : plain) {
        for (size_t index : FindHintedFields(form, *hint)) {
            found.hints[index] |= bit;
        }
    }
    if (directory.keywordTag.empty()) {
        return found;
    }
    if (directory.keywordNum <= 1) {
        for (size_t index : FindHintedFields(form, directory.keywordTag)) {
            found.hints[index] |= kKeyword;
        }
        return found;
    }
    const size_t count = std::min(static_cast<size_t>(directory.keywordNum), tagList.size());
    for (size_t k = 1; k <= count; ++k) {
        for (size_t index : FindHintedFields(form, directory.keywordTag + std::to_string(k))) {
            if (found.tagNumber[index] == 0) {
                found.tagNumber[index] = k;
            }
        }
    }
    return found;
}

// Every write raises the page's input and change events, so one that would not change the value
// is left out: pages whose scripts validate on those events see only real edits.
void AddWrite(std::vector<FieldWrite>& writes, const std::vector<FormElement>& form, size_t index,
              std::string_view value) {
    if (form[index].value != value) {
        writes.push_back(FieldWrite{index, std::string(value)});
    }
}

}  // namespace

bool IsPlaceholderValue(std::string_view loweredValue) {
    return loweredValue.empty() || loweredValue == "http://" || loweredValue.starts_with("enter");
}

std::vector<std::string> BuildTagList(std::string_view feedTags) {
    std::vector<std::string> tags;
    size_t start = 0;
    while (start <= feedTags.size()) {
        size_t end = feedTags.find(',', start);
        if (end == std::string_view::npos) {
            end = feedTags.size();
        }
        std::string_view piece = feedTags.substr(start, end - start);
        while (!piece.empty() && IsTrimmedWhiteSpace(piece.front())) {
            piece.remove_prefix(1);
        }
        while (!piece.empty() && IsTrimmedWhiteSpace(piece.back())) {
            piece.remove_suffix(1);
        }
        if (!piece.empty()) {
            tags.emplace_back(piece);
        }
        start = end + 1;
    }
    return tags;
}

std::vector<FieldWrite> FillForm(const std::vector<FormElement>& form,
                                 const DirectoryRecord& directory, const FeedProfile& profile,
                                 const std::vector<std::string>& tagList) {
    std::vector<FieldWrite> writes;
    const Found found = FindAll(form, directory, tagList);
    std::string joinedTags;
    for (const std::string& tag : tagList) {
        joinedTags += joinedTags.empty() ? tag : ", " + tag;
    }
    for (size_t index = 0; index < form.size(); ++index) {
        const FormElement& element = form[index];
        const FieldKind kind = KindOf(element);
        if (kind == FieldKind::kNone) {
            continue;
        }
        const std::string loweredValue = LowerText(element.value);
        const std::optional<std::string_view> value =
            kind == FieldKind::kTextInput
                ? InputValueFor(found.hints[index], found.tagNumber[index], loweredValue, directory,
                                profile, tagList)
                : TextAreaValueFor(found.hints[index], loweredValue, directory, profile,
                                   joinedTags);
        if (value) {
            AddWrite(writes, form, index, *value);
        }
    }
    return writes;
}

std::vector<size_t> FindHintedFields(const std::vector<FormElement>& form, std::string_view hint) {
    std::vector<size_t> found;
    if (hint.empty()) {
        return found;
    }
    const std::pair<std::string FormElement::*, bool> rules[] = {
        {&FormElement::name, false},
        {&FormElement::name, true},
        {&FormElement::id, false},
        {&FormElement::id, true},
    };
    for (const auto& [attribute, caseless] : rules) {
        for (size_t index = 0; index < form.size(); ++index) {
            const std::string& text = form[index].*attribute;
            if (KindOf(form[index]) != FieldKind::kNone &&
                (caseless ? EqualsIgnoringAsciiCase(text, hint) : text == hint)) {
                found.push_back(index);
            }
        }
        if (!found.empty()) {
            return found;
        }
    }
    return found;
}

std::vector<FieldWrite> ClearFields(const std::vector<FormElement>& form) {
    std::vector<FieldWrite> writes;
    for (size_t index = 0; index < form.size(); ++index) {
        if (IsPlainTextField(form[index])) {
            AddWrite(writes, form, index, "");
        }
    }
    return writes;
}

std::vector<std::string> HintedNames(const DirectoryRecord& directory,
                                     const std::vector<std::string>& tagList) {
    std::vector<std::string> names;
    for (const std::string* hint :
         {&directory.feedTag, &directory.urlTag, &directory.emailTag, &directory.authorTag,
          &directory.titleTag, &directory.descTag}) {
        if (!hint->empty()) {
            names.push_back(*hint);
        }
    }
    if (directory.keywordTag.empty()) {
        return names;
    }
    if (directory.keywordNum <= 1) {
        names.push_back(directory.keywordTag);
        return names;
    }
    const size_t count = std::min(static_cast<size_t>(directory.keywordNum), tagList.size());
    for (size_t k = 1; k <= count; ++k) {
        names.push_back(directory.keywordTag + std::to_string(k));
    }
    return names;
}

}  // namespace feedcaster
