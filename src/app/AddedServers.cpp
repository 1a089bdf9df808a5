#include "app/AddedServers.h"

#include "platform/UserDefaults.h"
#include "snoop/ServerQueries.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <sstream>

namespace {

// A name server that never answers holds up this one server, not the others.
constexpr std::chrono::seconds LookupLimit { 5 };

}

AddedServers::AddedServers(ServerQueries* queries, QObject* parent)
    : QObject(parent)
    , m_queries(queries)
{
    std::istringstream saved(UserDefaults::standardUserDefaults().stringForKey(SettingsKey).value_or(""));
    for (std::string word; saved >> word;) {
        if (auto server = AddedServer::parse(word); server && std::ranges::find(m_servers, *server) == m_servers.end())
            m_servers.push_back(*server);
    }
    for (const AddedServer& server : m_servers)
        resolve(server);
}

bool AddedServers::add(const AddedServer& server)
{
    if (std::ranges::find(m_servers, server) != m_servers.end())
        return false;
    m_servers.push_back(server);
    save();
    resolve(server);
    return true;
}

std::optional<AddedServer> AddedServers::serverAt(const ServerAddress& address) const
{
    auto found = std::ranges::find_if(m_addresses, [&](const auto& known) { return known.second == address; });
    return found == m_addresses.end() ? std::nullopt : std::optional(found->first);
}

void AddedServers::remove(const AddedServer& server)
{
    std::erase(m_servers, server);
    std::erase_if(m_addresses, [&](const auto& known) { return known.first == server; });
    save();
    handOver();
}

void AddedServers::save() const
{
    std::string text;
    for (const AddedServer& server : m_servers)
        text += (text.empty() ? "" : " ") + server.text();
    UserDefaults::standardUserDefaults().setString(SettingsKey, text);
}

void AddedServers::resolve(const AddedServer& server)
{
    QPointer<AddedServers> self(this);
    QThreadPool::globalInstance()->start([self, server] {
        auto address = server.resolve(LookupLimit);
        if (!address)
            return;
        // Back on the main thread (by the application, which outlives the list); dropped
        // if the list is gone by then.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, server, address] {
            if (!self || std::ranges::find(self->m_servers, server) == self->m_servers.end())
                return;
            std::erase_if(self->m_addresses, [&](const auto& known) { return known.first == server; });
            self->m_addresses.emplace_back(server, *address);
            self->handOver();
            emit self->resolved();
        }, Qt::QueuedConnection);
    });
}

void AddedServers::handOver()
{
    if (!m_queries)
        return;
    std::vector<ServerAddress> addresses;
    for (const auto& [server, address] : m_addresses)
        addresses.push_back(address);
    m_queries->setAddedServers(std::move(addresses));
}
