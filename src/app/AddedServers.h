#pragma once

#include "snoop/AddedServer.h"

#include <QObject>

#include <map>
#include <optional>
#include <vector>

class ServerQueries;

// The servers the user added by hand, kept in the settings under "AddedServers" (one
// "host:port" after another, blank-separated). Host names are resolved on a worker
// thread, never on the engine's or the window's; the engine asks every resolved one at
// each sending sweep. Main thread only.
class AddedServers : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SettingsKey = "AddedServers";

    // Without queries (an engine that sends nothing) the list is only kept.
    AddedServers(ServerQueries* queries, QObject* parent = nullptr);

    const std::vector<AddedServer>& servers() const { return m_servers; }
    // False when it is listed already.
    bool add(const AddedServer& server);
    // The added server that resolved to this address, if any.
    std::optional<AddedServer> serverAt(const ServerAddress& address) const;
    void remove(const AddedServer& server);

signals:
    void resolved();

private:
    void save() const;
    void resolve(const AddedServer& server);
    void handOver();

    ServerQueries* m_queries;
    std::vector<AddedServer> m_servers;
    std::vector<std::pair<AddedServer, ServerAddress>> m_addresses;
};
