#pragma once

#include <string>
#include <string_view>

namespace feedcaster {

// Text from the data files as the window shows it. Valid UTF-8 is shown as it is; anything else
// was written on a Windows-1252 system and is decoded as such, so that no byte is dropped or
// garbled (the five bytes that code page leaves undefined become U+FFFD).
std::string DisplayText(std::string_view text);

}  // namespace feedcaster
