#pragma once

#include <string>

namespace feedcaster {

// The vendor update server, as "host" or "host:port": the environment variable
// FEEDCASTER_UPDATE_HOST when it is set and not empty (a self-hosted or test server), otherwise
// the host the program was built with.
std::string UpdateHost();

}  // namespace feedcaster
