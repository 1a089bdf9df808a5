/*
 * Lets callers read and steer a ServerManager through this registry. Count, time-out, suspend and
 * resume pass straight to the manager. snapshot turns every entry into a ServerRecord copy:
 * recordOf reads the entry's attribute map by key and, for ServerInfo entries, adds ping,
 * headcount, password, game type and status. contains compares only ip and port, so two records of
 * one server with different details still match.
 */
#include "app/ServerManagerRegistry.h"

#include "hosts/ServerInfo.h"
#include "hosts/ServerManager.h"
#include "snoop/InfoResponse.h"

ServerManagerRegistry::ServerManagerRegistry(ServerManager& manager)
    : m_manager(manager)
{
}

std::size_t ServerManagerRegistry::count() const
{
    return m_manager.count();
}

namespace {

// What a player picks a server by.
void addDetails(ServerRecord& record, const ServerInfo& server)
{
    record.ping = server.ping();
    // Without a headcount, humans and bots stay empty rather than zero.
    if (auto headcount = server.headcount()) {
        record.humans = headcount->humans;
        record.bots = headcount->bots;
    }
    record.password = server.needsPassword();
    record.gameType = server.gameTypeName();
    record.status = server.status();
}

}

ServerRecord ServerManagerRegistry::recordOf(const HostInfo& entry)
{
    ServerRecord record;
    const HostInfo::Attributes attributes = entry.attributes();
    auto attribute = [&](const char* key) -> const AttributeValue* {
        auto found = attributes.find(key);
        return found == attributes.end() ? nullptr : &found->second;
    };
    // Each key is copied only when it is present and holds the expected type; otherwise the field
    // keeps its default, such as ip 0 or an empty hostname.
    if (const auto* ip = attribute("Ip"); ip && ip->get<Ip>())
        record.ip = ip->get<Ip>()->unsignedLong();
    if (const auto* port = attribute("Port"); port && port->get<std::int64_t>())
        record.port = static_cast<std::uint16_t>(*port->get<std::int64_t>());
    if (const auto* hostname = attribute("Hostname"); hostname && hostname->get<std::string>())
        record.hostname = *hostname->get<std::string>();
    if (const auto* info = attribute("InfoResponse"); info && info->get<std::shared_ptr<const InfoResponse>>()) {
        if (const auto& response = *info->get<std::shared_ptr<const InfoResponse>>())
            record.info = response->dictionary();
    }
    // Entries that are not ServerInfo leave ping, headcount, game type and status unset.
    if (const auto* server = dynamic_cast<const ServerInfo*>(&entry))
        addDetails(record, *server);
    return record;
}

std::vector<ServerRecord> ServerManagerRegistry::snapshot() const
{
    std::vector<ServerRecord> records;
    for (const auto& entry : m_manager.entries())
        records.push_back(recordOf(*entry));
    return records;
}

bool ServerManagerRegistry::contains(const ServerRecord& server) const
{
    for (const auto& entry : m_manager.entries()) {
        const auto identity = entry->identity();
        // An entry without an identity never matches.
        if (identity && identity->ip == server.ip && identity->port == server.port)
            return true;
    }
    return false;
}

void ServerManagerRegistry::setTimeout(int seconds)
{
    m_manager.setTimeout(seconds);
}

void ServerManagerRegistry::timeout()
{
    m_manager.timeout();
}

void ServerManagerRegistry::suspend()
{
    m_manager.suspend();
}

void ServerManagerRegistry::resume()
{
    m_manager.resume();
}
