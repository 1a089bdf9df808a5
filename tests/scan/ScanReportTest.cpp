/*
 * Checks how server text reaches a terminal or a pipe. TerminalText::cell fits one string into a
 * column of a given width: it puts U+FFFD in place of control, escape and bidi characters, reads
 * bytes that aren't UTF-8 as Latin-1, and turns ^ colour codes into ANSI colours or drops them.
 * ScanReport's table, with one title row and one row per server, must follow the same rules. Its
 * json gives each server's address, port and decoded info, and json(true) adds ping, player counts
 * and players.
 */
#include "hosts/ServerInfo.h"
#include "net/Ip.h"
#include "scan/ScanReport.h"
#include "scan/TerminalText.h"
#include "snoop/InfoResponse.h"
#include "snoop/StatusResponse.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using TerminalText::Colours;
using namespace std::string_literals;

// A name whose newline is followed by text shaped like another table row.
const std::string Injected = "Two\n10.1.2.3:27960  fake.lan  Injected row";
// Terminal escape sequences mixed with one ^1 colour code, which is the only part that may turn
// into colour.
const std::string Hostile = "\x1b]0;pwned\x07\x1b[31mRed\x1b[0m^1Col";

struct CellCase {
    const char* what;
    std::string bytes;
    bool quakeText;
    std::string plain;    // what a pipe gets
    std::string coloured; // what a terminal gets
};

// Lets gtest name a failing case by its label instead of printing its raw bytes.
void PrintTo(const CellCase& c, std::ostream* out) { *out << c.what; }

class TerminalCell : public testing::TestWithParam<CellCase> { };

TEST_P(TerminalCell, ShowsServerTextSafely)
{
    const CellCase& c = GetParam();
    EXPECT_EQ(TerminalText::cell(c.bytes, 32, c.quakeText, Colours::Strip).text, c.plain);
    EXPECT_EQ(TerminalText::cell(c.bytes, 32, c.quakeText, Colours::Ansi).text, c.coloured);
}

// Worked cases at width 32: 40 x's become 31 and an ellipsis in the last column. 32 y's between
// codes fit whole, since codes take no width. ^7 gives the default colour 39, a lone trailing ^
// stays as text, and ^9 gives the same 31 as ^1.
INSTANTIATE_TEST_SUITE_P(Cases, TerminalCell,
    testing::Values(
        CellCase { "nul", "Nul\0after"s, true, "Nul\uFFFDafter", "Nul\uFFFDafter" },
        CellCase { "escapes", Hostile, true, "\uFFFD]0;pwned\uFFFD\uFFFD[31mRed\uFFFD[0mCol",
            "\uFFFD]0;pwned\uFFFD\uFFFD[31mRed\uFFFD[0m\x1b[31mCol\x1b[0m" },
        CellCase { "newline", Injected, true, "Two\uFFFD10.1.2.3:27960  fake.lan  I\u2026",
            "Two\uFFFD10.1.2.3:27960  fake.lan  I\u2026" },
        CellCase { "latin1", "Caf\xe9 \xbb" "Arena\xab", true, "Caf\u00e9 \u00bbArena\u00ab", "Caf\u00e9 \u00bbArena\u00ab" },
        CellCase { "utf8", "Caf\u00e9 \u263a", true, "Caf\u00e9 \u263a", "Caf\u00e9 \u263a" },
        CellCase { "c1 as latin1", "a\x9b" "31mb", true, "a\uFFFD31mb", "a\uFFFD31mb" },
        CellCase { "c1 as utf8", "a\u009b31mb", true, "a\uFFFD31mb", "a\uFFFD31mb" },
        CellCase { "del and tab", "a\x7f\tb", true, "a\uFFFD\uFFFDb", "a\uFFFD\uFFFDb" },
        CellCase { "bidi override", "ab\u202Edc", true, "ab\uFFFDdc", "ab\uFFFDdc" },
        CellCase { "colours", "^1Red^7White^", true, "RedWhite^", "\x1b[31mRed\x1b[39mWhite^\x1b[0m" },
        CellCase { "colours of 8 and 9 wrap", "^8a^9b", true, "ab", "\x1b[90ma\x1b[31mb\x1b[0m" },
        CellCase { "no colours outside server text", "^1host", false, "^1host", "^1host" },
        CellCase { "long", std::string(40, 'x'), true, std::string(31, 'x') + "\u2026", std::string(31, 'x') + "\u2026" },
        CellCase { "exactly fits with codes", "^1" + std::string(32, 'y') + "^7", true, std::string(32, 'y'),
            "\x1b[31m" + std::string(32, 'y') + "\x1b[0m" },
        CellCase { "empty", "", true, "", "" }),
    [](const testing::TestParamInfo<CellCase>& info) {
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(TerminalText, CountsCharactersNotBytesOrEscapes)
{
    // The code takes no width and the two-byte é counts once, so C, a, f and é make 4.
    EXPECT_EQ(TerminalText::cell("^1Caf\u00e9", 32, true, Colours::Ansi).width, 4u);
    EXPECT_EQ(TerminalText::cell(std::string(50, 'z'), 10, false, Colours::Strip).width, 10u);
}

std::shared_ptr<const HostInfo> server(std::uint32_t ip, int port, const std::string& name, const std::string& host = "lan.host")
{
    // The entry is built mutable and returned as const. The name goes into a backslash-separated
    // info string with a fixed map and player counts.
    auto entry = ServerInfo::object();
    entry->_setObject(Ip(ip), "Ip");
    entry->_setObject(port, "Port");
    entry->_setObject(host, "Hostname");
    entry->_setObject(InfoResponse::objectWithString("\\hostname\\" + name + "\\mapname\\oa_dm1\\clients\\2\\sv_maxclients\\8\\protocol\\71"), "InfoResponse");
    return entry;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

HostManager::EntryList hostileServers()
{
    return { server(0x0A000001, 27960, "Nul\0after"s), server(0x0A000002, 27961, Hostile),
        server(0x0A000003, 27962, Injected), server(0x0A000004, 27963, ""), server(0x0A000005, 27960, "^2Plain"),
        server(0x0A000006, 27960, "x", "evil\x1b[2J.lan") };
}

TEST(ScanReport, TableHasOneSafeRowPerServer)
{
    const std::string table = ScanReport(hostileServers()).table(Colours::Strip);
    // Only newlines between rows and bytes from 0x20 up, DEL excepted, may appear.
    for (unsigned char byte : table)
        ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F)) << "control byte " << int(byte) << " in\n" << table;
    // C2 9B is U+009B in UTF-8, a control character that the byte check above would let through.
    EXPECT_EQ(table.find("\xc2\x9b"), std::string::npos);
    auto rows = lines(table);
    // A title and six servers: the newline in Injected must not have made a row of its own.
    ASSERT_EQ(rows.size(), 7u) << table;
    EXPECT_TRUE(rows[0].starts_with("ADDRESS "));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(rows[i].starts_with("10.0.0." + std::to_string(i) + ":")) << rows[i];
    EXPECT_NE(rows[1].find("Nul\uFFFDafter"), std::string::npos);
    // ^2Plain loses its code in the plain table and stands between spaces in its own column.
    EXPECT_NE(rows[5].find(" Plain "), std::string::npos);
}

// Every row has as many words as the title; the columns line up by characters.
TEST(ScanReport, EmptyTextKeepsTheColumns)
{
    auto rows = lines(ScanReport({ server(0x0A000004, 27963, ""), server(0x0A000005, 27960, "Caf\xe9") }).table(Colours::Strip));
    ASSERT_EQ(rows.size(), 3u);
    auto words = [](const std::string& line) {
        std::istringstream stream(line);
        return std::distance(std::istream_iterator<std::string>(stream), std::istream_iterator<std::string>());
    };
    EXPECT_EQ(words(rows[1]), words(rows[0]));
    EXPECT_EQ(rows[1].find("oa_dm1"), rows[0].find("MAP"));
    // "é" is two bytes: one character further left in bytes terms.
    EXPECT_EQ(rows[2].find("oa_dm1"), rows[0].find("MAP") + 1);
}

TEST(ScanReport, TerminalGetsColoursOnlyFromCodes)
{
    const std::string table = ScanReport(hostileServers()).table(Colours::Ansi);
    // ^2 becomes ANSI 32 followed by a reset, while the escape sequences from names and host names
    // reach no row.
    EXPECT_NE(table.find("\x1b[32mPlain\x1b[0m"), std::string::npos);
    EXPECT_EQ(table.find("\x1b]"), std::string::npos);
    EXPECT_EQ(table.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(table.find('\0'), std::string::npos);
}

TEST(ScanReport, JsonDecodesLikeTheTable)
{
    // A Latin-1 é and a UTF-8 é both come out as the same UTF-8 text, and a NUL stays inside the
    // string.
    auto servers = nlohmann::json::parse(ScanReport({ server(0x0A000001, 27960, "Caf\xe9"), server(0x0A000002, 27960, "Caf\u00e9"),
        server(0x0A000003, 27960, "Nul\0after"s) }).json());
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[0]["info"]["hostname"], "Caf\u00e9");
    EXPECT_EQ(servers[1]["info"]["hostname"], "Caf\u00e9");
    EXPECT_EQ(servers[2]["info"]["hostname"], "Nul\0after"s);
    EXPECT_EQ(servers[2]["address"], "10.0.0.3");
    EXPECT_EQ(servers[2]["port"], 27960);
}

TEST(ScanReport, JsonTellsWhatPlayersPickAServerBy)
{
    // server() returns a const entry; the cast lets the test add a ping and a status.
    auto entry = std::const_pointer_cast<HostInfo>(server(0x0A000001, 27960, "Bots"));
    entry->_setObject(7, "Ping");
    // Two players with pings 0 and 31. The expected counts and bot flags below mark Sarge as the
    // bot, g_gametype 4 gives Capture the Flag, and g_needpass 1 gives a password.
    entry->_setObject(StatusResponse::parse("\\g_needpass\\1\\g_gametype\\4\n3 0 \"^1Sarge\"\n5 31 \"Caf\xe9\x1b[2J\"\n"), "Status");
    auto servers = nlohmann::json::parse(ScanReport({ entry, server(0x0A000002, 27960, "Plain") }).json(true));
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0]["ping"], 7);
    EXPECT_EQ(servers[0]["humans"], 1);
    EXPECT_EQ(servers[0]["bots"], 1);
    EXPECT_EQ(servers[0]["password"], true);
    EXPECT_EQ(servers[0]["gametypeName"], "Capture the Flag");
    // Player names keep their colour codes and escapes in JSON; only the Latin-1 byte is decoded.
    EXPECT_EQ(servers[0]["players"], nlohmann::json::parse(R"([{"name": "^1Sarge", "score": 3, "ping": 0, "bot": true},
        {"name": "Caf\u00e9\u001b[2J", "score": 5, "ping": 31, "bot": false}])"));
    // Unknown stays null, never a made-up 0.
    EXPECT_TRUE(servers[1]["ping"].is_null());
    EXPECT_TRUE(servers[1]["bots"].is_null());
    EXPECT_EQ(servers[1]["players"], nlohmann::json::array());
    EXPECT_FALSE(nlohmann::json::parse(ScanReport({ entry }).json())[0].contains("players"));
}

}
