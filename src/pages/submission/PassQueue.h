#pragma once

#include <functional>
#include <memory>

namespace feedcaster {

// Runs the auto-fill passes of a page one at a time, so that no pass's snapshot makes another's
// writes stale: the pass of a completed document (RunFirst) and the late passes (Request). A
// request while no pass runs starts a late pass; requests while one runs (however many) make
// exactly one more after it, which then sees every field added meanwhile. The passes' completions
// may come after the queue has gone: they are then dropped.
class PassQueue {
public:
    // `pass` runs one pass and calls the function it is given when the pass is over.
    using Pass = std::function<void(std::function<void()> done)>;

    explicit PassQueue(Pass pass);
    ~PassQueue();
    PassQueue(const PassQueue&) = delete;
    PassQueue& operator=(const PassQueue&) = delete;

    void Request();
    // Runs `first` (the pass of a document that has completed) now, or right after the pass under
    // way; late passes asked for until then are dropped, the page having been replaced.
    void RunFirst(Pass first);
    // Forgets a late pass asked for while one runs (the page has been replaced).
    void DropPending();
    bool running() const;

private:
    struct State {
        Pass pass;
        Pass first;
        bool running = false;
        bool again = false;
        bool gone = false;
    };
    static void Start(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace feedcaster
