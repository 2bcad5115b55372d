#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace feedcaster {

// Where one GET request goes: scheme, host, port and the request path (query included).
struct HttpEndpoint {
    bool secure = false;
    // A DNS name, an IPv4 address or a bracketed IPv6 address; never empty.
    std::string host;
    // 0 for the scheme's default port.
    uint16_t port = 0;
    // Begins with "/"; sent as given, dot segments included, except that bytes a request line
    // cannot carry (controls, space, bytes above 0x7E) are percent-encoded and a fragment ("#"
    // and what follows) stays with the client, as HTTP has it.
    std::string path;

    // The absolute address, e.g. "http://example.com:8080/feed?x=1".
    std::string Url() const;
};

// An endpoint from a "host" or "host:port" text and a path. Nothing when the host part is not a
// plain host name (user names, passwords, stray characters) or the port is not 1 to 65535, or the
// path does not begin with "/": such an address names no reachable server.
std::optional<HttpEndpoint> MakeHttpEndpoint(bool secure, std::string_view hostAndPort,
                                             std::string_view path);

}  // namespace feedcaster
