#include "net/FeedInfoFetcher.h"

#include <thread>
#include <utility>

#include "net/ContextDelivery.h"
#include "net/FeedFetch.h"

namespace feedcaster {

void FeedInfoFetcher::Start(Glib::RefPtr<Glib::MainContext> context, std::string feedUrl,
                            FetchedHandler onFetched, HttpLimits limits) {
    std::thread([context = std::move(context), feedUrl = std::move(feedUrl),
                 onFetched = std::move(onFetched), limits]() mutable {
        auto info = FetchFeedChannel(feedUrl, limits);
        if (!info) {
            return;
        }
        DeliverToContext(context, [onFetched = std::move(onFetched), info = std::move(*info)] {
            onFetched(info);
        });
    }).detach();
}

}  // namespace feedcaster
