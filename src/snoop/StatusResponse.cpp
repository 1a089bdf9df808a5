/*
 * Parses a server's status reply into its info string and its players, and rebuilds an info answer
 * from them. parse splits the text with nextLine: the first line must begin with a backslash and
 * goes to InfoResponse::objectWithString. Each later line goes through readPlayer, which reads two
 * numbers with readNumber and then a quoted name, until a line fails or the player cap is reached.
 * The result is const, and its other methods only read it.
 */
#include "snoop/StatusResponse.h"
#include "snoop/InfoResponse.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

// A signed decimal number followed by one space; advances past both.
std::optional<std::int32_t> readNumber(std::string_view& line)
{
    std::int32_t number = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    // Fails on overflow, on a number that ends the line, and on anything but a space after it: "12
    // 34" passes, while "12" and "12x" fail.
    if (error != std::errc() || end == line.data() + line.size() || *end != ' ')
        return std::nullopt;
    // The +1 skips the space, so "12 34 "a"" leaves "34 "a"".
    line.remove_prefix(static_cast<std::size_t>(end - line.data()) + 1);
    return number;
}

// `score ping "name"`: the name runs to the line's last quote, so a quote inside a name
// (which the engine lets through) stays part of it.
std::optional<StatusPlayer> readPlayer(std::string_view line)
{
    StatusPlayer player;
    auto score = readNumber(line);
    auto ping = score ? readNumber(line) : std::nullopt;
    // The rest must be at least two characters, with a quote first and last: `"a"b"` keeps the
    // name a"b, and `""` gives an empty name.
    if (!ping || line.size() < 2 || line.front() != '"' || line.back() != '"')
        return std::nullopt;
    player.score = *score;
    player.ping = *ping;
    player.name = std::string(line.substr(1, line.size() - 2));
    return player;
}

std::string_view nextLine(std::string_view& text)
{
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline the whole rest is the line and the text becomes empty, which ends the loop
    // in parse.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

}

StatusResponse::StatusResponse(std::shared_ptr<const InfoResponse> info, std::vector<StatusPlayer> players)
    : m_info(std::move(info))
    , m_players(std::move(players))
{
}

std::shared_ptr<const StatusResponse> StatusResponse::parse(std::string_view argument)
{
    if (argument.size() > maximumLength)
        return nullptr;
    std::string_view infoLine = nextLine(argument);
    // Servers start the info string with a backslash; anything else is no status.
    if (infoLine.empty() || infoLine.front() != '\\')
        return nullptr;
    std::vector<StatusPlayer> players;
    // A blank line inside the list reads as a bad player and ends it.
    while (!argument.empty() && players.size() < maximumPlayers) {
        auto player = readPlayer(nextLine(argument));
        if (!player)
            break;
        players.push_back(std::move(*player));
    }
    return std::make_shared<const StatusResponse>(InfoResponse::objectWithString(infoLine), std::move(players));
}

std::size_t StatusResponse::humanCount() const
{
    return static_cast<std::size_t>(std::count_if(m_players.begin(), m_players.end(), [](const StatusPlayer& player) { return !player.isBot(); }));
}

std::shared_ptr<const InfoResponse> StatusResponse::asInfoResponse() const
{
    static constexpr std::pair<const char*, const char*> renamed[] = {
        { "sv_hostname", "hostname" }, { "mapname", "mapname" }, { "sv_maxclients", "sv_maxclients" },
        { "protocol", "protocol" }, { "com_protocol", "protocol" }, { "g_gametype", "gametype" },
        { "g_needpass", "g_needpass" },
    };
    InfoResponse::Dictionary info;
    for (const auto& [statusKey, infoKey] : renamed) {
        // try_emplace keeps the first non-empty value, so "protocol" wins over "com_protocol" when
        // both are set.
        if (auto value = m_info->objectForKey(statusKey); value && !value->empty())
            info.try_emplace(infoKey, *value);
    }
    // Counted from the parsed lines, not taken from the info string.
    info["clients"] = std::to_string(m_players.size());
    info["g_humanplayers"] = std::to_string(humanCount());
    return InfoResponse::objectWithDictionary(std::move(info));
}

std::string StatusResponse::description() const
{
    return std::to_string(m_players.size()) + " players, " + m_info->description();
}
