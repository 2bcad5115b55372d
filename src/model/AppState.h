#pragma once

#include <string>

#include "store/DirectoryDatabase.h"
#include "store/FeedProfileStore.h"

namespace feedcaster {

// What the main window holds for the three pages during the whole run. Changed only on the
// user-interface thread.
struct AppState {
    FeedProfileStore profileStore;
    DirectoryDatabase directoryDb;
    // feedUrl of the profile being worked on; empty until the user moves on to the directory list.
    std::string currentFeedUrl;
};

}  // namespace feedcaster
