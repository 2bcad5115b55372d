#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "net/HttpGet.h"

namespace feedcaster {

// How one run of the directory list update ended. Only kInstalled changes dfs.dat; every other
// outcome leaves no dfs.new behind, except kReplaceFailed, which leaves it for the next run to
// overwrite.
enum class DirListUpdateOutcome {
    kInstalled,
    kDownloadFailed,
    kUnreadable,
    kEmpty,
    kIncomplete,
    kNoItem,
    kNotNewer,
    kReplaceFailed,
    // With a public key set: the key is not a minisign public key (nothing is downloaded).
    kPublicKeyInvalid,
    // With a public key set: no signature could be downloaded.
    kSignatureMissing,
    // With a public key set: the signature is damaged, by another key, or not over this list.
    kSignatureInvalid,
};

// A name for the outcome, e.g. "not-newer", for tool output and test messages.
std::string_view DirListUpdateOutcomeName(DirListUpdateOutcome outcome);

// Downloads the vendor's directory list from `updateHost` ("host" or "host:port") into dfs.new in
// `dataDirectory`, and replaces dfs.dat with it, by one rename, when it is complete (it holds
// "</directory>") and its first record's "adddate" is above `dirDate`. When `publicKey` (a
// minisign public key, see ListPublicKey) is not empty, it also downloads "/dfs.dat.minisig" with
// the same agent and limits (a body of at most kListSignatureMaxBytes) and goes on only when that
// signature verifies over the downloaded bytes; the signature is checked before anything in the
// list is read. Blocks; reports nothing to the user.
DirListUpdateOutcome RunDirListUpdate(const std::filesystem::path& dataDirectory,
                                      std::string_view updateHost, int32_t dirDate,
                                      std::string_view publicKey,
                                      const HttpLimits& limits = DirListHttpLimits());

// The most a list signature may be: minisign's own lines and the longest trusted comment it
// writes fit many times over.
inline constexpr uint64_t kListSignatureMaxBytes = 64 << 10;

}  // namespace feedcaster
