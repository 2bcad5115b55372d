#include "net/UpdateHost.h"

#include "model/EnvironmentSetting.h"

namespace feedcaster {

std::string UpdateHost() {
    return EnvironmentSetting("FEEDCASTER_UPDATE_HOST", FEEDCASTER_DEFAULT_UPDATE_HOST);
}

}  // namespace feedcaster
