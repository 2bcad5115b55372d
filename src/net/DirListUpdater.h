#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "net/ListPublicKey.h"

namespace feedcaster {

// The background worker that runs the directory list update once per program start.
class DirListUpdater {
public:
    // Starts RunDirListUpdate on a detached thread and returns at once. `dirDate` is the value
    // the database load left, final before the worker starts; the worker touches nothing but
    // dfs.new and dfs.dat in `dataDirectory`, and nobody waits for it: if the program ends
    // first, dfs.dat is still whole.
    // `publicKey` is the minisign key the list must be signed with, none when empty.
    static void Start(std::filesystem::path dataDirectory, std::string updateHost, int32_t dirDate,
                      std::string publicKey = ListPublicKey());
};

}  // namespace feedcaster
