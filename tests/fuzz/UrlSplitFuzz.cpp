// Fuzz target: the split of a typed feed URL into the endpoint of a request (FeedEndpoint, then
// MakeHttpEndpoint). Whatever is typed, an endpoint that comes out has a host and a path that
// begins with "/", its address holds nothing a request line cannot carry, and that address
// splits again into the same endpoint.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/FeedFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view typed(reinterpret_cast<const char*>(data), size);
    const auto endpoint = feedcaster::FeedEndpoint(typed);
    if (!endpoint) {
        return 0;
    }
    if (endpoint->host.empty() || endpoint->path.empty() || endpoint->path.front() != '/') {
        std::abort();
    }
    const std::string url = endpoint->Url();
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            std::abort();
        }
    }
    const auto again = feedcaster::FeedEndpoint(url);
    if (!again || again->secure != endpoint->secure || again->host != endpoint->host ||
        again->port != endpoint->port || again->Url() != url) {
        std::abort();
    }
    return 0;
}
