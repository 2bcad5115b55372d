/*
 * Runs the directory list update on a worker thread and, when a handler and a context are given,
 * brings its outcome back to that context. The short overload passes an empty context and no
 * handler, so it only updates the files.
 */
#include "net/DirListUpdater.h"

#include <utility>

#include "net/ContextDelivery.h"

namespace feedcaster {

void DirListUpdater::Start(WorkerGroup& workers, std::filesystem::path dataDirectory,
                           std::string updateHost, int32_t dirDate, std::string publicKey) {
    Start(workers, std::move(dataDirectory), std::move(updateHost), dirDate, std::move(publicKey),
          {}, {});
}

void DirListUpdater::Start(WorkerGroup& workers, std::filesystem::path dataDirectory,
                           std::string updateHost, int32_t dirDate, std::string publicKey,
                           Glib::RefPtr<Glib::MainContext> context,
                           std::function<void(DirListUpdateOutcome)> onDone) {
    // Shared with the fallback below, which needs the handler when no thread starts; the worker
    // hands its share on to the result, so that it never destroys the owner's handler itself.
    auto handler =
        onDone ? std::make_shared<std::function<void(DirListUpdateOutcome)>>(std::move(onDone))
               : nullptr;
    const bool started = workers.Start(
        [dataDirectory = std::move(dataDirectory), updateHost = std::move(updateHost), dirDate,
         publicKey = std::move(publicKey),
         handler](std::stop_token stop) mutable -> WorkerGroup::Result {
            HttpLimits limits = DirListHttpLimits();
            // The group's stop token goes into the HTTP limits, so stopping the group cuts the
            // transfer short instead of waiting for it to end.
            limits.stop = std::move(stop);
            const DirListUpdateOutcome outcome =
                RunDirListUpdate(dataDirectory, updateHost, dirDate, publicKey, limits);
            if (!handler) {
                return {};
            }
            // std::exchange empties the worker's own copy, so the only remaining share of the
            // handler travels inside the returned callable.
            return [handler = std::exchange(handler, {}), outcome] { (*handler)(outcome); };
        },
        context);
    // When no thread starts, the handler still gets an answer, kDownloadFailed, queued to the
    // context. Without a context there is nowhere to deliver it, and the handler is simply
    // dropped.
    if (!started && handler && context) {
        DeliverToContext(context, [handler] { (*handler)(DirListUpdateOutcome::kDownloadFailed); });
    }
}

}  // namespace feedcaster
