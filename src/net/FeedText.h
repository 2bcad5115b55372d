#pragma once

#include <string>
#include <string_view>

namespace feedcaster {

// Runs of white space (space, tab, line feed, carriage return, form feed, no-break space) become
// one space, and none is left at either end.
std::string CollapseWhiteSpace(std::string_view text);

// The text of a piece of HTML, read with libxml2's HTML parser: tags, comments, scripts and style
// sheets removed, character references decoded, white space collapsed.
std::string HtmlToText(std::string_view html);

// The text with its HTML character references decoded and white space collapsed; tags stay.
std::string DecodeHtmlReferences(std::string_view text);

}  // namespace feedcaster
