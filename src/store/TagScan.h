#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace feedcaster {

// The text scans shared by the directory database, the update check and the version check. The
// texts are tag-value markup scanned by exact substring search: "<name>value</name>", no
// attributes, no entities, no CDATA. Results are views into the scanned text.

// The value of the first "<tag>" element in `text`, trailing white space removed (leading white
// space stays); nothing when the opening tag or its closing tag is missing.
std::optional<std::string_view> ExtractTagValue(std::string_view text, std::string_view tag);

// The untrimmed content of the next "<tag>" element opening at or after `position`; on success
// `position` moves just past its closing tag. On failure `position` is left as it was.
std::optional<std::string_view> NextTaggedElement(std::string_view text, std::string_view tag,
                                                  size_t& position);

// `value` without its trailing white space (space, \t, \n, \v, \f, \r).
std::string_view TrimTrailingWhiteSpace(std::string_view value);

// Plain decimal conversion: optional leading white space, an optional sign, then digits up to the
// first other character; no digits gives 0. Values beyond the 32-bit range saturate.
int32_t ParseDecimal(std::string_view text);

}  // namespace feedcaster
