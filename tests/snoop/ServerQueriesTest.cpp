/*
 * Checks the snoop engine's query bookkeeping. PingClock matches an answer to the broadcast or
 * unicast question it replies to and yields the delay in milliseconds once per question.
 * ServerQueries hands out each pending status request once. RateBudget grants a fixed number of
 * takes per second. AddedServer reads a typed host with an optional port. Every time is an offset
 * from a default-constructed time point, so each expected delay is plain subtraction.
 */
#include "snoop/AddedServer.h"
#include "snoop/ServerQueries.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Query = PingClock::Query;

// Two servers on the same port that differ only in address; changing the address or the port shows
// which key selects a timing.
const ServerAddress alpha { Ip(0x0A000002), 27960 };
const ServerAddress bravo { Ip(0x0A000003), 27960 };
const PingClock::Clock::time_point start {};

TEST(PingClock, TimesAnAnswerFromTheUnicastQueryItRepliesTo)
{
    PingClock clock;
    clock.broadcastSent(27960, start);
    // The unicast query at 300ms times the answer, not the broadcast at 0: 312 - 300 = 12.
    clock.querySent(alpha, Query::Status, start + 300ms);
    EXPECT_EQ(clock.answered(alpha, Query::Status, start + 312ms), 12);
    // The question was answered; another copy of the answer times nothing.
    EXPECT_EQ(clock.answered(alpha, Query::Status, start + 320ms), std::nullopt);
}

TEST(PingClock, TimesEachServerOnceFromTheBroadcastToItsPort)
{
    PingClock clock;
    clock.broadcastSent(27960, start);
    clock.broadcastSent(27961, start + 100ms);
    EXPECT_EQ(clock.answered(alpha, Query::Info, start + 4ms), 4);
    EXPECT_EQ(clock.answered(bravo, Query::Info, start + 7ms), 7);
    // alpha already answered the broadcast to 27960, so its repeat is not timed. The same ip on
    // 27961 is a different server, timed from the 100ms broadcast: 103 - 100 = 3.
    EXPECT_EQ(clock.answered(alpha, Query::Info, start + 9ms), std::nullopt);
    EXPECT_EQ(clock.answered({ alpha.ip, 27961 }, Query::Info, start + 103ms), 3);
    // A status is never asked by broadcast.
    EXPECT_EQ(clock.answered(bravo, Query::Status, start + 8ms), std::nullopt);
    // A new broadcast to the same port opens a fresh round, so alpha is timed again, 5ms after it.
    clock.broadcastSent(27960, start + 2s);
    EXPECT_EQ(clock.answered(alpha, Query::Info, start + 2s + 5ms), 5);
}

TEST(PingClock, AnAnswerLaterThanTheWindowOrFromNowhereIsNotTimed)
{
    PingClock clock;
    EXPECT_EQ(clock.answered(alpha, Query::Info, start), std::nullopt);
    clock.broadcastSent(27960, start);
    clock.querySent(bravo, Query::Info, start);
    // Once the window has passed, both the broadcast and the unicast question have expired,
    // whichever way the server was asked.
    EXPECT_EQ(clock.answered(alpha, Query::Info, start + PingClock::window + 1ms), std::nullopt);
    EXPECT_EQ(clock.answered(bravo, Query::Info, start + PingClock::window + 1ms), std::nullopt);
    // Another port was never asked.
    EXPECT_EQ(clock.answered({ alpha.ip, 27970 }, Query::Info, start + 1ms), std::nullopt);
}

TEST(ServerQueries, StatusRequestsAreTakenOnceEach)
{
    ServerQueries queries;
    queries.requestStatus(alpha);
    queries.requestStatus(alpha);
    queries.requestStatus(bravo);
    // A repeated request for alpha is kept once, in order of first request. Taking empties the
    // queue, so the second take returns nothing.
    EXPECT_EQ(queries.takeStatusRequests(), (std::vector { alpha, bravo }));
    EXPECT_TRUE(queries.takeStatusRequests().empty());
    queries.setAddedServers({ bravo });
    EXPECT_EQ(queries.addedServers(), std::vector { bravo });
}

TEST(RateBudget, GivesSoManyASecond)
{
    RateBudget budget(2);
    EXPECT_TRUE(budget.take(start + 1s));
    EXPECT_TRUE(budget.take(start + 1s + 10ms));
    // A third take within the same second as the first two is refused; at 2s a take is granted
    // again.
    EXPECT_FALSE(budget.take(start + 1s + 999ms));
    EXPECT_TRUE(budget.take(start + 2s));
}

TEST(AddedServer, ReadsAnAddressOrNameWithAnOptionalPort)
{
    // Surrounding spaces are trimmed and a missing port becomes 27960. Port 0, ports above 65535,
    // trailing non-digits, an empty host, inner whitespace or control characters, and a second
    // colon are all rejected.
    const std::pair<const char*, std::optional<AddedServer>> cases[] = {
        { "10.99.0.13:27970", AddedServer { "10.99.0.13", 27970 } },
        { " arena.lan ", AddedServer { "arena.lan", 27960 } },
        { "10.0.0.5", AddedServer { "10.0.0.5", 27960 } },
        { "host:1", AddedServer { "host", 1 } },
        { "host:65535", AddedServer { "host", 65535 } },
        { "host:0", std::nullopt },
        { "host:65536", std::nullopt },
        { "host:", std::nullopt },
        { "host:27960x", std::nullopt },
        { ":27960", std::nullopt },
        { "", std::nullopt },
        { "two words", std::nullopt },
        { "evil\n.lan", std::nullopt },
        { "a:b:1", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AddedServer::parse(text), expected) << text;
    EXPECT_EQ(AddedServer::parse("10.99.0.13:27970")->resolve(std::chrono::milliseconds(0)), (ServerAddress { Ip(0x0A63000D), 27970 }));
}

}
