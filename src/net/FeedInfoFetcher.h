#pragma once

#include <functional>
#include <string>

#include <glibmm/main.h>

#include "net/FeedChannelInfo.h"
#include "net/HttpGet.h"
#include "net/WorkerGroup.h"

namespace feedcaster {

// The background fetch of a feed's channel header, one worker per trigger.
class FeedInfoFetcher {
public:
    using FetchedHandler = std::function<void(const FeedChannelInfo&)>;

    // Runs FetchFeed on `feedUrl` in `workers` and returns at once. On success
    // `onFetched` runs on the thread that runs `context`'s main loop, never on the worker; on
    // failure nothing happens. Several fetches may run at once; each delivers when it completes.
    // The handler is released on the context's thread too, and never runs once `workers` has
    // gone (which abandons the fetches still running).
    static void Start(WorkerGroup& workers, Glib::RefPtr<Glib::MainContext> context,
                      std::string feedUrl, FetchedHandler onFetched, HttpLimits limits = {});
};

}  // namespace feedcaster
