#pragma once

#include <memory>

namespace feedcaster {

// Lets a callback that may run after its owner has gone (a script's answer, a worker's result, a
// clipboard read) find that out before it touches the owner. The owner holds a LifetimeGuard and
// each such callback captures a Token from it and checks `alive()` first; the owner's destructor
// calls Revoke() before anything else, so no token is alive while the owner is torn down.
class LifetimeGuard {
public:
    class Token {
    public:
        bool alive() const { return !flag_.expired(); }

    private:
        friend class LifetimeGuard;
        explicit Token(std::weak_ptr<const char> flag) : flag_(std::move(flag)) {}
        std::weak_ptr<const char> flag_;
    };

    LifetimeGuard() = default;
    LifetimeGuard(const LifetimeGuard&) = delete;
    LifetimeGuard& operator=(const LifetimeGuard&) = delete;
    ~LifetimeGuard() = default;

    Token token() const { return Token(flag_); }
    // Every token handed out so far, and every later one, is no longer alive.
    void Revoke() { flag_.reset(); }

private:
    std::shared_ptr<const char> flag_ = std::make_shared<const char>('\0');
};

}  // namespace feedcaster
