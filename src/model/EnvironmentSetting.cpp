/*
 * Returns the named environment variable's value when it is set and not empty, else the built-in
 * value; it is read on each call.
 */
#include "model/EnvironmentSetting.h"

#include <cstdlib>

namespace feedcaster {

std::string EnvironmentSetting(const char* variable, std::string_view builtIn) {
    const char* overridden = std::getenv(variable);
    if (overridden != nullptr && *overridden != '\0') {
        return overridden;
    }
    return std::string(builtIn);
}

}  // namespace feedcaster
