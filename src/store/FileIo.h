#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "store/FileError.h"

namespace feedcaster {

// Reads a whole file as raw bytes.
Result<std::string> ReadWholeFile(const std::filesystem::path& file);

// Replaces `file` with `bytes` so that the file is at every moment either the old one or the new
// one: the bytes go to a temporary file in the same directory, are flushed to disk and renamed
// over the old file. The new file keeps the old one's permissions. On failure the old file is
// untouched and the temporary file removed.
[[nodiscard]] SaveError WriteFileAtomically(const std::filesystem::path& file,
                                            std::string_view bytes);

// The text of an errno value, and a FileError carrying it.
std::string ErrnoText(int error);
FileError SystemError(const std::filesystem::path& file, int error);

}  // namespace feedcaster
