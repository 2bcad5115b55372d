#pragma once

#include <functional>
#include <string>

#include <glibmm/main.h>

#include "net/FeedFetch.h"
#include "net/HttpGet.h"
#include "net/WorkerGroup.h"

namespace feedcaster {

// The background fetch of a feed's channel header, one worker per trigger.
class FeedInfoFetcher {
public:
    using FetchedHandler = std::function<void(const FeedFetchResult&)>;

    // Runs FetchFeed on `feedUrl` in `workers` and returns at once. Whatever the outcome, a
    // channel read or the reason none was, `onFetched` gets it on the thread that runs
    // `context`'s main loop, never on the worker. Several fetches may run at once; each delivers
    // when it completes.
    // The handler is released on the context's thread too, and never runs once `workers` has
    // gone (which abandons the fetches still running). False when no thread could be started:
    // then nothing is delivered and the handler is already released.
    static bool Start(WorkerGroup& workers, Glib::RefPtr<Glib::MainContext> context,
                      std::string feedUrl, FetchedHandler onFetched, HttpLimits limits = {});
};

}  // namespace feedcaster
