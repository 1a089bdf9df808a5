#pragma once

#include "net/Ip.h"
#include "platform/Guarded.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// One game server's address: what a unicast query goes to and what its answer comes from.
struct ServerAddress {
    Ip ip;
    std::uint16_t port = 0;

    bool operator==(const ServerAddress&) const = default;
    std::string description() const { return ip.description() + ":" + std::to_string(port); }
};

struct ServerAddressHash {
    std::size_t operator()(const ServerAddress& address) const noexcept
    {
        return std::hash<std::uint64_t>()((std::uint64_t(address.ip.unsignedLong()) << 16) | address.port);
    }
};

// The engine's unicast questions: the servers the user added, asked for their info every
// sending sweep, and the servers whose status someone wants (a details view, once a
// second). Any thread asks; the engine thread takes what is due.
class ServerQueries {
public:
    void setAddedServers(std::vector<ServerAddress> servers);
    std::vector<ServerAddress> addedServers() const;

    // One "getstatus" to that server at the engine's next turn; asking again before it
    // went out sends it once.
    void requestStatus(const ServerAddress& server);
    std::vector<ServerAddress> takeStatusRequests();

private:
    struct State {
        std::vector<ServerAddress> added;
        std::vector<ServerAddress> statusRequests;
    };
    Guarded<State> m_state;
};

// When each question went out, so that an answer's round trip can be timed. Engine
// thread only.
class PingClock {
public:
    using Clock = std::chrono::steady_clock;
    enum class Query { Info, Status };

    // An answer later than this replies to nothing we can time.
    static constexpr auto window = std::chrono::milliseconds(1000);
    // Servers timed per broadcast; far more than any LAN holds.
    static constexpr std::size_t maximumAnswersTimed = 4096;

    void broadcastSent(std::uint16_t port, Clock::time_point when);
    void querySent(const ServerAddress& server, Query query, Clock::time_point when);

    // The round trip in milliseconds of an answer from that server: from the unicast
    // query it replies to, else from the last broadcast to the server's port. Nothing
    // when neither went out within the window, or the server already answered that
    // broadcast (a second copy of it reached the server by another way).
    std::optional<std::int64_t> answered(const ServerAddress& server, Query query, Clock::time_point when);

private:
    struct Broadcast {
        Clock::time_point sent;
        std::unordered_set<Ip> answered;
    };
    struct Pending {
        ServerAddress server;
        Query query;
        Clock::time_point sent;
    };
    std::unordered_map<std::uint16_t, Broadcast> m_broadcasts;
    std::vector<Pending> m_queries;
};

// At most so many of something a second, counted over whole seconds: what keeps a flood
// of forged answers from making the engine ask as many questions. Engine thread only.
class RateBudget {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateBudget(std::uint32_t perSecond)
        : m_perSecond(perSecond)
    {
    }

    bool take(Clock::time_point now);

private:
    std::uint32_t m_perSecond;
    std::uint32_t m_taken = 0;
    Clock::time_point m_secondStart {};
};
