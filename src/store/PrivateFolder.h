#pragma once

#include <filesystem>

#include "store/FileError.h"

namespace feedcaster {

// Creates `folder` for its owner only (0700, whatever the umask allows) when it is missing; its
// missing parents get the usual permissions. An existing folder is left as it is. Returns the
// error when the folder could not be made.
[[nodiscard]] SaveError CreatePrivateFolder(const std::filesystem::path& folder);

// Makes `folder` and everything in it private to its owner: created as CreatePrivateFolder does,
// or, when it exists, set to 0700 with the group's and others' permissions taken from every file
// and folder inside (links are neither followed nor changed). Whatever is created in it later is
// out of others' reach through the folder's own 0700. Returns the first error; the walk goes on
// past it.
[[nodiscard]] SaveError MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace feedcaster
