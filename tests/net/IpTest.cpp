/*
 * Tests the Ip value type and the two process-wide values it works out, the local address and the
 * netmask. Each test installs a FakeResolver through a ResolverScope, which supplies the host
 * name, forward and reverse lookups, the interface list and the source address of the limited
 * broadcast. The local address and the netmask are settled on first use and reused until the
 * interfaces change, while failures settle nothing. The netmask comes from the "netmask" user
 * default, from the interface, or from the address class. Each determination logs one line, which
 * LogCapture collects. isBroadcastAddress() consults that netmask for every address except
 * all-ones.
 */
#include "FakeResolver.h"
#include "RaisedReason.h"

#include "net/Ip.h"
#include "net/NetworkInterfaces.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace {

// The host-order value of 127.0.0.1. Ip takes and prints values with the most significant byte
// first.
constexpr std::uint32_t Loopback = 0x7F000001;

// Routes every logged line into lines while it lives. The destructor installs an empty sink, so
// later logging does not write into a destroyed vector. Create it after the setup whose log lines
// it should not catch.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture()
    {
        setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
};

} // namespace

// The dotted form takes the top byte first: 0xC0A80102 splits into C0, A8, 01, 02, which gives
// 192.168.1.2. The second check shows that the constructor and unsignedLong() round-trip every
// value, including 0 and 0xFFFFFFFF.
TEST(Ip, PrintsDottedFormMostSignificantByteFirst)
{
    const struct {
        std::uint32_t value;
        const char* text;
    } cases[] = {
        { 0xC0A80102, "192.168.1.2" },
        { 0, "0.0.0.0" },
        { 0xFFFFFFFF, "255.255.255.255" },
        { 0x0A000001, "10.0.0.1" },
        { 0x01020304, "1.2.3.4" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Ip::objectWithUnsignedLong(c.value).description(), c.text);
        EXPECT_EQ(Ip(c.value).unsignedLong(), c.value);
    }
}

// Equality and std::hash look only at the value. Both ways of making 0xC0A80102 collapse into one
// set element, and broadcast() and any() equal the all-ones value and zero.
TEST(Ip, ComparesAndHashesByValue)
{
    EXPECT_EQ(Ip::objectWithUnsignedLong(0xFFFFFFFF), Ip::broadcast());
    EXPECT_EQ(Ip::any(), Ip(0));
    const Ip original(0xC0A80102);
    const Ip copy = original;
    EXPECT_TRUE(copy.isEqual(original));
    EXPECT_NE(original, Ip(0xC0A80103));
    std::unordered_set<Ip> set { Ip(0xC0A80102), Ip::objectWithUnsignedLong(0xC0A80102) };
    EXPECT_EQ(set.size(), 1u);
}

// hostname() is a reverse lookup through the installed resolver. An address with no entry gives
// std::nullopt, not its dotted form.
TEST(Ip, HostnameAsksTheResolver)
{
    auto resolver = std::make_shared<FakeResolver>();
    resolver->reverse[0xC0A80102] = "fragbox.lan";
    ResolverScope scope(resolver);
    EXPECT_EQ(Ip(0xC0A80102).hostname(), "fragbox.lan");
    EXPECT_EQ(Ip(0xC0A80103).hostname(), std::nullopt);
}

// The machine's name must lead to an address a local interface really holds, never to
// loopback or a stale container address, since the raw socket sends with it as source.
TEST(Ip, LocalAddressIsOneThisMachineHolds)
{
    const InterfaceAddress lo { Loopback, true, true };
    const InterfaceAddress eth { 0xC0A80102, true, false };    // 192.168.1.2
    const InterfaceAddress wlanDown { 0x0A000005, false, false }; // 10.0.0.5, down
    const InterfaceAddress wlan { 0x0A000007, true, false };      // 10.0.0.7
    const struct {
        const char* name;
        std::vector<std::uint32_t> lookup;
        std::vector<InterfaceAddress> interfaces;
        const char* expected;
    } cases[] = {
        { "name does not resolve, no interface but loopback", {}, { lo }, "127.0.0.1" },
        { "name resolves to 127.0.1.1 only", { 0x7F000101 }, { lo, eth }, "192.168.1.2" },
        { "name resolves to an address no interface holds", { 0xAC110009 }, { lo, eth }, "192.168.1.2" },
        { "loopback first, then the real address", { Loopback, 0xC0A80102 }, { lo, eth }, "192.168.1.2" },
        { "first address held by an up interface wins", { 0x0A090909, 0x0A000005, 0xC0A80102, 0x0A000007 },
            { lo, wlanDown, eth, wlan }, "192.168.1.2" },
        { "down interfaces are no fallback", { 0x7F000101 }, { lo, wlanDown }, "127.0.0.1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto resolver = std::make_shared<FakeResolver>();
        resolver->forward[resolver->name] = c.lookup;
        resolver->interfaces = c.interfaces;
        ResolverScope scope(resolver);
        EXPECT_EQ(Ip::local().description(), c.expected);
    }
}

// Once settled, local() ignores both a changed lookup and a new interface. Only a refresh of the
// interfaces, as in the last test, makes it look again.
TEST(Ip, LocalAddressIsSettledOnce)
{
    auto resolver = FakeResolver::withLocalAddress(0xC0A80102);
    ResolverScope scope(resolver);
    EXPECT_EQ(Ip::local(), Ip(0xC0A80102));
    resolver->forward[resolver->name] = { 0x0A000001 };
    resolver->interfaces.push_back({ 0x0A000001, true, false });
    EXPECT_EQ(Ip::local(), Ip(0xC0A80102));
}

// Each component keeps only its leading digits and its low 8 bits. So 256 gives 0x00, 65280
// (0xFF00) gives 0x00, and " 255.255.x.7abc" gives 255, 255, 0 and 7, hence 0xFFFF0007.
TEST(Ip, NetmaskFromTheUserDefaults)
{
    const struct {
        const char* setting;
        std::uint32_t mask;
        const char* logged;
    } cases[] = {
        { "255.255.255.0", 0xFFFFFF00, "User provided netmask is $FFFFFF00" },
        { "255.255.255.256", 0xFFFFFF00, "User provided netmask is $FFFFFF00" }, // low 8 bits of 256
        { "255.255.255.128", 0xFFFFFF80, "User provided netmask is $FFFFFF80" },
        { "255.255.65280.0", 0xFFFF0000, "User provided netmask is $FFFF0000" },
        { " 255.255.x.7abc", 0xFFFF0007, "User provided netmask is $FFFF0007" }, // leading digits only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ResolverScope scope(FakeResolver::withLocalAddress(0x0A000001));
        UserDefaults::standardUserDefaults().setString("netmask", c.setting);
        LogCapture log;
        EXPECT_EQ(Ip::netmask(), c.mask);
        // Two calls but a single expected log line: the netmask is worked out once and reused for
        // the rest of the scope.
        EXPECT_EQ(Ip::netmask(), c.mask);
        EXPECT_EQ(log.lines, std::vector<std::string> { c.logged }) << "determined once";
    }
}

TEST(Ip, NetmaskGuessedFromTheAddressClass)
{
    const struct {
        std::uint32_t local;
        std::uint32_t mask;
        const char* logged;
    } cases[] = {
        { 0x0A010203, 0xFF000000, "My netmask guess is $FF000000" }, // 10.1.2.3
        { 0xAC100005, 0xFFFF0000, "My netmask guess is $FFFF0000" }, // 172.16.0.5
        { 0xC0A80102, 0xFFFFFF00, "My netmask guess is $FFFFFF00" }, // 192.168.1.2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        ResolverScope scope(FakeResolver::withLocalAddress(c.local));
        LogCapture log;
        EXPECT_EQ(Ip::netmask(), c.mask);
        EXPECT_EQ(log.lines, std::vector<std::string> { c.logged });
    }
}

// A failed determination settles nothing: every later call tries again, and succeeds
// once the cause is gone.
TEST(Ip, NetmaskFailuresRaiseAndAreDeterminedAgain)
{
    const char* corrupted = "netmask in your user defaults is corrupted (I need a dotted address e.g. 255.255.255.128)";
    const struct {
        const char* name;
        std::uint32_t local;
        std::optional<std::string> setting;
        const char* reason;
    } cases[] = {
        { "three components", 0xC0A80102, "255.255.0", corrupted },
        { "five components", 0xC0A80102, "255.255.255.0.0", corrupted },
        { "empty setting", 0xC0A80102, "", corrupted },
        { "class D local address", 0xE0000001, std::nullopt, "Your machine looks really misconfigured to me" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverScope scope(FakeResolver::withLocalAddress(c.local));
        if (c.setting)
            UserDefaults::standardUserDefaults().setString("netmask", *c.setting);
        EXPECT_EQ(raisedReason([] { Ip::netmask(); }), c.reason);
        // A second raise with the same reason shows that the failure was not cached.
        EXPECT_EQ(raisedReason([] { Ip::netmask(); }), c.reason);
        // Once a valid setting replaces the bad one, the next call in the same scope succeeds.
        // This holds even for the class D address, since the setting is read before the class is
        // guessed.
        UserDefaults::standardUserDefaults().setString("netmask", "255.255.0.0");
        EXPECT_EQ(Ip::netmask(), 0xFFFF0000u);
    }
}

TEST(Ip, SetNetmaskLastsOnlyAfterTheFirstDetermination)
{
    ResolverScope scope(FakeResolver::withLocalAddress(0xC0A80102));
    LogCapture log;
    Ip::setNetmask(0xFFFFFFF0);
    EXPECT_EQ(Ip::netmask(), 0xFFFFFF00u);
    Ip::setNetmask(0xFFFFFFF0);
    EXPECT_EQ(Ip::netmask(), 0xFFFFFFF0u);
}

TEST(Ip, BroadcastAddresses)
{
    ResolverScope scope(FakeResolver::withLocalAddress(0xC0A80102));
    LogCapture log;
    // A corrupted setting shows whether the netmask was consulted.
    UserDefaults::standardUserDefaults().setString("netmask", "bad");
    // The all-ones address is recognised without reading the netmask, so the "bad" setting raises
    // only for 0xC0A80107.
    EXPECT_TRUE(Ip::broadcast().isBroadcastAddress());
    EXPECT_THROW(Ip(0xC0A80107).isBroadcastAddress(), Exception);

    // The failed determination settled nothing, so the corrected setting is read on the next call.
    // With the mask 0xFFFFFF00, the directed broadcast is 0xC0A80102 | 0xFF = 0xC0A801FF, while
    // 0xC0A802FF lies in another /24.
    UserDefaults::standardUserDefaults().setString("netmask", "255.255.255.0");
    const struct {
        std::uint32_t address;
        bool isBroadcast;
    } cases[] = {
        { 0xFFFFFFFF, true },  // limited broadcast
        { 0xC0A80102, true },  // our own address
        { 0xC0A801FF, true },  // directed broadcast of our network
        { 0xC0A80107, false }, // another host of the LAN
        { 0xC0A802FF, false }, // another network's broadcast
        { 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Ip(c.address).description());
        EXPECT_EQ(Ip(c.address).isBroadcastAddress(), c.isBroadcast);
    }
}

namespace {

// A laptop: a container bridge listed first, the default route on eth0 (10.1.0.5/24),
// a second LAN on eth1 (192.168.7.23/24).
std::shared_ptr<FakeResolver> laptop()
{
    auto resolver = std::make_shared<FakeResolver>();
    // The broadcast field is address | ~netmask. For example, eth0 gives 0x0A010005 | 0xFF =
    // 0x0A0100FF and docker0 gives 0xAC110001 | 0xFFFF = 0xAC11FFFF, both of which the route test
    // expects to count.
    auto lan = [](const char* name, std::uint32_t address, std::uint32_t netmask) {
        return InterfaceAddress { address, true, false, netmask, address | ~netmask, false, name };
    };
    resolver->interfaces = { { Loopback, true, true, 0xFF000000, 0, false, "lo" }, lan("docker0", 0xAC110001, 0xFFFF0000),
        lan("eth0", 0x0A010005, 0xFFFFFF00), lan("eth1", 0xC0A80717, 0xFFFFFF00) };
    // The route sends the limited broadcast from eth0, even though docker0 is listed before it.
    resolver->limitedBroadcastSource = 0x0A010005;
    return resolver;
}

// A name server that never answers: every forward lookup hangs until the test ends.
class DeadNameServer final : public Resolver {
public:
    explicit DeadNameServer(std::shared_ptr<FakeResolver> machine) : m_machine(std::move(machine)) { }
    ~DeadNameServer() override = default;
    // Releases every caller blocked in addressesForName, now and later. The flag is set under the
    // mutex, so a waiter cannot miss the notify between its check and its wait.
    void answer()
    {
        std::lock_guard lock(m_mutex);
        m_answered = true;
        m_answer.notify_all();
    }
    std::string hostName() const override { return m_machine->hostName(); }
    std::vector<std::uint32_t> addressesForName(const std::string& name) const override
    {
        std::unique_lock lock(m_mutex);
        // Blocks until answer() is called; the predicate also covers spurious wakeups. Only
        // forward lookups wait, and every other query goes straight to the machine.
        m_answer.wait(lock, [this] { return m_answered; });
        return m_machine->addressesForName(name);
    }
    std::optional<std::string> nameForAddress(std::uint32_t address) const override { return m_machine->nameForAddress(address); }
    std::vector<InterfaceAddress> interfaceAddresses() const override { return m_machine->interfaceAddresses(); }
    std::optional<std::uint32_t> sourceAddressFor(std::uint32_t d) const override { return m_machine->sourceAddressFor(d); }

private:
    std::shared_ptr<FakeResolver> m_machine;
    // Mutable because the const Resolver overrides must still lock and wait.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_answer;
    bool m_answered = false;
};

} // namespace

// Without a usable name, the interface the limited broadcast leaves by is the machine's
// address, not a bridge that happens to be listed first; its real netmask counts.
TEST(Ip, LocalAddressFollowsTheRouteAndTheInterfaceTellsTheNetmask)
{
    auto resolver = laptop();
    resolver->forward[resolver->name] = { 0x7F000101 };
    ResolverScope scope(resolver);
    LogCapture log;
    EXPECT_EQ(Ip::local(), Ip(0x0A010005));
    // The netmask comes from eth0's interface entry, not from the class A guess of 0xFF000000.
    EXPECT_EQ(Ip::netmask(), 0xFFFFFF00u) << "a /24 of 10.x is no class A network";
    EXPECT_TRUE(Ip(0x0A0100FF).isBroadcastAddress());
    EXPECT_TRUE(Ip(0xC0A807FF).isBroadcastAddress()) << "every interface's broadcast address counts";
    EXPECT_TRUE(Ip(0xAC11FFFF).isBroadcastAddress());
    // This would be the directed broadcast under the class A guess, but with the real /24 it is
    // not one.
    EXPECT_FALSE(Ip(0x0AFFFFFF).isBroadcastAddress());
}

// A name server that never answers must not hold up the first query: the interfaces
// decide at once, and the name counts once its answer has come.
TEST(Ip, LocalAddressNeverWaitsForTheNameServer)
{
    auto machine = laptop();
    // The name points to eth1, but the lookup stays stuck, so the first local() must settle on the
    // route's eth0 within 100 ms.
    machine->forward[machine->name] = { 0xC0A80717 };
    auto resolver = std::make_shared<DeadNameServer>(machine);
    ResolverScope scope(resolver);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ip::local(), Ip(0x0A010005));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    resolver->answer();
    // The same lookup, now answered, serves the next determination.
    for (int i = 0; i < 200 && Ip::local() != Ip(0xC0A80717); ++i) {
        Ip::interfacesChanged();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Ip::local(), Ip(0xC0A80717));
}

// A network that comes up late, or a new address, is seen at the next reading of the
// interfaces, without a restart.
TEST(Ip, LocalAddressFollowsTheInterfaces)
{
    // With this resolver's defaults, local() gives loopback.
    auto resolver = std::make_shared<FakeResolver>();
    ResolverScope scope(resolver);
    EXPECT_EQ(Ip::local(), Ip(Loopback));
    // refresh() reports whether the interface list changed. It returns false while nothing has
    // changed. Once the laptop list is in place it returns true, and local() follows the new route
    // source without a new scope.
    EXPECT_FALSE(NetworkInterfaces::refresh());
    resolver->interfaces = laptop()->interfaces;
    resolver->limitedBroadcastSource = 0xC0A80717;
    EXPECT_TRUE(NetworkInterfaces::refresh());
    EXPECT_EQ(Ip::local(), Ip(0xC0A80717));
}
