#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class InfoResponse;

// One line of a server's player list: `score ping "name"`. The name is kept as the bytes
// the server sent (colour codes, any encoding, control bytes); readers decode it.
struct StatusPlayer {
    std::int32_t score = 0;
    std::int32_t ping = 0;
    std::string name;

    // Servers report their bots with ping 0.
    bool isBot() const { return ping == 0; }
    bool operator==(const StatusPlayer&) const = default;
};

// The argument of a "statusResponse": the server's whole info string on the first line,
// then one line per player. Immutable once parsed; may be shared and read from any thread.
class StatusResponse {
public:
    // A statusResponse stays under 16 KB; a server has far fewer than 256 clients.
    static constexpr std::size_t maximumLength = 16384;
    static constexpr std::size_t maximumPlayers = 256;

    // Nothing for what is no status: text over the limit, or a first line that is not an
    // info string. A player line that does not read as `score ping "name"` (a datagram cut
    // short, a hostile one) is dropped with the lines after it; past 256 players the rest
    // is ignored.
    static std::shared_ptr<const StatusResponse> parse(std::string_view argument);

    const InfoResponse& info() const { return *m_info; }
    const std::shared_ptr<const InfoResponse>& infoResponse() const { return m_info; }
    const std::vector<StatusPlayer>& players() const { return m_players; }
    std::size_t humanCount() const;
    std::size_t botCount() const { return m_players.size() - humanCount(); }

    // The same server as its info answer would describe it, for a server first heard of
    // through its status: "hostname", "mapname", "clients", "sv_maxclients", "protocol",
    // "gametype", "g_needpass" and "g_humanplayers" from the status's own keys.
    std::shared_ptr<const InfoResponse> asInfoResponse() const;

    std::string description() const;

    StatusResponse(std::shared_ptr<const InfoResponse> info, std::vector<StatusPlayer> players);

private:
    std::shared_ptr<const InfoResponse> m_info;
    std::vector<StatusPlayer> m_players;
};
