#include "net/FeedInfoFetcher.h"

#include <utility>

#include "net/FeedFetch.h"

namespace feedcaster {

void FeedInfoFetcher::Start(WorkerGroup& workers, Glib::RefPtr<Glib::MainContext> context,
                            std::string feedUrl, FetchedHandler onFetched, HttpLimits limits) {
    // No thread to be had: the fetch fails silently, as any failed fetch does.
    workers.Start(
        [feedUrl = std::move(feedUrl), onFetched = std::move(onFetched),
         limits](std::stop_token stop) mutable -> WorkerGroup::Result {
            limits.stop = std::move(stop);
            auto info = FetchFeed(feedUrl, limits).channel;
            // The handler goes back to the context's thread either way: what it holds belongs to
            // the window and is released there, never on the worker.
            return [handler = std::exchange(onFetched, {}), info = std::move(info)] {
                if (info) {
                    handler(*info);
                }
            };
        },
        std::move(context));
}

}  // namespace feedcaster
