/*
 * Feeds datagrams straight to Quake3TestSnoop::handleAnswer, with no socket. An infoResponse it
 * accepts posts SnoopServerFound with the engine as object and a HostInfo entry under the userInfo
 * key, and may return a status request to send back; anything else posts nothing and returns no
 * reply. A FakeResolver made current by ResolverScope answers reverse lookups, so Hostname shows
 * the dotted address until IpHostnameCache holds a name. Fixture members are built in declaration
 * order, so the scope exists before the engine and the Announcements observer.
 */
#include "../net/FakeResolver.h"
#include "hosts/HostInfo.h"
#include "hosts/ServerInfo.h"
#include "net/IpHostnameCache.h"
#include "platform/NotificationCenter.h"
#include "snoop/InfoResponse.h"
#include "snoop/Quake3TestSnoop.h"
#include "snoop/StatusResponse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

Data datagram(std::initializer_list<std::uint8_t> marker, std::string_view text)
{
    Data data(marker);
    data.insert(data.end(), text.begin(), text.end());
    return data;
}

// Out-of-band datagrams begin with four 0xFF bytes.
Data outOfBand(std::string_view text) { return datagram({ 0xFF, 0xFF, 0xFF, 0xFF }, text); }

const std::string arena = "\\hostname\\Arena\\mapname\\q3dm1\\clients\\2\\sv_maxclients\\8\\protocol\\36";

// Collects every "SnoopServerFound" posted while it lives.
class Announcements {
public:
    Announcements()
    {
        // The callback captures this, and the destructor removes the observer before the vectors
        // are destroyed.
        NotificationCenter::defaultCenter().addObserver(this, "SnoopServerFound", [this](const Notification& notification) {
            objects.push_back(notification.object);
            // any_cast throws if the payload has another type, so a wrong entry type fails the
            // test loudly.
            entries.push_back(std::any_cast<std::shared_ptr<const HostInfo>>(notification.userInfo.at("userInfo")));
        });
    }
    ~Announcements() { NotificationCenter::defaultCenter().removeObserver(this); }

    std::vector<const void*> objects;
    std::vector<std::shared_ptr<const HostInfo>> entries;
};

class Quake3TestSnoopTest : public testing::Test {
protected:
    Quake3TestSnoopTest()
        : resolver(std::make_shared<FakeResolver>())
    {
        // FakeResolver's reverse map is keyed by the address as a number.
        resolver->reverse[sender.unsignedLong()] = "arena.lan";
    }

    const Ip sender { 0x0A000002 };
    std::shared_ptr<FakeResolver> resolver;
    ResolverScope scope { resolver };
    std::shared_ptr<Quake3TestSnoop> engine = std::make_shared<Quake3TestSnoop>();
    Announcements announcements;
};

TEST_F(Quake3TestSnoopTest, SuppliesThePortsAndTheRequest)
{
    EXPECT_EQ(engine->startPort(), 27960);
    EXPECT_EQ(engine->nPorts(), 4u);
    EXPECT_EQ(engine->receivePort(), 27961);
    // Four ports from 27960 cover 27960 to 27963; the request is the marker followed by "getinfo
    // xxx".
    EXPECT_EQ(engine->serverRequest(), (Data { 0xFF, 0xFF, 0xFF, 0xFF, 'g', 'e', 't', 'i', 'n', 'f', 'o', ' ', 'x', 'x', 'x' }));
}

TEST_F(Quake3TestSnoopTest, AnnouncesAServerAnswer)
{
    // No other test asks for this address, so its name is not looked up yet.
    const Ip sender(0x0A000003);
    // This server does not count its humans: only its player list tells bots apart.
    EXPECT_EQ(engine->handleAnswer(outOfBand("infoResponse\n" + arena), sender, 27960), Quake3TestSnoop::statusRequest());
    ASSERT_EQ(announcements.entries.size(), 1u);
    EXPECT_EQ(announcements.objects[0], engine.get());
    const HostInfo& entry = *announcements.entries[0];
    EXPECT_EQ(entry.objectForKey("Ip"), AttributeValue(sender));
    EXPECT_EQ(entry.objectForKey("Port"), AttributeValue(27960));
    EXPECT_EQ(entry.objectForKey("Hostname"), AttributeValue("10.0.0.3"));
    auto value = entry.objectForKey("InfoResponse");
    ASSERT_TRUE(value);
    auto response = value->get<std::shared_ptr<const InfoResponse>>();
    ASSERT_TRUE(response);
    // The stored response must hold the same pairs as arena parsed directly.
    EXPECT_EQ((*response)->dictionary(), InfoResponse(arena).dictionary());
    EXPECT_EQ(entry.objectForKey("mapname")->description(), "q3dm1");
}

struct EnvelopeCase {
    const char* name;
    Data datagram;
    bool announced;
};

// Only four 0xFF bytes, then the exact lowercase word infoResponse after optional white space,
// then a space or newline and a non-empty argument, lead to an announcement.
const EnvelopeCase envelopeCases[] = {
    { "NewlineSeparator", outOfBand("infoResponse\n" + arena), true },
    { "SpaceSeparator", outOfBand("infoResponse " + arena), true },
    { "LeadingWhiteSpace", outOfBand(" \tinfoResponse\n" + arena), true },
    { "EmptyArgument", outOfBand("infoResponse\n"), false },
    { "MarkerEndsInFE", datagram({ 0xFF, 0xFF, 0xFF, 0xFE }, "infoResponse\n" + arena), false },
    { "MarkerStartsWith01", datagram({ 0x01, 0x01, 0x01, 0xFF }, "infoResponse\n" + arena), false },
    { "MarkerAlone", outOfBand(""), false },
    { "ShortDatagram", Data { 0xFF, 0xFF }, false },
    { "Empty", Data {}, false },
    // A word with no separator after it must not stop the engine: ignored.
    { "MarkerAndOneLetter", outOfBand("i"), false },
    { "CommandWithoutSeparator", outOfBand("infoResponse"), false },
    { "WhiteSpaceOnly", outOfBand(" \n\t "), false },
    { "ClientQuery", outOfBand("getinfo xxx"), false },
    { "OtherClientCommands", outOfBand("getstatus x"), false },
    { "CaseDiffers", outOfBand("InfoResponse\n" + arena), false },
    { "Garbage", Data { 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x81, 0xFE, 0x20, 0x5C }, false },
};

class Quake3TestSnoopEnvelope : public Quake3TestSnoopTest, public testing::WithParamInterface<EnvelopeCase> { };

TEST_P(Quake3TestSnoopEnvelope, AnnouncesOnlyServerAnswersAndRepliesOnlyToThem)
{
    std::optional<Data> reply;
    // Malformed input must be ignored rather than thrown on.
    ASSERT_NO_THROW(reply = engine->handleAnswer(GetParam().datagram, sender, 27960));
    // A reply is due exactly when an entry was announced.
    EXPECT_EQ(reply, GetParam().announced ? std::optional(Quake3TestSnoop::statusRequest()) : std::nullopt);
    EXPECT_EQ(announcements.entries.size(), GetParam().announced ? 1u : 0u);
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Datagrams, Quake3TestSnoopEnvelope, testing::ValuesIn(envelopeCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Quake3TestSnoopTest, HostnameTurnsFromDottedToNameOnceResolved)
{
    const Ip fresh(0x0A000063);
    resolver->reverse[fresh.unsignedLong()] = "fresh.lan";
    engine->handleAnswer(outOfBand("infoResponse\n" + arena), fresh, 27960);
    ASSERT_EQ(announcements.entries.size(), 1u);
    EXPECT_EQ(announcements.entries[0]->objectForKey("Hostname")->description(), "10.0.0.99");

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (IpHostnameCache::sharedInstance().nameForIp(fresh) != "fresh.lan" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A later answer from the same address uses the cached name.
    engine->handleAnswer(outOfBand("infoResponse\n" + arena), fresh, 27960);
    ASSERT_EQ(announcements.entries.size(), 2u);
    EXPECT_EQ(announcements.entries[1]->objectForKey("Hostname")->description(), "fresh.lan");
}

TEST_F(Quake3TestSnoopTest, ReturnDataIsClearedForEveryAnswer)
{
    // Even when it is set before an answer that is ignored, the data is gone afterwards.
    engine->setReturnData(Data { 1, 2, 3 });
    EXPECT_EQ(engine->handleAnswer(outOfBand("getinfo xxx"), sender, 27960), std::nullopt);
    EXPECT_EQ(engine->returnData(), std::nullopt);
}

// Real answers of a server with three bots (tests/snoop/capture-status.sh).
Data capture(const std::string& name)
{
    // HARKENER_CAPTURES_DIR comes from the build, and the file is read whole as bytes.
    std::ifstream file(std::string(HARKENER_CAPTURES_DIR) + "/" + name, std::ios::binary);
    return Data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// This captured server counts its humans, so no status is asked for until every server is; both
// answers are announced.
TEST_F(Quake3TestSnoopTest, AServerThatCountsItsHumansIsAskedForItsStatusOnlyWhenEveryServerIs)
{
    const Data info = capture("openarena-bots-getinfo");
    EXPECT_EQ(engine->handleAnswer(info, sender, 27960), std::nullopt);
    engine->setAsksEveryServerForStatus(true);
    EXPECT_EQ(engine->handleAnswer(info, sender, 27960), Quake3TestSnoop::statusRequest());
    EXPECT_EQ(announcements.entries.size(), 2u);
}

TEST_F(Quake3TestSnoopTest, AnnouncesAStatusWithItsPlayersAndItsPing)
{
    engine->setAsksEveryServerForStatus(true);
    engine->handleAnswer(capture("openarena-bots-getinfo"), sender, 27960);
    // A status answer needs nothing further, so there is no reply, and it is announced as a second
    // entry.
    EXPECT_EQ(engine->handleAnswer(capture("openarena-bots-getstatus"), sender, 27960), std::nullopt);
    ASSERT_EQ(announcements.entries.size(), 2u);
    // The cast checks that the entry is a ServerInfo, which carries the status and the ping.
    auto entry = std::dynamic_pointer_cast<const ServerInfo>(announcements.entries[1]);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->status());
    EXPECT_EQ(entry->status()->players().size(), 3u);
    // Answered within the same call sequence: a round trip of a few milliseconds at most.
    ASSERT_TRUE(entry->ping());
    EXPECT_LT(*entry->ping(), 1000);
    // Info fields such as hostname stay readable on the entry built from the status.
    EXPECT_EQ(entry->objectForKey("hostname")->description(), "Bot Arena");
    EXPECT_EQ(entry->objectForKey("Port"), AttributeValue(27960));
}

TEST_F(Quake3TestSnoopTest, GarbageAfterStatusResponseAnnouncesNothing)
{
    // A statusResponse with an empty, malformed or cut-off body yields neither a reply nor an
    // entry.
    for (const char* text : { "statusResponse\n", "statusResponse\nno info\n1 2 \"x\"", "statusResponse \"\\" })
        EXPECT_EQ(engine->handleAnswer(outOfBand(text), sender, 27960), std::nullopt) << text;
    EXPECT_TRUE(announcements.entries.empty());
}

}
