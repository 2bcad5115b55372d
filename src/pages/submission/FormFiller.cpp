#include "pages/submission/FormFiller.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>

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
        const std::string type = LowerText(element.type);
        if (type.empty() || type == "text") {
            return FieldKind::kTextInput;
        }
    }
    return FieldKind::kNone;
}

// An empty hint means the directory's form has no such field, so it matches nothing, not even an
// element without a name.
bool NameMatches(std::string_view hint, std::string_view name) {
    return !hint.empty() && hint == name;
}

bool IsTrimmedWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// k when `name` is `stem` followed by k in decimal without leading zeros, 1 <= k <= `count`; the
// same as comparing `name` with each of "%s%d" for k = 1 .. count, without forming the names.
std::optional<size_t> NumberedFieldIndex(std::string_view name, std::string_view stem,
                                         size_t count) {
    if (!name.starts_with(stem)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(stem.size());
    if (digits.empty() || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    size_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number > count) {
        return std::nullopt;
    }
    return number;
}

// The input rules, tried in order; the first rule whose hint equals the name decides, whether or
// not it writes. Nothing means the element is left as it is.
std::optional<std::string_view> InputValueFor(const FormElement& element,
                                              std::string_view loweredValue,
                                              const DirectoryRecord& directory,
                                              const FeedProfile& profile,
                                              const std::vector<std::string>& tagList) {
    const std::string_view name = element.name;
    const bool placeholder = IsPlaceholderValue(loweredValue);
    if (NameMatches(directory.feedTag, name)) {
        return placeholder ? std::optional<std::string_view>(profile.feedUrl) : std::nullopt;
    }
    if (NameMatches(directory.urlTag, name)) {
        return placeholder ? std::optional<std::string_view>(profile.websiteUrl) : std::nullopt;
    }
    // The remaining rules only ever fill empty inputs.
    if (!loweredValue.empty()) {
        return std::nullopt;
    }
    if (NameMatches(directory.emailTag, name)) {
        return profile.emailAddress;
    }
    if (NameMatches(directory.authorTag, name)) {
        return profile.authorName;
    }
    if (NameMatches(directory.titleTag, name)) {
        return profile.feedTitle;
    }
    if (NameMatches(directory.descTag, name)) {
        return profile.feedDescription;
    }
    if (directory.keywordTag.empty()) {
        return std::nullopt;
    }
    if (directory.keywordNum <= 1) {
        if (name == directory.keywordTag) {
            return profile.feedTags;
        }
        return std::nullopt;
    }
    const size_t count = std::min(static_cast<size_t>(directory.keywordNum), tagList.size());
    if (const auto k = NumberedFieldIndex(name, directory.keywordTag, count)) {
        return tagList[*k - 1];
    }
    return std::nullopt;
}

// The text-area rules: description first, then website URL, then feed URL. Text areas never take
// the e-mail address, author, title or tags.
std::optional<std::string_view> TextAreaValueFor(const FormElement& element,
                                                 std::string_view loweredValue,
                                                 const DirectoryRecord& directory,
                                                 const FeedProfile& profile) {
    const std::string_view name = element.name;
    if (NameMatches(directory.descTag, name)) {
        return loweredValue.empty() ? std::optional<std::string_view>(profile.feedDescription)
                                    : std::nullopt;
    }
    if (NameMatches(directory.urlTag, name)) {
        return IsPlaceholderValue(loweredValue)
                   ? std::optional<std::string_view>(profile.websiteUrl)
                   : std::nullopt;
    }
    if (NameMatches(directory.feedTag, name)) {
        return IsPlaceholderValue(loweredValue) ? std::optional<std::string_view>(profile.feedUrl)
                                                : std::nullopt;
    }
    return std::nullopt;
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
    for (size_t index = 0; index < form.size(); ++index) {
        const FormElement& element = form[index];
        const FieldKind kind = KindOf(element);
        if (kind == FieldKind::kNone) {
            continue;
        }
        const std::string loweredValue = LowerText(element.value);
        const std::optional<std::string_view> value =
            kind == FieldKind::kTextInput
                ? InputValueFor(element, loweredValue, directory, profile, tagList)
                : TextAreaValueFor(element, loweredValue, directory, profile);
        if (value) {
            AddWrite(writes, form, index, *value);
        }
    }
    return writes;
}

std::vector<FieldWrite> ClearFields(const std::vector<FormElement>& form) {
    std::vector<FieldWrite> writes;
    for (size_t index = 0; index < form.size(); ++index) {
        if (KindOf(form[index]) != FieldKind::kNone) {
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
