#include "pages/submission/PassQueue.h"

namespace feedcaster {

PassQueue::PassQueue(Pass pass) : state_(std::make_shared<State>()) {
    state_->pass = std::move(pass);
}

PassQueue::~PassQueue() {
    state_->gone = true;
}

void PassQueue::Request() {
    if (state_->running) {
        state_->again = true;
        return;
    }
    Start(state_);
}

void PassQueue::DropPending() {
    state_->again = false;
}

bool PassQueue::running() const {
    return state_->running;
}

void PassQueue::Start(const std::shared_ptr<State>& state) {
    state->running = true;
    state->again = false;
    // The pass may finish at once, within this call, or much later.
    state->pass([state] {
        if (state->gone) {
            return;
        }
        state->running = false;
        if (state->again) {
            Start(state);
        }
    });
}

}  // namespace feedcaster
