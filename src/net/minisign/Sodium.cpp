#include "net/minisign/Sodium.h"

#include <sodium.h>

namespace feedcaster {

bool SodiumReady() {
    // sodium_init may run more than once and from any thread; the static keeps it to one call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
    std::vector<uint8_t> bytes(text.size() / 4 * 3 + 3);
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace feedcaster
