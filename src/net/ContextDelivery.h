#pragma once

#include <functional>

#include <glibmm/main.h>

namespace feedcaster {

// Queues `task` to run on the thread that runs `context`'s main loop, from any thread. Unlike
// g_main_context_invoke, it never runs the task in the calling thread, even when no loop is
// running yet: a worker's result always reaches the window's thread.
void DeliverToContext(const Glib::RefPtr<Glib::MainContext>& context, std::function<void()> task);

}  // namespace feedcaster
