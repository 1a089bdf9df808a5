#pragma once

#include "snoop/ServerQueries.h"
#include "snoop/Snoop.h"

#include <atomic>

#include <memory>
#include <string>
#include <string_view>

class HostInfo;
class ServerInfo;

// The engine that speaks the game's connectionless query protocol: it broadcasts
// FF FF FF FF "getinfo xxx" to ports 27960..27963, listens on 27961, and announces every
// "infoResponse" as a ServerInfo with the notification "SnoopServerFound" (object: the
// engine; user info "userInfo": std::shared_ptr<const HostInfo>). The servers added by
// hand are asked by unicast every sending sweep, and "statusResponse" answers (player
// lists) are announced the same way; every answer that replies to a query of ours within
// a second carries its round trip as "Ping". Everything here runs on the engine thread
// except queries() and setAsksEveryServerForStatus().
class Quake3TestSnoop : public Snoop {
public:
    static constexpr const char* ServerFoundNotificationName = "SnoopServerFound";

    Quake3TestSnoop() = default;

    std::uint16_t startPort() const override { return 27960; }
    std::uint32_t nPorts() const override { return 4; }
    std::uint16_t receivePort() const override { return 27961; }
    Data serverRequest() const override;
    static Data statusRequest();

    // Who to ask by unicast; any thread.
    ServerQueries& queries() { return m_queries; }
    // Answer every server's info with a status query (a scan that lists players); by
    // default only the servers that do not count their human players. Any thread.
    void setAsksEveryServerForStatus(bool asks) { m_asksEveryServerForStatus = asks; }

    // A connectionless datagram: the marker FF FF FF FF, then the text as it stands.
    static Data outOfBand(std::string_view text);

    // Checks the marker, splits the command word from its argument and dispatches it;
    // returns what the command handling wants replied (nothing, in this protocol).
    std::optional<Data> handleAnswer(const Data& datagram, const Ip& sender, std::uint16_t port) override;
    void interpretCommand(const std::string& command, const std::string& argument, const Ip& sender, std::uint16_t port);
    void handleServerCommand(const std::string& command, const std::string& argument, const Ip& sender, std::uint16_t port);
    void handleStatusCommand(const std::string& argument, const Ip& sender, std::uint16_t port);

    // The reply hook of a command handler; cleared at the start of every answer.
    void setReturnData(std::optional<Data> data) { m_returnData = std::move(data); }
    const std::optional<Data>& returnData() const { return m_returnData; }

protected:
    void turnOfPort(std::uint16_t port, bool broadcastNow) override;
    // Only datagrams with the out-of-band marker reach the engine: the kernel drops
    // the rest of a flood before it fills the receive buffer.
    void filterSocket(VELUDPSocket& socket) const override;

private:
    std::shared_ptr<ServerInfo> newEntry(const ServerAddress& server, PingClock::Query query, PingClock::Clock::time_point now);
    void announce(std::shared_ptr<const HostInfo> entry);
    void ask(const ServerAddress& server, PingClock::Query query);

    std::optional<Data> m_returnData;
    ServerQueries m_queries;
    std::atomic<bool> m_asksEveryServerForStatus { false };
    PingClock m_pingClock;
    // Status questions sent in reply to info answers; far more than a LAN's servers.
    RateBudget m_statusReplies { 256 };
};
