#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pages/submission/FormSnapshot.h"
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

// One auto-fill pass over `form`: the values to write so that every field that one of the
// directory's field hints finds (FindHintedFields) receives the matching detail of `profile`, as
// stored. Feed and website URL fields are
// filled while they hold a placeholder; the other fields only while they are empty; text areas
// take only the description, the two URLs and (with a keywordNum below 2) the tags joined by ", ".
// `tagList` is BuildTagList(profile.feedTags): with a `keywordNum` of 2 or more the fields
// keywordTag1, keywordTag2, ... up to the smaller of `keywordNum` and the number of tags receive
// one tag each, otherwise the field named keywordTag receives the whole tags text. Writes that
// would leave a field's value as it is are not listed, so a second pass over the filled form lists
// nothing. Writes are in document order, at most one per element.
std::vector<FieldWrite> FillForm(const std::vector<FormElement>& form,
                                 const DirectoryRecord& directory, const FeedProfile& profile,
                                 const std::vector<std::string>& tagList);

// The fields of `form` that `hint` names, in document order. A field is a text area or an input
// whose type can hold a line of text: text, url, email, search, tel, empty, or one the browser
// does not know (compared without case). The fields whose name equals the hint are found; when
// there are none, those whose name equals it compared ASCII case-insensitively; then those whose
// id equals it, exactly and then case-insensitively. The first rule that finds a field decides.
// An empty hint finds nothing, not even fields without a name or id.
std::vector<size_t> FindHintedFields(const std::vector<FormElement>& form, std::string_view hint);

// "Clear All": every text input and every text area of `form` emptied, whatever its name; inputs
// of other types keep their values. Fields that are already empty are not listed.
std::vector<FieldWrite> ClearFields(const std::vector<FormElement>& form);

// Every name FillForm can write for `directory` with `tagList`: the non-empty hints, and for
// numbered tag fields their names. Elements with other names are never written, so a snapshot
// of only these elements gives the same writes, and a large page need not be read whole.
std::vector<std::string> HintedNames(const DirectoryRecord& directory,
                                     const std::vector<std::string>& tagList);

}  // namespace feedcaster
