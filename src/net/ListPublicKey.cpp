#include "net/ListPublicKey.h"

#include <cstdlib>

namespace feedcaster {

std::string ListPublicKey() {
    const char* overridden = std::getenv("FEEDCASTER_LIST_PUBLIC_KEY");
    if (overridden != nullptr && *overridden != '\0') {
        return overridden;
    }
    return FEEDCASTER_DEFAULT_LIST_PUBLIC_KEY;
}

}  // namespace feedcaster
