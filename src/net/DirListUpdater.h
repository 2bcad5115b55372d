#pragma once

#include <glibmm/main.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "net/DirListUpdate.h"

#include "net/ListPublicKey.h"
#include "net/WorkerGroup.h"

namespace feedcaster {

// The background worker that runs the directory list update once per program start.
class DirListUpdater {
public:
    // Starts RunDirListUpdate in `workers` and returns at once. `dirDate` is the value the
    // database load left, final before the worker starts; the worker touches nothing but dfs.new
    // and dfs.dat in `dataDirectory`. When `workers` goes first (the window closes), the download
    // is abandoned and dfs.new removed, and the group waits for that, so the worker is done
    // before the data folder's lock is released; dfs.dat is whole at every moment.
    // `publicKey` is the minisign key the list must be signed with, none when empty.
    static void Start(WorkerGroup& workers, std::filesystem::path dataDirectory,
                      std::string updateHost, int32_t dirDate,
                      std::string publicKey = ListPublicKey());

    // The same, and `onDone` gets the outcome on the thread that runs `context`'s main loop
    // (never once `workers` has gone), e.g. for a page that tells whether the server answered.
    static void Start(WorkerGroup& workers, std::filesystem::path dataDirectory,
                      std::string updateHost, int32_t dirDate, std::string publicKey,
                      Glib::RefPtr<Glib::MainContext> context,
                      std::function<void(DirListUpdateOutcome)> onDone);
};

}  // namespace feedcaster
