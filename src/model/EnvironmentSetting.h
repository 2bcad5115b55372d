#pragma once

#include <string>
#include <string_view>

namespace feedcaster {

// A setting fixed at build time that the environment variable of the same name overrides for one
// run (a self-hosted update server, a test server, another list key). An empty variable counts as
// unset, so it cannot switch a built-in setting off by accident.
std::string EnvironmentSetting(const char* variable, std::string_view builtIn);

}  // namespace feedcaster
