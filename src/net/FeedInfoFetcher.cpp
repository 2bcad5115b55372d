#include "net/FeedInfoFetcher.h"

#include <utility>

#include "net/FeedFetch.h"

namespace feedcaster {

bool FeedInfoFetcher::Start(WorkerGroup& workers, Glib::RefPtr<Glib::MainContext> context,
                            std::string feedUrl, FetchedHandler onFetched, HttpLimits limits) {
    // No thread to be had: nothing is delivered, and the handler is released with the task.
    return workers.Start(
        [feedUrl = std::move(feedUrl), onFetched = std::move(onFetched),
         limits](std::stop_token stop) mutable -> WorkerGroup::Result {
            limits.stop = std::move(stop);
            auto result = FetchFeed(feedUrl, limits);
            // The handler goes back to the context's thread: what it holds belongs to the window
            // and is released there, never on the worker.
            return [handler = std::exchange(onFetched, {}), result = std::move(result)] {
                handler(result);
            };
        },
        std::move(context));
}

}  // namespace feedcaster
