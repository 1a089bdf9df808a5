/*
 * Queues the engine's unicast questions behind a lock, times answers against the query or
 * broadcast they reply to, and caps an action per second. PingClock can time an answer only after
 * querySent or broadcastSent recorded the question.
 */
#include "snoop/ServerQueries.h"

#include <algorithm>

void ServerQueries::setAddedServers(std::vector<ServerAddress> servers)
{
    m_state.withLocked([&](State& state) { state.added = std::move(servers); });
}

std::vector<ServerAddress> ServerQueries::addedServers() const
{
    return m_state.withLocked([](const State& state) { return state.added; });
}

void ServerQueries::requestStatus(const ServerAddress& server)
{
    m_state.withLocked([&](State& state) {
        // Repeated asks before the engine takes the list leave one entry per server.
        if (std::find(state.statusRequests.begin(), state.statusRequests.end(), server) == state.statusRequests.end())
            state.statusRequests.push_back(server);
    });
}

std::vector<ServerAddress> ServerQueries::takeStatusRequests()
{
    // Empties the list in the same locked step that hands it over, so a request arriving later
    // waits for the next turn.
    return m_state.withLocked([](State& state) { return std::exchange(state.statusRequests, {}); });
}

void PingClock::broadcastSent(std::uint16_t port, Clock::time_point when)
{
    // A new broadcast starts an empty answerer set, so each server is timed once per broadcast.
    m_broadcasts[port] = Broadcast { when, {} };
}

void PingClock::querySent(const ServerAddress& server, Query query, Clock::time_point when)
{
    // Questions nobody answered within the window are forgotten here, so that the list
    // stays as short as the questions of the last second.
    std::erase_if(m_queries, [&](const Pending& pending) {
        // Also drops the older entry for the same server and query, so an answer is timed from the
        // newest send.
        return when - pending.sent > window || (pending.server == server && pending.query == query);
    });
    m_queries.push_back(Pending { server, query, when });
}

std::optional<std::int64_t> PingClock::answered(const ServerAddress& server, Query query, Clock::time_point when)
{
    auto inWindow = [&](Clock::time_point sent) { return when >= sent && when - sent <= window; };
    auto milliseconds = [&](Clock::time_point sent) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(when - sent).count();
    };
    auto pending = std::find_if(m_queries.begin(), m_queries.end(), [&](const Pending& candidate) {
        return candidate.server == server && candidate.query == query;
    });
    if (pending != m_queries.end()) {
        auto sent = pending->sent;
        // Erased even when late, so one answer consumes one query.
        m_queries.erase(pending);
        if (inWindow(sent))
            return milliseconds(sent);
    }
    auto broadcast = m_broadcasts.find(server.port);
    // A status is only ever asked by unicast.
    if (query != Query::Info || broadcast == m_broadcasts.end() || !inWindow(broadcast->second.sent))
        return std::nullopt;
    // A flood of forged answers must not grow the set without end.
    auto& answeredBy = broadcast->second.answered;
    // A false second from insert means this server already answered this broadcast.
    if (answeredBy.size() >= maximumAnswersTimed || !answeredBy.insert(server.ip).second)
        return std::nullopt;
    return milliseconds(broadcast->second.sent);
}

bool RateBudget::take(Clock::time_point now)
{
    // E.g. at 256 per second, the 257th take fails until a second has passed since the window
    // began.
    if (now - m_secondStart >= std::chrono::seconds(1)) {
        m_secondStart = now;
        m_taken = 0;
    }
    if (m_taken >= m_perSecond)
        return false;
    ++m_taken;
    return true;
}
