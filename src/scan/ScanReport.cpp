#include "scan/ScanReport.h"
#include "snoop/InfoResponse.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

std::string text(const HostInfo& entry, const std::string& key)
{
    auto value = entry.objectForKey(key);
    return value ? value->description() : std::string();
}

std::string players(const HostInfo& entry)
{
    const std::string clients = text(entry, "clients"), limit = text(entry, "sv_maxclients");
    return clients.empty() && limit.empty() ? std::string() : clients + "/" + limit;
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
    { "PLAYERS", 9, false, players },
    { "PROTOCOL", 8, false, [](const HostInfo& e) { return text(e, "protocol"); } },
};
constexpr std::size_t columnCount = std::size(columns);

using Row = std::vector<TerminalText::Cell>;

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

std::string ScanReport::json() const
{
    auto servers = nlohmann::ordered_json::array();
    for (const auto& entry : m_entries) {
        nlohmann::ordered_json info = nlohmann::ordered_json::object();
        if (auto value = entry->HostInfo::objectForKey("InfoResponse")) {
            if (auto response = value->get<std::shared_ptr<const InfoResponse>>(); response && *response) {
                for (const auto& [key, field] : (*response)->dictionary())
                    info[TerminalText::decode(key)] = TerminalText::decode(field);
            }
        }
        auto port = entry->objectForKey("Port");
        servers.push_back({
            { "address", text(*entry, "Ip") },
            { "port", port && port->get<std::int64_t>() ? *port->get<std::int64_t>() : 0 },
            { "Hostname", TerminalText::decode(text(*entry, "Hostname")) },
            { "info", std::move(info) },
        });
    }
    return servers.dump(2) + "\n";
}
