#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace feedcaster {

// The bytes of a key file made readable by Glib::KeyFile as a whole.
struct KeyFileText {
    std::string text;
    // The lines that the key file parser could not hold and that became '#' comments.
    size_t commentedLines = 0;
};

// Files written on Windows or by hand have CR LF line ends, which the key file parser would keep
// in group names and values, and may hold lines that Windows reads past but that make the parser
// reject the whole file: ';' comments, stray text, keys before the first group, a group line with
// text after its ']'. A byte order mark at the start is dropped, carriage returns are dropped,
// and every such line becomes a '#' comment, so that the rest is read and a save can keep them.
// The keys under a group line that cannot be read become comments too: they belong to that group.
KeyFileText ReadableKeyFileText(std::string_view bytes);

}  // namespace feedcaster
