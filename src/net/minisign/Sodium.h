#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace feedcaster {

// libsodium, initialised once for the whole process; false when it cannot be (no usable source
// of randomness), and then nothing may be verified.
bool SodiumReady();

// The bytes of standard base64 text (with padding, no white space); nothing when `text` is not
// exactly that.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

}  // namespace feedcaster
