#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pages/submission/FormSnapshot.h"
#include "pages/submission/HintKind.h"
#include "store/AsciiCase.h"
#include "store/DirectoryRecord.h"
#include "store/FeedProfile.h"

namespace feedcaster {

// Whether a field's lowered value only stands in for a real one: empty, exactly "http://", or
// beginning with "enter" (so "enter your feed url" and "entertainment" are, "ente" is not).
bool IsPlaceholderValue(std::string_view loweredValue);

// The feed's tags in their order: `feedTags` split at every comma, each piece trimmed of blanks,
// tabs, line feeds, vertical tabs, form feeds and carriage returns, empty pieces dropped.
std::vector<std::string> BuildTagList(std::string_view feedTags);

// Which rule of FindHintedFields found a field: its exact name, its name without ASCII case, or
// its id (exactly or without case).
enum class MatchRule { kExact, kCaseless, kId };

// "exact", "caseless" or "id".
std::string_view MatchRuleName(MatchRule rule);

// How a pass fills.
struct FillOptions {
    // The kinds of detail whose hints are the user's own taught hints: the fields they find are
    // reported as found by "taught" (FieldWrite::rule), whichever rule found them.
    std::set<HintKind> taught;
    // A late pass, over fields the page added after it completed: only fields that are empty and
    // that the user has not touched are written.
    bool lateFields = false;
};

// What one pass would put into one field, and how the field was found.
struct FieldDecision {
    std::string value;
    std::string rule;
};

// One auto-fill pass over `form`: the values to write so that every field that one of the
// directory's field hints finds (FindHintedFields) receives the matching detail of `profile`, as
// stored. Feed and website URL fields are
// filled while they hold a placeholder; the other fields only while they are empty; text areas
// take only the description, the two URLs and (with a keywordNum below 2) the tags joined by ", ".
// `tagList` is BuildTagList(profile.feedTags): with a `keywordNum` of 2 or more the fields
// keywordTag1, keywordTag2, ... up to the smaller of `keywordNum` and the number of tags receive
// one tag each, otherwise the field named keywordTag receives the whole tags text. Writes that
// would leave a field's value as it is are not listed, so a second pass over the filled form lists
// nothing. Writes are in document order, at most one per element, each with the rule that found its
// field ("taught" for the kinds `options` names). With `options.lateFields` only fields that are
// empty and untouched are written.
std::vector<FieldWrite> FillForm(const std::vector<FormElement>& form,
                                 const DirectoryRecord& directory, const FeedProfile& profile,
                                 const std::vector<std::string>& tagList,
                                 const FillOptions& options = {});

// FillForm's rules for each element of `form`, before any is left out: the value the rules give
// the field (which may equal what it holds, or be empty when the feed lacks the detail), or
// nothing when no rule gives it one. `options.lateFields` is not applied.
std::vector<std::optional<FieldDecision>> DecideFields(const std::vector<FormElement>& form,
                                                       const DirectoryRecord& directory,
                                                       const FeedProfile& profile,
                                                       const std::vector<std::string>& tagList,
                                                       const FillOptions& options = {});

// Whether the element is a field FillForm can write: a text area, or an input whose type can hold
// a line of text.
bool IsFillableField(const FormElement& element);

// The fields of `form` that `hint` names, in document order. A field is a text area or an input
// whose type can hold a line of text: text, url, email, search, tel, empty, or one the browser
// does not know (compared without case). The fields whose name equals the hint are found; when
// there are none, those whose name equals it compared ASCII case-insensitively; then those whose
// id equals it, exactly and then case-insensitively. The first rule that finds a field decides.
// An empty hint finds nothing, not even fields without a name or id.
std::vector<size_t> FindHintedFields(const std::vector<FormElement>& form, std::string_view hint);

// FindHintedFields, with the rule that found the fields (meaningless when none was found).
struct HintedFields {
    std::vector<size_t> fields;
    MatchRule rule = MatchRule::kExact;
};
HintedFields FindHintedFieldsByRule(const std::vector<FormElement>& form, std::string_view hint);

// "Clear All": every text input and every text area of `form` emptied, whatever its name; inputs
// of other types keep their values. Fields that are already empty are not listed.
std::vector<FieldWrite> ClearFields(const std::vector<FormElement>& form);

// Every name FillForm can write for `directory` with `tagList`: the non-empty hints, and for
// numbered tag fields their names. Elements with other names are never written, so a snapshot
// of only these elements gives the same writes, and a large page need not be read whole.
std::vector<std::string> HintedNames(const DirectoryRecord& directory,
                                     const std::vector<std::string>& tagList);

}  // namespace feedcaster
