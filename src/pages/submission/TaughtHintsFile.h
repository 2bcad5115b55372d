#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "pages/submission/HintKind.h"
#include "pages/submission/TaughtHints.h"
#include "store/FileError.h"

namespace feedcaster {

// The fields the user taught are kept in the data file kTaughtHintsFileName ("hints.ini"), a key
// file: one group per directory, named by the directory's name (with '%', '[', ']', control
// characters and bytes that are not UTF-8 written as %XX), one key per kind taught (HintKeyName),
// the field's name as a key file string.

// The key of a kind in the file: FeedUrl, WebsiteUrl, FeedTitle, Description, Author, Email, Tags.
std::string_view HintKeyName(HintKind kind);

// What a hints file held.
struct TaughtHintsRead {
    TaughtHints hints;
    // Lines that could not be read and were left out: text that is no group, key or comment, a
    // group whose name is not written as above, a value that is not UTF-8 or uses an unknown
    // escape, the key file format's own "Encoding" key. Keys of unknown kinds are not damage: they
    // are kept for the next save.
    size_t damagedLines = 0;
};

// Reads a hints file's bytes: everything that can be read, whatever the rest holds. Files edited
// on Windows load too (carriage returns, a byte order mark). Empty values teach nothing.
TaughtHintsRead ParseTaughtHints(std::string_view bytes);

// The file's text for `hints`: ParseTaughtHints gives `hints` back from it.
std::string TaughtHintsFileText(const TaughtHints& hints);

// Reads `file`; a missing or unreadable file gives its FileError (ENOENT for a missing one).
Result<TaughtHintsRead> LoadTaughtHints(const std::filesystem::path& file);

// Replaces `file` with `hints` as WriteFileAtomically does: the old or the new file, never a part;
// a new file is the owner's only (0600).
[[nodiscard]] SaveError SaveTaughtHints(const std::filesystem::path& file,
                                        const TaughtHints& hints);

}  // namespace feedcaster
