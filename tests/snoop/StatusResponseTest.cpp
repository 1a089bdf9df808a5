/*
 * Checks StatusResponse parsing of a status answer's argument: an info string line, then one line
 * per player giving score, ping and quoted name. Captured OpenArena answers are read from files
 * and also cut at every length. Crafted inputs cover empty, malformed and hostile text. A parsed
 * status converts to an info response whose client and human counts come from its player list, and
 * gameTypeName maps known numeric strings to names.
 */
#include "snoop/GameType.h"
#include "snoop/InfoResponse.h"
#include "snoop/StatusResponse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// The argument of a captured answer: what follows "statusResponse" and its separator.
std::string capturedArgument(const std::string& name)
{
    // The file is read whole in binary mode, so the prefix bytes and any high bytes arrive
    // unchanged.
    std::ifstream file(std::string(HARKENER_CAPTURES_DIR) + "/" + name, std::ios::binary);
    std::string datagram((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string command = "\xFF\xFF\xFF\xFFstatusResponse\n";
    EXPECT_EQ(datagram.substr(0, command.size()), command) << name;
    // min keeps substr in range when the file is shorter than the prefix; the check above already
    // reports that case.
    return datagram.substr(std::min(command.size(), datagram.size()));
}

struct Capture {
    const char* file;
    const char* hostname;
    const char* needpass;
    std::vector<StatusPlayer> players;
};

// Real answers of OpenArena servers on a namespace LAN (tests/snoop/capture-status.sh).
const Capture captures[] = {
    { "openarena-bots-getstatus", "Bot Arena", "0", { { 0, 0, "Angelyss" }, { 0, 0, "Gargoyle" }, { 0, 0, "Major" } } },
    { "openarena-password-getstatus", "^1Locked ^3Room", "1", {} },
    { "openarena-empty-getstatus", "Empty", "0", {} },
};

class RealCaptures : public testing::TestWithParam<Capture> { };

TEST_P(RealCaptures, GiveTheServersInfoAndPlayers)
{
    auto status = StatusResponse::parse(capturedArgument(GetParam().file));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->info().objectForKey("sv_hostname"), GetParam().hostname);
    EXPECT_EQ(status->info().objectForKey("g_needpass"), GetParam().needpass);
    EXPECT_EQ(status->players(), GetParam().players);
    auto info = status->asInfoResponse();
    EXPECT_NO_THROW(info->validate());
    EXPECT_EQ(info->objectForKey("hostname"), GetParam().hostname);
    EXPECT_EQ(info->objectForKey("clients"), std::to_string(GetParam().players.size()));
    // Every captured player has ping 0, so none count as human.
    EXPECT_EQ(info->objectForKey("g_humanplayers"), "0");
    EXPECT_EQ(info->objectForKey("gametype"), "0");
}

// A datagram cut anywhere never crashes the parser and never invents a player.
TEST_P(RealCaptures, CutAnywhereGiveAtMostTheirPlayers)
{
    const std::string whole = capturedArgument(GetParam().file);
    // Tries every prefix length from 0 to the full size. A parse may fail, but any players it does
    // give must be a leading run of the real ones.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        auto status = StatusResponse::parse(std::string_view(whole).substr(0, length));
        if (!status)
            continue;
        ASSERT_LE(status->players().size(), GetParam().players.size()) << length;
        for (std::size_t index = 0; index < status->players().size(); ++index)
            ASSERT_EQ(status->players()[index], GetParam().players[index]) << length;
    }
}

INSTANTIATE_TEST_SUITE_P(OpenArena, RealCaptures, testing::ValuesIn(captures));

struct Crafted {
    const char* name;
    std::string argument;
    bool parses;
    std::vector<StatusPlayer> players;
};

// Builds an info line, then count players, each with ping 50 and with a score and name taken from
// its index.
std::string manyPlayers(int count)
{
    std::string text = "\\sv_hostname\\Crowd\n";
    for (int index = 0; index < count; ++index)
        text += std::to_string(index) + " 50 \"p" + std::to_string(index) + "\"\n";
    return text;
}

// Malformed player lines end the player list rather than failing the parse. A number out of range,
// missing quotes, a missing ping or a doubled space drops that line and every line after it. A cut
// last line keeps the whole lines before it.
const Crafted crafted[] = {
    { "Empty", "", false, {} },
    { "NoInfoString", "hello\n0 0 \"bot\"\n", false, {} },
    { "BinaryGarbage", std::string("\x01\x02\xFF\n\"\"", 6), false, {} },
    { "OverTheLengthLimit", "\\a\\" + std::string(StatusResponse::maximumLength, 'x'), false, {} },
    { "HumansAndBotsWithNegativeScore", "\\a\\b\n-3 48 \"^2Neo\"\n7 0 \"Sarge\"\n", true, { { -3, 48, "^2Neo" }, { 7, 0, "Sarge" } } },
    { "QuoteInsideAName", "\\a\\b\n1 20 \"say \"hi\"\"\n", true, { { 1, 20, "say \"hi\"" } } },
    { "ControlAndHighBytesKept", std::string("\\a\\b\n0 9 \"\x01\x1B\x7F\xE9\"\n", 16), true, { { 0, 9, std::string("\x01\x1B\x7F\xE9", 4) } } },
    { "EmptyName", "\\a\\b\n0 9 \"\"\n", true, { { 0, 9, "" } } },
    { "CutInsideAPlayerLine", "\\a\\b\n1 20 \"Whole\"\n2 30 \"Cu", true, { { 1, 20, "Whole" } } },
    { "NumberOutOfRangeEndsTheList", "\\a\\b\n99999999999 1 \"Big\"\n1 2 \"After\"\n", true, {} },
    { "MissingQuotes", "\\a\\b\n1 2 Name\n", true, {} },
    { "MissingPing", "\\a\\b\n1 \"Name\"\n", true, {} },
    { "ExtraSpaces", "\\a\\b\n1  2 \"Name\"\n", true, {} },
    { "LastLineWithoutNewline", "\\a\\b\n4 0 \"Bot\"", true, { { 4, 0, "Bot" } } },
};

class CraftedAnswers : public testing::TestWithParam<Crafted> { };

TEST_P(CraftedAnswers, ParseAsExpected)
{
    auto status = StatusResponse::parse(GetParam().argument);
    // parses says whether parse should return a result at all.
    ASSERT_EQ(status != nullptr, GetParam().parses);
    if (status) {
        EXPECT_EQ(status->players(), GetParam().players);
    }
}

INSTANTIATE_TEST_SUITE_P(TruncatedAndHostile, CraftedAnswers, testing::ValuesIn(crafted),
    [](const testing::TestParamInfo<Crafted>& info) { return std::string(info.param.name); });

TEST(StatusResponse, KeepsAtMostTheLimitOfPlayers)
{
    // 300 players are cut to maximumPlayers. The last one kept is p255, so indexes 0 to 255
    // survive.
    auto status = StatusResponse::parse(manyPlayers(300));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->players().size(), StatusResponse::maximumPlayers);
    EXPECT_EQ(status->players().back().name, "p255");
}

TEST(StatusResponse, CountsBotsByTheirZeroPing)
{
    // Ping 0 marks a bot whatever the score, giving two bots, one human and three clients.
    auto status = StatusResponse::parse("\\sv_hostname\\Mixed\n5 0 \"Bot\"\n3 41 \"Human\"\n0 0 \"Bot2\"\n");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->humanCount(), 1u);
    EXPECT_EQ(status->botCount(), 2u);
    EXPECT_EQ(status->asInfoResponse()->objectForKey("g_humanplayers"), "1");
    EXPECT_EQ(status->asInfoResponse()->objectForKey("clients"), "3");
}

TEST(GameType, NamesKnownValuesAndShowsOthersAsSent)
{
    // Only the exact numeric strings map to names. A leading zero, an unlisted number, an empty
    // string or plain text comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        { "0", "Free For All" }, { "1", "Tournament" }, { "3", "Team Deathmatch" }, { "4", "Capture the Flag" },
        { "8", "Elimination" }, { "12", "Domination" }, { "13", "13" }, { "03", "03" }, { "", "" }, { "ctf", "ctf" },
    };
    for (const auto& [value, name] : cases)
        EXPECT_EQ(gameTypeName(value), name) << value;
}

}
