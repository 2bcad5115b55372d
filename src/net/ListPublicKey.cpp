/*
 * Reads the list signing key from FEEDCASTER_LIST_PUBLIC_KEY, or else the built-in default.
 */
#include "net/ListPublicKey.h"

#include "model/EnvironmentSetting.h"

namespace feedcaster {

std::string ListPublicKey() {
    return EnvironmentSetting("FEEDCASTER_LIST_PUBLIC_KEY", FEEDCASTER_DEFAULT_LIST_PUBLIC_KEY);
}

}  // namespace feedcaster
