#pragma once

#include "snoop/ServerQueries.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A server the user names by hand, beyond the broadcast's reach: a dotted address or a
// host name, and a port (any; the game's 27960 when none is given).
struct AddedServer {
    static constexpr std::uint16_t DefaultPort = 27960;

    std::string host;
    std::uint16_t port = DefaultPort;

    // "host" or "host:port", blanks around it ignored. Nothing for an empty host, a host
    // with characters no address or name has, or a port that is not 1 to 65535.
    static std::optional<AddedServer> parse(std::string_view text);
    // "host:port", what parse() reads back.
    std::string text() const { return host + ":" + std::to_string(port); }

    // The address to ask: a dotted address at once, a name through the shared resolver,
    // waiting at most the limit. Blocks: never call it on the engine thread.
    std::optional<ServerAddress> resolve(std::chrono::milliseconds limit) const;

    bool operator==(const AddedServer&) const = default;
};
