#include "snoop/Quake3TestSnoop.h"
#include "hosts/ServerInfo.h"
#include "net/IpHostnameCache.h"
#include "net/VELUDPSocket.h"
#include "platform/NotificationCenter.h"
#include "snoop/InfoResponse.h"
#include "snoop/StatusResponse.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t markerLength = 4;

bool isSeparator(char character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

bool hasMarker(const Data& datagram)
{
    return std::all_of(datagram.begin(), datagram.begin() + markerLength, [](std::uint8_t byte) { return byte == 0xFF; });
}

}

Data Quake3TestSnoop::outOfBand(std::string_view text)
{
    std::string datagram(markerLength, '\xFF');
    datagram.append(text);
    return dataFromString(datagram);
}

void Quake3TestSnoop::filterSocket(VELUDPSocket& socket) const
{
    socket.acceptOnlyDatagramsStartingWith(0xFFFFFFFF);
}

Data Quake3TestSnoop::serverRequest() const
{
    return outOfBand("getinfo xxx");
}

Data Quake3TestSnoop::statusRequest()
{
    return outOfBand("getstatus xxx");
}

std::optional<Data> Quake3TestSnoop::handleAnswer(const Data& datagram, const Ip& sender, std::uint16_t port)
{
    setReturnData(std::nullopt);
    if (datagram.size() <= markerLength || !hasMarker(datagram))
        return m_returnData;
    // One character per byte; the protocol's words are ASCII.
    std::string line(datagram.begin() + markerLength, datagram.end());
    auto commandStart = std::find_if_not(line.begin(), line.end(), isSeparator);
    auto commandEnd = std::find_if(commandStart, line.end(), isSeparator);
    // "The command word, one separator, then the argument": a line of white space alone,
    // or a word with no separator after it, is no command. Ignored, so that one stray
    // datagram can never stop the search.
    if (commandStart == line.end() || commandEnd == line.end())
        return m_returnData;
    interpretCommand(std::string(commandStart, commandEnd), std::string(commandEnd + 1, line.end()), sender, port);
    return m_returnData;
}

void Quake3TestSnoop::interpretCommand(const std::string& command, const std::string& argument, const Ip& sender, std::uint16_t port)
{
    // A client's "getinfo", "getstatus", "getchallenge", "connect" and "rcon" are none of
    // our business, nor is anything unknown: only servers' answers count.
    if (command == "infoResponse")
        handleServerCommand(command, argument, sender, port);
    else if (command == "statusResponse")
        handleStatusCommand(argument, sender, port);
}

void Quake3TestSnoop::handleServerCommand(const std::string&, const std::string& argument, const Ip& sender, std::uint16_t port)
{
    if (argument.empty())
        return;
    const auto now = PingClock::Clock::now();
    const ServerAddress server { sender, port };
    auto info = InfoResponse::objectWithString(argument);
    auto entry = newEntry(server, PingClock::Query::Info, now);
    entry->_setObject(info, "InfoResponse");
    // Bots and humans are only told apart by the player list when the info does not
    // count them; the question goes back as the reply to this answer.
    if ((m_asksEveryServerForStatus || !info->objectForKey("g_humanplayers")) && m_statusReplies.take(now)) {
        setReturnData(statusRequest());
        m_pingClock.querySent(server, PingClock::Query::Status, now);
    }
    announce(std::move(entry));
}

void Quake3TestSnoop::handleStatusCommand(const std::string& argument, const Ip& sender, std::uint16_t port)
{
    auto status = StatusResponse::parse(argument);
    if (!status)
        return;
    auto entry = newEntry({ sender, port }, PingClock::Query::Status, PingClock::Clock::now());
    // Lists a server first heard of this way; a listed one keeps its own info answer.
    entry->_setObject(status->asInfoResponse(), "InfoResponse");
    entry->_setObject(status, "Status");
    announce(std::move(entry));
}

// The entry of an answer from that server, with its round trip when it replies to a
// query of ours.
std::shared_ptr<ServerInfo> Quake3TestSnoop::newEntry(const ServerAddress& server, PingClock::Query query, PingClock::Clock::time_point now)
{
    auto entry = ServerInfo::object();
    entry->_setObject(server.ip, "Ip");
    entry->_setObject(IpHostnameCache::sharedInstance().nameForIp(server.ip), "Hostname");
    entry->_setObject(server.port, "Port");
    if (auto ping = m_pingClock.answered(server, query, now))
        entry->_setObject(*ping, "Ping");
    return entry;
}

void Quake3TestSnoop::announce(std::shared_ptr<const HostInfo> entry)
{
    NotificationCenter::defaultCenter().postNotificationName(ServerFoundNotificationName, this, { { "userInfo", std::move(entry) } });
}

void Quake3TestSnoop::turnOfPort(std::uint16_t port, bool broadcastNow)
{
    if (broadcastNow) {
        m_pingClock.broadcastSent(port, PingClock::Clock::now());
        // Once per sending sweep, with its first port.
        if (port == startPort() + nPorts() - 1) {
            for (const auto& server : m_queries.addedServers())
                ask(server, PingClock::Query::Info);
        }
    }
    for (const auto& server : m_queries.takeStatusRequests())
        ask(server, PingClock::Query::Status);
}

void Quake3TestSnoop::ask(const ServerAddress& server, PingClock::Query query)
{
    if (sendUnicast(query == PingClock::Query::Info ? serverRequest() : statusRequest(), server.ip, server.port))
        m_pingClock.querySent(server, query, PingClock::Clock::now());
}
