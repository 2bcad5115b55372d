#include "net/FeedInfoFetcher.h"

#include <system_error>
#include <thread>
#include <utility>

#include "net/ContextDelivery.h"
#include "net/FeedFetch.h"

namespace feedcaster {

void FeedInfoFetcher::Start(Glib::RefPtr<Glib::MainContext> context, std::string feedUrl,
                            FetchedHandler onFetched, HttpLimits limits) {
    try {
        std::thread([context = std::move(context), feedUrl = std::move(feedUrl),
                     onFetched = std::move(onFetched), limits]() mutable {
            auto info = FetchFeedChannel(feedUrl, limits);
            // The handler goes back to the context's thread either way: what it holds belongs to
            // the window and is released there, never on the worker.
            DeliverToContext(context,
                             [handler = std::exchange(onFetched, {}), info = std::move(info)] {
                                 if (info) {
                                     handler(*info);
                                 }
                             });
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the fetch fails silently, as any failed fetch does.
    }
}

}  // namespace feedcaster
