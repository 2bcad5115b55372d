#pragma once

#include <functional>
#include <string>

#include <glibmm/main.h>

#include "net/FeedChannelInfo.h"
#include "net/HttpGet.h"

namespace feedcaster {

// The background fetch of a feed's channel header, one worker per trigger.
class FeedInfoFetcher {
public:
    using FetchedHandler = std::function<void(const FeedChannelInfo&)>;

    // Runs FetchFeedChannel on `feedUrl` on a detached thread and returns at once. On success
    // `onFetched` runs on the thread that runs `context`'s main loop, never on the worker; on
    // failure nothing happens. Several fetches may run at once; each delivers when it completes.
    // The handler outlives the window that started it when the fetch ends late, so it must hold
    // only what stays valid (a weak reference to the page, for example).
    static void Start(Glib::RefPtr<Glib::MainContext> context, std::string feedUrl,
                      FetchedHandler onFetched, HttpLimits limits = {});
};

}  // namespace feedcaster
