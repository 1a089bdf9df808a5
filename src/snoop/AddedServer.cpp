/*
 * Reads a user's "host" or "host:port" and turns it into an address to query. parse trims blanks
 * and splits at the last colon. It needs a whole decimal port from 1 to 65535, and allows only
 * letters, digits, dots and hyphens in the host, at most 253 of them. resolve takes a dotted IPv4
 * address as it stands and otherwise asks the shared resolver, bounded by the limit.
 */
#include "snoop/AddedServer.h"
#include "net/Resolver.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    // Having found a first non-blank, the last one exists too, so the length cannot underflow.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Letters, digits, dots and hyphens: what addresses and host names are made of.
bool isHostText(std::string_view host)
{
    return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

std::optional<std::uint32_t> dottedAddress(const std::string& host)
{
    in_addr address {};
    if (inet_pton(AF_INET, host.c_str(), &address) != 1)
        return std::nullopt;
    // Host byte order for Ip.
    return ntohl(address.s_addr);
}

}

std::optional<AddedServer> AddedServer::parse(std::string_view text)
{
    text = trimmed(text);
    AddedServer server;
    // The last colon, so "a:b:1" keeps "a:b" as its host, which then fails, ':' not being host
    // text.
    const auto colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view portText = text.substr(colon + 1);
        unsigned port = 0;
        auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // Rejects "host:" (no digits), "host:80x" (trailing text), "host:0" and out-of-range
        // values.
        if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535)
            return std::nullopt;
        server.port = static_cast<std::uint16_t>(port);
        text = text.substr(0, colon);
    }
    if (!isHostText(text))
        return std::nullopt;
    server.host = std::string(text);
    return server;
}

std::optional<ServerAddress> AddedServer::resolve(std::chrono::milliseconds limit) const
{
    if (auto address = dottedAddress(host))
        return ServerAddress { Ip(*address), port };
    auto addresses = Resolver::addressesForNameWithin(Resolver::shared(), host, limit);
    if (addresses.empty())
        return std::nullopt;
    // Only the resolver's first address is asked.
    return ServerAddress { Ip(addresses.front()), port };
}
