#include "hosts/ServerInfo.h"
#include "snoop/InfoResponse.h"
#include "snoop/StatusResponse.h"

#include <gtest/gtest.h>

namespace {

// Base info that the cases extend by appending further backslash-separated keys.
const std::string required = "\\hostname\\Arena\\mapname\\q3dm1\\sv_maxclients\\8\\protocol\\71";

// An empty info string stores no InfoResponse, so the entry is known only through its status, if
// one is given.
std::shared_ptr<ServerInfo> server(const std::string& info, std::shared_ptr<const StatusResponse> status = nullptr)
{
    auto entry = ServerInfo::object();
    entry->_setObject(Ip(0x0A000002), "Ip");
    entry->_setObject(27960, "Port");
    if (!info.empty())
        entry->_setObject(InfoResponse::objectWithString(info), "InfoResponse");
    if (status)
        entry->_setObject(status, "Status");
    return entry;
}

// Status text is one info line, a newline, then one line per player; the default info asks for no
// password and sets game type 4.
std::shared_ptr<const StatusResponse> status(const std::string& players, const std::string& info = "\\g_needpass\\0\\g_gametype\\4")
{
    return StatusResponse::parse(info + "\n" + players);
}

TEST(ServerInfo, CountsHumansAndBotsFromTheInfoElseFromThePlayerList)
{
    // Three players; the cases below expect one of them counted as a human and two as bots.
    const auto twoBots = status("3 0 \"Bot\"\n1 0 \"Bot\"\n2 35 \"Neo\"\n");
    struct Case {
        const char* name;
        std::shared_ptr<ServerInfo> entry;
        // Holds humans and bots; nullopt means no count can be trusted. For example, clients 5
        // with g_humanplayers 2 gives (2, 3).
        std::optional<std::pair<std::int64_t, std::int64_t>> headcount;
    } cases[] = {
        { "info counts", server(required + "\\clients\\5\\g_humanplayers\\2"), std::pair(2, 3) },
        { "info wins over status", server(required + "\\clients\\5\\g_humanplayers\\2", twoBots), std::pair(2, 3) },
        { "status when info does not count", server(required + "\\clients\\3", twoBots), std::pair(1, 2) },
        { "humans beyond clients is a lie", server(required + "\\clients\\1\\g_humanplayers\\4", twoBots), std::pair(1, 2) },
        { "not a number", server(required + "\\clients\\x\\g_humanplayers\\1"), std::nullopt },
        { "nothing known", server(required + "\\clients\\3"), std::nullopt },
    };
    // In the humans-beyond-clients case, g_humanplayers 4 exceeds clients 1, so the info is
    // rejected and the status list gives (1, 2).
    for (const auto& [name, entry, expected] : cases) {
        SCOPED_TRACE(name);
        auto headcount = entry->headcount();
        ASSERT_EQ(headcount.has_value(), expected.has_value());
        if (headcount) {
            EXPECT_EQ(std::pair(headcount->humans, headcount->bots), *expected);
        }
    }
}

TEST(ServerInfo, PasswordAndGameTypeFromTheInfoElseFromTheStatus)
{
    EXPECT_TRUE(server(required + "\\g_needpass\\1\\gametype\\3")->needsPassword());
    EXPECT_EQ(server(required + "\\g_needpass\\1\\gametype\\3")->gameTypeName(), "Team Deathmatch");
    EXPECT_FALSE(server(required + "\\g_needpass\\0")->needsPassword());
    // With no info answer at all, the password flag comes from the status info line.
    EXPECT_TRUE(server("", status("", "\\g_needpass\\1"))->needsPassword());
    // The info has no gametype, so the status's g_gametype 4 names the type.
    EXPECT_EQ(server(required, status(""))->gameTypeName(), "Capture the Flag");
    // A number with no known name comes back as its own digits.
    EXPECT_EQ(server(required + "\\gametype\\77")->gameTypeName(), "77");
    EXPECT_EQ(server(required)->gameTypeName(), std::nullopt);
    EXPECT_FALSE(server(required)->needsPassword());
}

TEST(ServerInfo, AStatusRefreshesPlayersAndPingButNotTheInfoAnswer)
{
    auto listed = server(required + "\\clients\\1");
    auto answer = server("\\hostname\\Other\\mapname\\q3dm1\\clients\\1\\sv_maxclients\\8\\protocol\\71", status("0 0 \"Bot\"\n"));
    answer->_setObject(12, "Ping");
    // Returns true because the status and ping are new, while the listed hostname "Arena" is kept.
    EXPECT_TRUE(listed->refreshYourselfWith(*answer));
    EXPECT_EQ(listed->objectForKey("hostname")->description(), "Arena");
    ASSERT_TRUE(listed->status());
    EXPECT_EQ(listed->status()->players().size(), 1u);
    EXPECT_EQ(listed->ping(), 12);

    // An entry first heard of through its status takes the first info answer there is.
    auto statusOnly = server("", status(""));
    // The status-only entry has no info answer yet, so it adopts the one offered.
    EXPECT_TRUE(statusOnly->refreshYourselfWith(*server(required + "\\clients\\0")));
    EXPECT_EQ(statusOnly->objectForKey("clients")->description(), "0");
    // An answer like the last one is no change.
    EXPECT_FALSE(listed->refreshYourselfWith(*server(required + "\\clients\\1")));
}

}
