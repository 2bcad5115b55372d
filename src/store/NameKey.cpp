#include "store/NameKey.h"

#include <zlib.h>

namespace feedcaster {

uint32_t NameKey(std::string_view name) {
    // zlib takes lengths as uInt; feed very long names in pieces.
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* bytes = reinterpret_cast<const Bytef*>(name.data());
    size_t remaining = name.size();
    while (remaining > 0) {
        const uInt piece = remaining > (1u << 30) ? (1u << 30) : static_cast<uInt>(remaining);
        crc = crc32(crc, bytes, piece);
        bytes += piece;
        remaining -= piece;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace feedcaster
