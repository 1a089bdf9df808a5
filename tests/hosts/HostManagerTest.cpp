/*
 * Tests the host registries. A ServerManager receives SnoopServerFound notifications and keeps
 * stamped copies of the announced entries, identified by address and port. It drops entries that
 * have not been refreshed within its timeout and posts ServerManagerChanged with the list whenever
 * that list changes. The fixture gives the registry a clock that reads a field the test advances,
 * and it records every list the registry posts. The remaining tests cover attribute lookup and
 * writes on HostInfo, AttributeValue descriptions and the shared registry instances.
 */
#include "hosts/ClientInfo.h"
#include "hosts/ClientManager.h"
#include "hosts/ServerInfo.h"
#include "hosts/ServerManager.h"
#include "platform/Exception.h"
#include "platform/NotificationCenter.h"
#include "snoop/InfoResponse.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// An info string with the five keys hostname, mapname, clients, sv_maxclients and protocol; a
// later test treats these as the ones whose changes count.
const std::string arena = "\\hostname\\Arena\\mapname\\q3dm1\\clients\\2\\sv_maxclients\\8\\protocol\\36";

// Builds a server entry with its own Ip, Hostname and Port attributes plus a parsed info response,
// using the internal setter because the public one throws.
std::shared_ptr<const HostInfo> server(std::uint32_t ip, std::int64_t port, std::string hostname = "alpha", const std::string& info = arena)
{
    auto entry = ServerInfo::object();
    entry->_setObject(Ip(ip), "Ip");
    entry->_setObject(std::move(hostname), "Hostname");
    entry->_setObject(port, "Port");
    entry->_setObject(InfoResponse::objectWithString(info), "InfoResponse");
    return entry;
}

// A server registry on a clock the test moves, counting its change notifications.
class HostManagerTest : public testing::Test {
protected:
    HostManagerTest()
    {
        // The registry's time is whatever now holds, so each test moves the clock by adding to
        // now.
        registry.setClock([this] { return now; });
        // Ignores posts from any other registry on the shared default center, such as the shared
        // instances, so only this registry's lists are recorded.
        NotificationCenter::defaultCenter().addObserver(this, "ServerManagerChanged", [this](const Notification& notification) {
            if (notification.object != &registry)
                return;
            lists.push_back(*std::any_cast<HostManager::Snapshot>(notification.userInfo.at("list")));
        });
    }
    // The observer's callback captures this, so it is removed before the fixture is destroyed.
    ~HostManagerTest() override { NotificationCenter::defaultCenter().removeObserver(this); }

    void announce(const std::shared_ptr<const HostInfo>& entry)
    {
        // Posts the entry under "userInfo" in the same way a discovery would.
        NotificationCenter::defaultCenter().postNotificationName("SnoopServerFound", nullptr, { { "userInfo", entry } });
    }
    // Reads the registry's timestamp attribute for the entry at index.
    Date stampOf(std::uint32_t index) const { return *registry.objectAtIndex(index)->objectForKey("timestamp")->get<Date>(); }

    Date now = Date(1'700'000'000s);
    ServerManager registry;
    std::vector<HostManager::EntryList> lists;
};

TEST_F(HostManagerTest, FirstAnnouncementAddsAStampedCopyAndAnnouncesIt)
{
    auto announced = server(0x0A000002, 27960);
    announce(announced);
    ASSERT_EQ(registry.count(), 1u);
    auto listed = registry.objectAtIndex(0);
    // The registry keeps its own equal copy and stamps that copy; the announced object stays
    // without a timestamp.
    EXPECT_NE(listed, announced);
    EXPECT_TRUE(listed->isEqual(*announced));
    EXPECT_EQ(stampOf(0), now);
    EXPECT_EQ(announced->objectForKey("timestamp"), std::nullopt);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].size(), 1u);
    EXPECT_EQ(lists[0][0], listed);
    EXPECT_EQ(registry.lastUpdate(), now);
}

TEST_F(HostManagerTest, RepeatedAnnouncementRefreshesAndAnnouncesOnlyChanges)
{
    announce(server(0x0A000002, 27960));
    now += 5s;
    announce(server(0x0A000002, 27960));
    EXPECT_EQ(lists.size(), 1u) << "same name and info: only the stamp moves";
    EXPECT_EQ(stampOf(0), now);

    announce(server(0x0A000002, 27960, "alpha", arena + "\\g_gametype\\4"));
    EXPECT_EQ(lists.size(), 1u) << "a key outside the required five is no change";
    EXPECT_EQ(registry.objectAtIndex(0)->objectForKey("g_gametype"), std::nullopt);

    announce(server(0x0A000002, 27960, "alpha.lan"));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(registry.objectAtIndex(0)->objectForKey("Hostname"), AttributeValue("alpha.lan"));

    // A new map name counts as a change, and the whole info response is taken over, so g_gametype
    // now appears too.
    announce(server(0x0A000002, 27960, "alpha.lan", "\\hostname\\Arena\\mapname\\q3dm7\\clients\\2\\sv_maxclients\\8\\protocol\\36\\g_gametype\\4"));
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(registry.objectAtIndex(0)->objectForKey("mapname"), AttributeValue("q3dm7"));
    EXPECT_EQ(registry.objectAtIndex(0)->objectForKey("g_gametype"), AttributeValue("4"));
    EXPECT_EQ(registry.count(), 1u);
}

TEST_F(HostManagerTest, AddressAndPortMakeTheIdentityAndOrderIsKept)
{
    announce(server(0x0A000002, 27960));
    announce(server(0x0A000002, 27961));
    announce(server(0x0A000003, 27960));
    // Announcing the first address again refreshes it rather than adding a fourth entry.
    announce(server(0x0A000002, 27960));
    ASSERT_EQ(registry.count(), 3u);
    EXPECT_EQ(registry.objectAtIndex(1)->objectForKey("Port"), AttributeValue(27961));
    EXPECT_EQ(registry.objectAtIndex(2)->objectForKey("Ip"), AttributeValue(Ip(0x0A000003)));
    EXPECT_EQ(registry.findHost(*server(0x0A000003, 27960)), registry.objectAtIndex(2));
    EXPECT_EQ(registry.findHost(*server(0x0A000003, 27961)), nullptr);
    // An index past the end gives nullptr.
    EXPECT_EQ(registry.objectAtIndex(3), nullptr);
}

// A refresh posts the list it posted before; an add or a drop never does.
TEST_F(HostManagerTest, EveryChangePostsTheListAsItIsThen)
{
    announce(server(0x0A000002, 27960));
    announce(server(0x0A000002, 27960, "alpha.lan"));
    announce(server(0x0A000003, 27960));
    now += 5s;
    announce(server(0x0A000003, 27960, "beta.lan"));
    now += 5500ms;
    registry.timeout();
    std::vector<std::size_t> sizes;
    for (const auto& list : lists)
        sizes.push_back(list.size());
    // Sizes trace: add alpha (1), rename alpha (1), add beta (2), rename beta (2). At 10.5 s
    // alpha, last stamped at 0 s, is older than the 10 s timeout, while beta, stamped at 5 s, is
    // not, so the last list has 1 entry.
    EXPECT_EQ(sizes, (std::vector<std::size_t> { 1, 1, 2, 2, 1 }));
    ASSERT_EQ(lists.back().size(), 1u);
    EXPECT_EQ(lists.back()[0], registry.objectAtIndex(0));
    // The entry posted when beta was added is the same object still listed, so a change updates
    // the stored entry in place.
    EXPECT_EQ(lists[2][1], registry.objectAtIndex(0));
}

TEST_F(HostManagerTest, SilentHostsGoAfterTheTimeout)
{
    announce(server(0x0A000002, 27960));
    announce(server(0x0A000003, 27960));
    // With the time passed in explicitly, entries stamped exactly 10 s before the cutoff are kept.
    registry.timeout(now + 10s);
    EXPECT_EQ(registry.count(), 2u) << "stamped exactly at the cutoff: stays";
    now += 5s;
    announce(server(0x0A000003, 27960));

    // At 10.5 s the first server, stamped at 0, is past the timeout, while the second, refreshed
    // at 5 s, is only 5.5 s old.
    now += 5500ms;
    registry.timeout();
    ASSERT_EQ(registry.count(), 1u);
    EXPECT_EQ(registry.objectAtIndex(0)->objectForKey("Ip"), AttributeValue(Ip(0x0A000003)));
    // Three lists were posted: two adds and one drop.
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists.back().size(), 1u);
    // The found handler ages the list too, and its drop is announced.
    now += 11s;
    announce(server(0x0A000004, 27960));
    ASSERT_EQ(registry.count(), 1u);
    EXPECT_EQ(registry.objectAtIndex(0)->objectForKey("Ip"), AttributeValue(Ip(0x0A000004)));
}

TEST_F(HostManagerTest, NewTimeoutAndResumeRestampInsteadOfDropping)
{
    announce(server(0x0A000002, 27960));
    now += 8s;
    // The new 3 s timeout would find the 8 s-old entry expired, but changing the timeout re-stamps
    // entries to now instead of dropping them.
    registry.setTimeout(3);
    EXPECT_EQ(registry.timeoutValue(), 3);
    EXPECT_EQ(registry.count(), 1u);
    EXPECT_EQ(stampOf(0), now);

    // While suspended the periodic scan drops nothing, and resume re-stamps entries so the paused
    // time is not held against them.
    registry.suspend();
    now += 60s;
    registry.timeout();
    EXPECT_EQ(registry.count(), 1u) << "suspended: the periodic time-out keeps everything";
    registry.resume();
    EXPECT_FALSE(registry.isSuspended());
    EXPECT_EQ(stampOf(0), now);
    EXPECT_EQ(lists.size(), 1u) << "re-stamping is no change";
}

// An answer handled while the user changes the speed runs a time-out scan on the engine
// thread. The new time-out must not meet the old stamps: the entry that the change
// re-stamps survives. The clock is read inside setTimeout(), where the answer arrives.
TEST_F(HostManagerTest, AnAnswerDuringATimeoutChangeDropsNothing)
{
    announce(server(0x0A000002, 27960));
    now += 8s;
    bool answering = false;
    // The first time the clock is read it announces a second server, as an answer arriving
    // mid-call would; the exchange flag makes nested reads just return now.
    registry.setClock([&] {
        if (!std::exchange(answering, true))
            announce(server(0x0A000003, 27960));
        return now;
    });
    registry.setTimeout(3);
    EXPECT_EQ(registry.count(), 2u) << "the first server was dropped by the new time-out before it was re-stamped";
    EXPECT_EQ(registry.timeoutValue(), 3);
}

TEST_F(HostManagerTest, AnnouncementsStillCountWhileSuspended)
{
    // Suspension does not stop the found handler's own scan: after 20 s the first entry is dropped
    // when the second arrives.
    registry.suspend();
    announce(server(0x0A000002, 27960));
    now += 20s;
    announce(server(0x0A000003, 27960));
    ASSERT_EQ(registry.count(), 1u) << "the found handler's own scan runs while suspended";
    EXPECT_EQ(registry.objectAtIndex(0)->objectForKey("Ip"), AttributeValue(Ip(0x0A000003)));
}

TEST_F(HostManagerTest, AnUnannouncedChangeIsStillReported)
{
    // addObjectToList posts nothing itself. Its result stays true while a change waits to be
    // posted; broadcastIfChanged posts once and clears it, so the same entry afterwards reports no
    // change.
    EXPECT_TRUE(registry.addObjectToList(*server(0x0A000002, 27960), now));
    EXPECT_TRUE(registry.addObjectToList(*server(0x0A000002, 27960), now));
    registry.broadcastIfChanged(now);
    EXPECT_FALSE(registry.addObjectToList(*server(0x0A000002, 27960), now));
    EXPECT_EQ(lists.size(), 1u);
}

TEST_F(HostManagerTest, NotificationsWithoutAnEntryAreIgnored)
{
    // A post with no entry, one with an entry of the wrong type and one with a null pointer are
    // all ignored.
    NotificationCenter::defaultCenter().postNotificationName("SnoopServerFound", nullptr, {});
    NotificationCenter::defaultCenter().postNotificationName("SnoopServerFound", nullptr, { { "userInfo", std::string("odd") } });
    NotificationCenter::defaultCenter().postNotificationName("SnoopServerFound", nullptr, { { "userInfo", std::shared_ptr<const HostInfo>() } });
    EXPECT_EQ(registry.count(), 0u);
    // A non-const entry pointer is accepted just like a const one.
    auto entry = std::const_pointer_cast<HostInfo>(server(0x0A000002, 27960));
    NotificationCenter::defaultCenter().postNotificationName("SnoopServerFound", nullptr, { { "userInfo", entry } });
    EXPECT_EQ(registry.count(), 1u);
}

TEST(ServerInfo, LooksUpOwnAttributesFirstThenTheInfoResponse)
{
    auto entry = server(0x0A000002, 27960, "box.lan");
    // Capitalised keys find the entry's own attributes; lowercase keys fall through to the info
    // response, and a key found in neither gives nullopt.
    EXPECT_EQ(entry->objectForKey("Hostname"), AttributeValue("box.lan"));
    EXPECT_EQ(entry->objectForKey("hostname"), AttributeValue("Arena"));
    EXPECT_EQ(entry->objectForKey("mapname"), AttributeValue("q3dm1"));
    EXPECT_EQ(entry->objectForKey("fraglimit"), std::nullopt);
    EXPECT_EQ(ServerInfo::object()->objectForKey("mapname"), std::nullopt);
}

TEST(HostInfo, WritesOnlyThroughTheInternalSetterAndCopiesItsClass)
{
    auto entry = ClientInfo::object();
    entry->_setObject("a", "Hostname");
    try {
        // The public setter throws InternalInconsistencyException and leaves the stored value
        // unchanged.
        entry->setObject("b", "Hostname");
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), Exception::InternalInconsistencyException);
        EXPECT_EQ(exception.reason(), "that ain't working...");
    }
    EXPECT_EQ(entry->objectForKey("Hostname"), AttributeValue("a"));
    // The copy keeps the ClientInfo type and all attributes.
    auto copy = entry->copy();
    EXPECT_NE(dynamic_cast<ClientInfo*>(copy.get()), nullptr);
    EXPECT_EQ(copy->attributes(), entry->attributes());
    // Without an address and port an entry is nobody, not even itself.
    EXPECT_FALSE(entry->isEqual(*entry));
}

TEST(AttributeValue, DescribesItselfAsATableCellShowsIt)
{
    EXPECT_EQ(AttributeValue(Ip(0xC0A80102)).description(), "192.168.1.2");
    EXPECT_EQ(AttributeValue(std::uint16_t(27960)).description(), "27960");
    EXPECT_EQ(AttributeValue("q3dm1").description(), "q3dm1");
    EXPECT_EQ(AttributeValue(Date(1'700'000'000s)).description(), "2023-11-14 22:13:20 +0000");
    // An info response describes itself with its keys sorted: b then a goes in, a then b comes
    // out.
    EXPECT_EQ(AttributeValue(InfoResponse::objectWithString("\\b\\2\\a\\1")).description(), "{a = 1; b = 2; }");
}

TEST(Registries, AreOnePerKind)
{
    // sharedInstance returns the same object on every call; client and server registries are
    // separate objects with their own notification names, and the server one starts with a 10 s
    // timeout.
    EXPECT_EQ(&ServerManager::sharedInstance(), &ServerManager::sharedInstance());
    EXPECT_NE(static_cast<void*>(&ClientManager::sharedInstance()), static_cast<void*>(&ServerManager::sharedInstance()));
    EXPECT_EQ(ClientManager::sharedInstance().receiveNotificationName(), "SnoopClientFound");
    EXPECT_EQ(ClientManager::sharedInstance().sendNotificationName(), "ClientManagerChanged");
    EXPECT_EQ(ServerManager::sharedInstance().timeoutValue(), 10);
}

}
