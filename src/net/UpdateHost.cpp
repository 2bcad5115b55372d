#include "net/UpdateHost.h"

#include <cstdlib>

namespace feedcaster {

std::string UpdateHost() {
    const char* overridden = std::getenv("FEEDCASTER_UPDATE_HOST");
    if (overridden != nullptr && *overridden != '\0') {
        return overridden;
    }
    return FEEDCASTER_DEFAULT_UPDATE_HOST;
}

}  // namespace feedcaster
