#include "scan/ScanOptions.h"
#include "platform/Exception.h"
#include "scan/TerminalText.h"

#include <charconv>

namespace {

// The user's own text, quoted back on one line.
std::string quoted(const std::string& text)
{
    // Appended in place: GCC 12 at -O3 takes "literal" + string + "literal" for an
    // overlapping copy (-Wrestrict).
    std::string result(1, '"');
    result += TerminalText::cell(text, 40, false, TerminalText::Colours::Strip).text;
    result += '"';
    return result;
}

double parseSeconds(const std::string& text)
{
    double seconds = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Written so that NaN fails too.
    const bool inRange = seconds >= ScanOptions::MinSeconds && seconds <= ScanOptions::MaxSeconds;
    if (error != std::errc() || end != text.data() + text.size() || !inRange)
        Exception::raise("--seconds wants a number of seconds from 0.1 to 3600, not %s", quoted(text).c_str());
    return seconds;
}

std::int32_t parseSpeed(const std::string& text)
{
    std::int32_t speed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
    if (error != std::errc() || end != text.data() + text.size() || speed < -1 || speed > 2)
        Exception::raise("--speed wants -1, 0, 1 or 2, not %s", quoted(text).c_str());
    return speed;
}

AddedServer parseAdded(const std::string& text)
{
    auto server = AddedServer::parse(text);
    if (!server)
        Exception::raise("--add wants ADDRESS or NAME, with :PORT if not 27960, not %s", quoted(text).c_str());
    return *server;
}

}

ScanOptions ScanOptions::parse(const std::vector<std::string>& arguments)
{
    ScanOptions options;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        auto value = [&]() -> const std::string& {
            if (index + 1 >= arguments.size())
                Exception::raise("%s wants a value", argument.c_str());
            return arguments[++index];
        };
        if (argument == "--help" || argument == "-h")
            options.help = true;
        else if (argument == "--version")
            options.version = true;
        else if (argument == "--json")
            options.json = true;
        else if (argument == "--players")
            options.players = true;
        else if (argument == "--add")
            options.added.push_back(parseAdded(value()));
        else if (argument.starts_with("--add="))
            options.added.push_back(parseAdded(argument.substr(6)));
        else if (argument == "--verbose")
            options.verbose = true;
        else if (argument == "--seconds")
            options.seconds = parseSeconds(value());
        else if (argument.starts_with("--seconds="))
            options.seconds = parseSeconds(argument.substr(10));
        else if (argument == "--speed")
            options.speed = parseSpeed(value());
        else if (argument.starts_with("--speed="))
            options.speed = parseSpeed(argument.substr(8));
        else
            Exception::raise("unknown argument %s (try --help)", quoted(argument).c_str());
    }
    return options;
}

std::string ScanOptions::usage()
{
    return "Usage: harkener-scan [--seconds S] [--speed N] [--players] [--add ADDR[:PORT]]...\n"
           "                     [--json] [--verbose] [--help] [--version]\n"
           "\n"
           "Searches the LAN for game servers: asks UDP ports 27960-27963 of every LAN\n"
           "this machine is on, from a port of its own (so it never takes answers from\n"
           "Harkener or another scan), and prints every server that answered.\n"
           "\n"
           "By default it asks all four ports at once, twice as game clients do, and ends\n"
           "when no answer has come for 0.1 s (2 s at most); then it waits up to 0.2 s\n"
           "for host names still being looked up.\n"
           "\n"
           "  --seconds S  keep searching for S seconds (0.1 to 3600) from the first query,\n"
           "               asking again as Harkener does and dropping servers that fall\n"
           "               silent\n"
           "  --speed N    the pace of a --seconds search: -1 (slowest), 0, 1 or 2\n"
           "               (fastest, default); silent servers are dropped after 161, 33,\n"
           "               9 or 3 s\n"
           "  --players    also ask every server for its status and list its players\n"
           "  --add ADDR[:PORT]  also ask this server directly (an address or a host\n"
           "               name; port 27960 when none): one on another subnet or port;\n"
           "               may be given again\n"
           "  --json       print a JSON array: address, port, \"Hostname\", \"ping\" (ms),\n"
           "               \"humans\", \"bots\", \"gametypeName\", \"password\", every key of\n"
           "               the server's info string (under \"info\") and, with --players,\n"
           "               \"players\" (name, score, ping, bot)\n"
           "  --verbose    also print the engine's log (netmask, failures)\n"
           "  --help       print this text\n"
           "  --version    print the version\n"
           "\n"
           "Server names are shown in colour on a terminal (unless NO_COLOR is set);\n"
           "control characters show as \xEF\xBF\xBD. The netmask comes from Harkener's settings.\n"
           "\n"
           "Exit status: 0 servers found, 1 none found, 2 error.\n";
}
