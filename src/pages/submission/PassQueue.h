#pragma once

#include <functional>
#include <memory>

namespace feedcaster {

// Runs the late auto-fill passes of a page one at a time. A request while no pass runs starts one;
// requests while one runs (however many) make exactly one more after it, which then sees every
// field added meanwhile. The passes' completions may come after the queue has gone: they are then
// dropped.
class PassQueue {
public:
    // `pass` runs one pass and calls the function it is given when the pass is over.
    using Pass = std::function<void(std::function<void()> done)>;

    explicit PassQueue(Pass pass);
    ~PassQueue();
    PassQueue(const PassQueue&) = delete;
    PassQueue& operator=(const PassQueue&) = delete;

    void Request();
    // Forgets a pass asked for while one runs (the page has been replaced).
    void DropPending();
    bool running() const;

private:
    struct State {
        Pass pass;
        bool running = false;
        bool again = false;
        bool gone = false;
    };
    static void Start(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace feedcaster
