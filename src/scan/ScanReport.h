#pragma once

#include "hosts/HostManager.h"
#include "scan/TerminalText.h"

#include <string>

// The registry's entries as harkener-scan prints them.
class ScanReport {
public:
    explicit ScanReport(HostManager::EntryList entries)
        : m_entries(std::move(entries))
    {
    }

    bool isEmpty() const { return m_entries.empty(); }

    // Aligned columns, one row per server whatever its text holds: address:port, host
    // name, server name, map, players, ping, game type, protocol. Server text goes
    // through TerminalText.
    std::string table(TerminalText::Colours colours) const;
    // An array of {"address", "port", "Hostname", "ping", "humans", "bots",
    // "gametypeName", "password", "info": {every info key}} (null where unknown), and
    // with players "players": [{"name", "score", "ping", "bot"}].
    std::string json(bool withPlayers = false) const;

private:
    HostManager::EntryList m_entries;
};
