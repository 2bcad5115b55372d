/*
 * Gives the update server address by delegating to BuiltInOrEnvironmentUpdateHost.
 */
#include "net/UpdateHost.h"

#include "model/VendorAddresses.h"

namespace feedcaster {

std::string UpdateHost() {
    return BuiltInOrEnvironmentUpdateHost();
}

}  // namespace feedcaster
