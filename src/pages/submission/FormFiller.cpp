#include "pages/submission/FormFiller.h"

#include <algorithm>
#include <array>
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
    if (element.trap) {
        return FieldKind::kNone;
    }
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

// The hint kind of each HintBit, in bit order.
constexpr std::array<HintKind, 7> kKindOfBit = {
    HintKind::kFeedUrl,   HintKind::kWebsiteUrl,  HintKind::kEmail, HintKind::kAuthor,
    HintKind::kFeedTitle, HintKind::kDescription, HintKind::kTags,
};

unsigned BitIndex(unsigned bit) {
    unsigned index = 0;
    while ((bit >>= 1) != 0) {
        ++index;
    }
    return index;
}

// Which hints found each element of a form: `hints` holds HintBit flags, `rules` the rule each
// hint found it by, `tagNumber` the k of the numbered tag field keywordTag<k> that found it (0 for
// none; its rule is the keyword hint's).
struct Found {
    std::vector<unsigned> hints;
    std::vector<std::array<MatchRule, 7>> rules;
    std::vector<size_t> tagNumber;
};

// A value chosen for a field and the hint (HintBit) whose rule chose it.
struct Choice {
    std::string_view value;
    unsigned bit;
};

bool IsTrimmedWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The input rules, tried in order; the first rule whose hint equals the name decides, whether or
// not it writes. Nothing means the element is left as it is.
std::optional<Choice> InputValueFor(unsigned hints, size_t tagNumber, std::string_view loweredValue,
                                    const DirectoryRecord& directory, const FeedProfile& profile,
                                    const std::vector<std::string>& tagList) {
    const bool placeholder = IsPlaceholderValue(loweredValue);
    if ((hints & kFeed) != 0) {
        return placeholder ? std::optional<Choice>(Choice{profile.feedUrl, kFeed}) : std::nullopt;
    }
    if ((hints & kUrl) != 0) {
        return placeholder ? std::optional<Choice>(Choice{profile.websiteUrl, kUrl}) : std::nullopt;
    }
    // The remaining rules only ever fill empty inputs.
    if (!loweredValue.empty()) {
        return std::nullopt;
    }
    if ((hints & kEmail) != 0) {
        return Choice{profile.emailAddress, kEmail};
    }
    if ((hints & kAuthor) != 0) {
        return Choice{profile.authorName, kAuthor};
    }
    if ((hints & kTitle) != 0) {
        return Choice{profile.feedTitle, kTitle};
    }
    if ((hints & kDesc) != 0) {
        return Choice{profile.feedDescription, kDesc};
    }
    if (directory.keywordTag.empty()) {
        return std::nullopt;
    }
    if (directory.keywordNum <= 1) {
        if ((hints & kKeyword) != 0) {
            return Choice{profile.feedTags, kKeyword};
        }
        return std::nullopt;
    }
    if (tagNumber != 0) {
        return Choice{tagList[tagNumber - 1], kKeyword};
    }
    return std::nullopt;
}

// The text-area rules: description first, then website URL, then feed URL, then the single
// keyword field, which takes the tags joined by ", " while empty. Text areas never take the e-mail
// address, author, title or a numbered tag.
std::optional<Choice> TextAreaValueFor(unsigned hints, std::string_view loweredValue,
                                       const DirectoryRecord& directory, const FeedProfile& profile,
                                       const std::string& joinedTags) {
    if ((hints & kDesc) != 0) {
        return loweredValue.empty() ? std::optional<Choice>(Choice{profile.feedDescription, kDesc})
                                    : std::nullopt;
    }
    if ((hints & kUrl) != 0) {
        return IsPlaceholderValue(loweredValue)
                   ? std::optional<Choice>(Choice{profile.websiteUrl, kUrl})
                   : std::nullopt;
    }
    if ((hints & kFeed) != 0) {
        return IsPlaceholderValue(loweredValue)
                   ? std::optional<Choice>(Choice{profile.feedUrl, kFeed})
                   : std::nullopt;
    }
    if ((hints & kKeyword) != 0 && directory.keywordNum <= 1) {
        return loweredValue.empty() ? std::optional<Choice>(Choice{joinedTags, kKeyword})
                                    : std::nullopt;
    }
    return std::nullopt;
}

// Every hint of `directory` applied to `form` with FindHintedFields.
Found FindAll(const std::vector<FormElement>& form, const DirectoryRecord& directory,
              const std::vector<std::string>& tagList) {
    Found found{std::vector<unsigned>(form.size(), 0u), {}, std::vector<size_t>(form.size(), 0)};
    found.rules.resize(form.size());
    const auto mark = [&found](const HintedFields& hinted, unsigned bit) {
        for (size_t index : hinted.fields) {
            found.hints[index] |= bit;
            found.rules[index][BitIndex(bit)] = hinted.rule;
        }
    };
    const std::pair<unsigned, const std::string*> plain[] = {
        {kFeed, &directory.feedTag},   {kUrl, &directory.urlTag},
        {kEmail, &directory.emailTag}, {kAuthor, &directory.authorTag},
        {kTitle, &directory.titleTag}, {kDesc, &directory.descTag},
    };
    for (const auto& [bit, hint] : plain) {
        mark(FindHintedFieldsByRule(form, *hint), bit);
    }
    if (directory.keywordTag.empty()) {
        return found;
    }
    if (directory.keywordNum <= 1) {
        mark(FindHintedFieldsByRule(form, directory.keywordTag), kKeyword);
        return found;
    }
    const size_t count = std::min(static_cast<size_t>(directory.keywordNum), tagList.size());
    for (size_t k = 1; k <= count; ++k) {
        const HintedFields hinted =
            FindHintedFieldsByRule(form, directory.keywordTag + std::to_string(k));
        for (size_t index : hinted.fields) {
            if (found.tagNumber[index] == 0) {
                found.tagNumber[index] = k;
                found.rules[index][BitIndex(kKeyword)] = hinted.rule;
            }
        }
    }
    return found;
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

std::vector<std::optional<FieldDecision>> DecideFields(const std::vector<FormElement>& form,
                                                       const DirectoryRecord& directory,
                                                       const FeedProfile& profile,
                                                       const std::vector<std::string>& tagList,
                                                       const FillOptions& options) {
    std::vector<std::optional<FieldDecision>> decisions(form.size());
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
        const std::optional<Choice> choice =
            kind == FieldKind::kTextInput
                ? InputValueFor(found.hints[index], found.tagNumber[index], loweredValue, directory,
                                profile, tagList)
                : TextAreaValueFor(found.hints[index], loweredValue, directory, profile,
                                   joinedTags);
        if (!choice) {
            continue;
        }
        const unsigned bitIndex = BitIndex(choice->bit);
        const bool taught = options.taught.contains(kKindOfBit[bitIndex]);
        decisions[index] = FieldDecision{
            std::string(choice->value),
            std::string(taught ? "taught" : MatchRuleName(found.rules[index][bitIndex]))};
    }
    return decisions;
}

std::vector<FieldWrite> FillForm(const std::vector<FormElement>& form,
                                 const DirectoryRecord& directory, const FeedProfile& profile,
                                 const std::vector<std::string>& tagList,
                                 const FillOptions& options) {
    std::vector<FieldWrite> writes;
    const auto decisions = DecideFields(form, directory, profile, tagList, options);
    for (size_t index = 0; index < form.size(); ++index) {
        const auto& decision = decisions[index];
        // Every write raises the page's input and change events, so one that would not change the
        // value is left out: pages whose scripts validate on those events see only real edits.
        if (!decision || form[index].value == decision->value) {
            continue;
        }
        if (options.lateFields && (!form[index].value.empty() || form[index].touched)) {
            continue;
        }
        writes.push_back(FieldWrite{index, decision->value, decision->rule});
    }
    return writes;
}

bool IsFillableField(const FormElement& element) {
    return KindOf(element) != FieldKind::kNone;
}

std::string_view MatchRuleName(MatchRule rule) {
    switch (rule) {
        case MatchRule::kExact:
            return "exact";
        case MatchRule::kCaseless:
            return "caseless";
        case MatchRule::kId:
            return "id";
    }
    return "exact";
}

std::vector<size_t> FindHintedFields(const std::vector<FormElement>& form, std::string_view hint) {
    return FindHintedFieldsByRule(form, hint).fields;
}

HintedFields FindHintedFieldsByRule(const std::vector<FormElement>& form, std::string_view hint) {
    HintedFields found;
    if (hint.empty()) {
        return found;
    }
    struct Rule {
        std::string FormElement::*attribute;
        bool caseless;
        MatchRule rule;
    };
    const Rule rules[] = {
        {&FormElement::name, false, MatchRule::kExact},
        {&FormElement::name, true, MatchRule::kCaseless},
        {&FormElement::id, false, MatchRule::kId},
        {&FormElement::id, true, MatchRule::kId},
    };
    for (const auto& [attribute, caseless, rule] : rules) {
        for (size_t index = 0; index < form.size(); ++index) {
            const std::string& text = form[index].*attribute;
            if (KindOf(form[index]) != FieldKind::kNone &&
                (caseless ? EqualsIgnoringAsciiCase(text, hint) : text == hint)) {
                found.fields.push_back(index);
            }
        }
        if (!found.fields.empty()) {
            found.rule = rule;
            return found;
        }
    }
    return found;
}

std::vector<FieldWrite> ClearFields(const std::vector<FormElement>& form) {
    std::vector<FieldWrite> writes;
    for (size_t index = 0; index < form.size(); ++index) {
        if (IsPlainTextField(form[index]) && !form[index].value.empty()) {
            writes.push_back(FieldWrite{index, "", ""});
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
