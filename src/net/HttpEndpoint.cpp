/*
 * Validates and builds HTTP request targets. MakeHttpEndpoint splits a "host" or "host:port" text,
 * checks the port with ParsePort and the host's characters with IsValidHost, and yields nothing on
 * any failure. Url renders the result back into an absolute address, percent-encoding path bytes
 * that a request line cannot carry.
 */
#include "net/HttpEndpoint.h"

#include <algorithm>

namespace feedcaster {
namespace {

bool IsHostNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool IsIpv6LiteralCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

bool IsValidHost(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    if (host.front() == '[') {
        return host.size() > 2 && host.back() == ']' &&
               std::all_of(host.begin() + 1, host.end() - 1, IsIpv6LiteralCharacter);
    }
    // Any other character, such as '@', ':' or '%', rejects the host.
    return std::all_of(host.begin(), host.end(), IsHostNameCharacter);
}

std::optional<uint16_t> ParsePort(std::string_view digits) {
    // Five digits cap the value at 99999, so the unsigned accumulator cannot overflow before the
    // range check; leading zeros pass, so "08080" gives 8080.
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    // Zero is rejected because the field uses 0 to mean the scheme's default port.
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

bool NeedsEncoding(unsigned char byte) {
    return byte <= 0x20 || byte >= 0x7F;
}

}  // namespace

std::string HttpEndpoint::Url() const {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string url = secure ? "https://" : "http://";
    url += host;
    // A port of 0 is left out of the address, so the scheme's default applies.
    if (port != 0) {
        url += ':';
        url += std::to_string(port);
    }
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // E.g. a space becomes "%20" and the byte 0xE9 becomes "%E9".
        if (NeedsEncoding(byte)) {
            url += '%';
            url += kHexDigits[byte >> 4];
            url += kHexDigits[byte & 0x0F];
        } else {
            url += c;
        }
    }
    return url;
}

std::optional<HttpEndpoint> MakeHttpEndpoint(bool secure, std::string_view hostAndPort,
                                             std::string_view path) {
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    std::string_view host = hostAndPort;
    uint16_t port = 0;
    // The port follows the last colon, unless that colon is inside a bracketed IPv6 address.
    const size_t colon = hostAndPort.rfind(':');
    const size_t bracket = hostAndPort.rfind(']');
    // "[::1]:8080" has its last colon after the ']' and so yields port 8080, while "[::1]" keeps
    // the whole text as host. A trailing "host:" fails, since the empty port text does not parse.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        const auto parsedPort = ParsePort(hostAndPort.substr(colon + 1));
        if (!parsedPort) {
            return std::nullopt;
        }
        port = *parsedPort;
        host = hostAndPort.substr(0, colon);
    }
    if (!IsValidHost(host)) {
        return std::nullopt;
    }
    return HttpEndpoint{secure, std::string(host), port, std::string(path)};
}

}  // namespace feedcaster
