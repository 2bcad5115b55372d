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

void PassQueue::RunFirst(Pass first) {
    state_->first = std::move(first);
    state_->again = false;
    if (!state_->running) {
        Start(state_);
    }
}

void PassQueue::DropPending() {
    state_->again = false;
}

bool PassQueue::running() const {
    return state_->running;
}

void PassQueue::Start(const std::shared_ptr<State>& state) {
    state->running = true;
    Pass pass = state->pass;
    if (state->first) {
        pass = std::move(state->first);
        state->first = nullptr;
    } else {
        state->again = false;
    }
    // The pass may finish at once, within this call, or much later; a second call of its
    // completion does nothing.
    auto finished = std::make_shared<bool>(false);
    pass([state, finished] {
        if (state->gone || *finished) {
            return;
        }
        *finished = true;
        state->running = false;
        if (state->first || state->again) {
            Start(state);
        }
    });
}

}  // namespace feedcaster
