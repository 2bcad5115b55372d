#pragma once

#include <glibmm/main.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <stop_token>
#include <thread>

#include "model/LifetimeGuard.h"

namespace feedcaster {

// The background threads of one owner (the window, a page). Each worker runs on a thread of its
// own and may hand one result back to the thread of a main loop. When the group is destroyed it
// asks every worker to stop (the requests they run end within about a second, see
// HttpLimits::stop), joins them all, and drops every result that has not run yet: no worker
// outlives its owner, and no result reaches an owner that has gone.
// All members are called on the owner's thread.
class WorkerGroup {
public:
    // What a worker hands back; it runs on the main loop's thread.
    using Result = std::function<void()>;
    // The work; it should end soon after `stop` is requested, and returns its result (empty for
    // none). The result should own what it needs, so that the worker destroys nothing of the
    // owner's.
    using Work = std::function<Result(std::stop_token stop)>;

    WorkerGroup() = default;
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;
    ~WorkerGroup();

    // Runs `work` on a new thread and, when it returns a result and `deliverTo` is set, runs that
    // result on the thread that runs `deliverTo`'s main loop, never on the worker. False when no
    // thread could be started (then `work` is released here, not run).
    bool Start(Work work, Glib::RefPtr<Glib::MainContext> deliverTo = {});

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Joins the workers that have finished, so a long-lived group does not gather threads.
    void JoinFinished();

    LifetimeGuard lifetime_;
    std::stop_source stop_;
    std::list<Worker> workers_;
};

}  // namespace feedcaster
