/*
 * Turns the registry's entries into either an aligned text table or a JSON array. The table path
 * builds a title row, then one row per entry through the columns array, finds each column's widest
 * cell and pads every cell but the last to that width plus two spaces. The JSON path copies each
 * entry's InfoResponse dictionary into "info". Only entries that are ServerInfo get ping,
 * headcount, game type, password and, on request, players. Empty cells, such as a plain entry's
 * ping, print as "-".
 */
#include "scan/ScanReport.h"
#include "hosts/ServerInfo.h"
#include "snoop/InfoResponse.h"
#include "snoop/StatusResponse.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// The value's description text, so non-string values print too; empty when the entry lacks the
// key.
std::string text(const HostInfo& entry, const std::string& key)
{
    auto value = entry.objectForKey(key);
    return value ? value->description() : std::string();
}

// Null for an entry that is a plain HostInfo, which leaves every server-only field empty or null.
const ServerInfo* serverOf(const HostInfo& entry)
{
    return dynamic_cast<const ServerInfo*>(&entry);
}

// "3/12", or "1+2 bots/12" when some are bots.
std::string players(const HostInfo& entry)
{
    // Both keys missing gives an empty cell, printed as "-"; one missing still prints the slash,
    // as in "3/".
    const std::string clients = text(entry, "clients"), limit = text(entry, "sv_maxclients");
    if (clients.empty() && limit.empty())
        return {};
    const auto* server = serverOf(entry);
    auto headcount = server ? server->headcount() : std::nullopt;
    // With humans 1, bots 2 and limit "12" this gives "1+2 bots/12"; with no bots it falls back to
    // the raw "clients" text, as in "3/12".
    if (headcount && headcount->bots > 0)
        return std::to_string(headcount->humans) + "+" + std::to_string(headcount->bots) + " bots/" + limit;
    return clients + "/" + limit;
}

std::string ping(const HostInfo& entry)
{
    const auto* server = serverOf(entry);
    auto milliseconds = server ? server->ping() : std::nullopt;
    return milliseconds ? std::to_string(*milliseconds) : std::string();
}

std::string gameType(const HostInfo& entry)
{
    const auto* server = serverOf(entry);
    return server ? server->gameTypeName().value_or("") : std::string();
}

// A column: its title, the widest it may grow, whether its text may carry the game's
// colour codes, and how a server's cell is made.
struct Column {
    const char* title;
    std::size_t maxWidth;
    bool quakeText;
    std::string (*value)(const HostInfo&);
};

const Column columns[] = {
    { "ADDRESS", 21, false, [](const HostInfo& e) { return text(e, "Ip") + ":" + text(e, "Port"); } },
    { "HOSTNAME", 32, false, [](const HostInfo& e) { return text(e, "Hostname"); } },
    { "NAME", 32, true, [](const HostInfo& e) { return text(e, "hostname"); } },
    { "MAP", 16, true, [](const HostInfo& e) { return text(e, "mapname"); } },
    { "PLAYERS", 16, false, players },
    { "PING", 5, false, ping },
    { "TYPE", 17, false, gameType },
    { "PROTOCOL", 8, false, [](const HostInfo& e) { return text(e, "protocol"); } },
};
constexpr std::size_t columnCount = std::size(columns);

using Row = std::vector<TerminalText::Cell>;

// Titles skip TerminalText::cell, so they are never truncated; being ASCII, their byte length
// equals their width.
Row titleRow()
{
    Row row;
    for (const Column& column : columns)
        row.push_back({ column.title, std::string_view(column.title).size() });
    return row;
}

// An empty cell shows "-", so that every row has as many words as the title row.
Row serverRow(const HostInfo& entry, TerminalText::Colours colours)
{
    Row row;
    for (const Column& column : columns) {
        auto cell = TerminalText::cell(column.value(entry), column.maxWidth, column.quakeText, colours);
        // A zero-width cell becomes "-", which keeps the columns separable by whitespace.
        row.push_back(cell.width == 0 ? TerminalText::Cell { "-", 1 } : std::move(cell));
    }
    return row;
}

}

std::string ScanReport::table(TerminalText::Colours colours) const
{
    std::vector<Row> rows { titleRow() };
    for (const auto& entry : m_entries)
        rows.push_back(serverRow(*entry, colours));
    // Widths count characters, not bytes, so UTF-8 text and colour escapes do not widen a column.
    std::vector<std::size_t> widths(columnCount, 0);
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < columnCount; ++column)
            widths[column] = std::max(widths[column], row[column].width);
    }
    std::string output;
    for (const Row& row : rows) {
        for (std::size_t column = 0; column < columnCount; ++column) {
            output += row[column].text;
            if (column + 1 < columnCount)
                output.append(widths[column] - row[column].width + 2, ' ');
        }
        output += '\n';
    }
    return output;
}

namespace {

template<typename T>
nlohmann::ordered_json orNull(const std::optional<T>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json();
}

nlohmann::ordered_json playersOf(const ServerInfo& server)
{
    // Stays an empty array when no status answer was received, so "players" is present whenever
    // requested.
    auto players = nlohmann::ordered_json::array();
    if (auto status = server.status()) {
        for (const StatusPlayer& player : status->players()) {
            players.push_back({ { "name", TerminalText::decode(player.name) }, { "score", player.score },
                { "ping", player.ping }, { "bot", player.isBot() } });
        }
    }
    return players;
}

// What a player picks a server by.
void addServerDetails(nlohmann::ordered_json& object, const ServerInfo& server, bool withPlayers)
{
    auto headcount = server.headcount();
    object["ping"] = orNull(server.ping());
    // Without a headcount, both "humans" and "bots" are null.
    object["humans"] = headcount ? nlohmann::ordered_json(headcount->humans) : nlohmann::ordered_json();
    object["bots"] = headcount ? nlohmann::ordered_json(headcount->bots) : nlohmann::ordered_json();
    auto gameType = server.gameTypeName();
    object["gametypeName"] = gameType ? nlohmann::ordered_json(TerminalText::decode(*gameType)) : nlohmann::ordered_json();
    object["password"] = server.needsPassword();
    if (withPlayers)
        object["players"] = playersOf(server);
}

}

std::string ScanReport::json(bool withPlayers) const
{
    auto servers = nlohmann::ordered_json::array();
    for (const auto& entry : m_entries) {
        nlohmann::ordered_json info = nlohmann::ordered_json::object();
        // The qualified call uses HostInfo's own objectForKey even when the entry is a ServerInfo.
        if (auto value = entry->HostInfo::objectForKey("InfoResponse")) {
            if (auto response = value->get<std::shared_ptr<const InfoResponse>>(); response && *response) {
                // Keys and values go through decode so Latin-1 bytes become valid UTF-8, which
                // dump() requires.
                for (const auto& [key, field] : (*response)->dictionary())
                    info[TerminalText::decode(key)] = TerminalText::decode(field);
            }
        }
        auto port = entry->objectForKey("Port");
        nlohmann::ordered_json server = {
            { "address", text(*entry, "Ip") },
            { "port", port && port->get<std::int64_t>() ? *port->get<std::int64_t>() : 0 },
            { "Hostname", TerminalText::decode(text(*entry, "Hostname")) },
        };
        if (const auto* details = serverOf(*entry))
            addServerDetails(server, *details, withPlayers);
        // Assigned last so that "info" follows the detail keys in the ordered output.
        server["info"] = std::move(info);
        servers.push_back(std::move(server));
    }
    return servers.dump(2) + "\n";
}
