/*
 * Runs the work of each Start call on its own thread, with the group's shared stop token. Any
 * result is posted to the main context behind a check of the group's lifetime token. Finished
 * threads are joined at the next Start. The destructor revokes the lifetime, then requests stop
 * and joins every thread.
 */
#include "net/WorkerGroup.h"

#include <system_error>
#include <utility>

#include "net/ContextDelivery.h"

namespace feedcaster {

WorkerGroup::~WorkerGroup() {
    // This runs before the joins, so any result still queued on the main loop finds its token dead
    // and does nothing.
    lifetime_.Revoke();
    stop_.request_stop();
    for (Worker& worker : workers_) {
        worker.thread.join();
    }
}

void WorkerGroup::JoinFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool WorkerGroup::Start(Work work, Glib::RefPtr<Glib::MainContext> deliverTo) {
    JoinFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([work = std::move(work), deliverTo = std::move(deliverTo),
                            alive = lifetime_.token(), stop = stop_.get_token(), done]() mutable {
            Result result = work(stop);
            // The work is released here, before the result leaves: what it held of the owner
            // went into the result, which is released on the owner's thread.
            work = nullptr;
            if (result && deliverTo) {
                DeliverToContext(deliverTo, [alive, result = std::move(result)] {
                    if (alive.alive()) {
                        result();
                    }
                });
            }
            done->store(true);
        });
        workers_.push_back({std::move(thread), std::move(done)});
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace feedcaster
