#pragma once

#include <chrono>

#include "net/HttpGet.h"

namespace feedcaster::testing {

// The program's request limits, shortened so that a stalled server ends a test in seconds, yet
// long enough for a loaded machine.
inline HttpLimits QuickLimits() {
    HttpLimits limits;
    limits.connectTimeout = std::chrono::seconds(10);
    limits.stallTimeout = std::chrono::seconds(2);
    limits.totalTimeout = std::chrono::seconds(60);
    return limits;
}

// QuickLimits with a total limit of a few seconds, for a server that trickles its answer.
inline HttpLimits QuickTotalLimits() {
    HttpLimits limits = QuickLimits();
    limits.totalTimeout = std::chrono::seconds(3);
    return limits;
}

}  // namespace feedcaster::testing
