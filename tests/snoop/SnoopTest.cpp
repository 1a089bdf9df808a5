// The engine runs here with sockets that record their broadcasts instead of sending
// them; answers and replies travel over loopback only.

#include "../net/FakeResolver.h"
#include "net/VELRawUDPBroadcastSocket.h"
#include "net/VELUDPBroadcastSocket.h"
#include "platform/Exception.h"
#include "platform/ExceptionFunnel.h"
#include "platform/Log.h"
#include "snoop/Snoop.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Sends to this address are recorded as broadcasts; every other non-loopback destination is
// recorded as directed.
constexpr std::uint32_t broadcastAddress = 0xFFFFFFFF;
constexpr std::uint32_t loopback = 0x7F000001;

// One send to the limited broadcast: which socket sent it, on which port, and the engine's sweep
// count at that moment, so tests can tell which sweeps send.
struct Broadcast {
    std::string route; // "raw" or "plain"
    std::uint16_t port;
    std::uint64_t sweep;
    bool operator==(const Broadcast&) const = default;
};

// Where a broadcast that is not to 255.255.255.255 went, and with which raw source.
struct Directed {
    std::uint32_t destination;
    std::uint32_t source; // 0 for the plain socket
    std::uint16_t port;
    bool operator==(const Directed&) const = default;
};

// Shared by both fake sockets and the test. The mutex guards the vectors, because sends happen on
// the engine thread while the test reads them.
struct Recorder {
    std::mutex mutex;
    std::vector<Broadcast> broadcasts;
    std::vector<Directed> directed;
    std::vector<std::uint32_t> limitedSources;
    // Set by TestSnoop to read the engine's current sweep count for each recorded broadcast.
    std::function<std::uint64_t()> sweep;
    // The errno every send reports (0: sent).
    std::atomic<int> failure { 0 };

    // Records the send even when it is set to fail, then returns the configured errno as the
    // send's result, so a test can make every non-loopback send fail with a chosen error.
    int record(std::string route, std::uint32_t address, std::uint16_t port, std::uint32_t source)
    {
        std::lock_guard lock(mutex);
        if (address == broadcastAddress) {
            broadcasts.push_back({ std::move(route), port, sweep() });
            limitedSources.push_back(source);
        } else {
            directed.push_back({ address, source, port });
        }
        return failure;
    }
    // Returns a copy taken under the lock, so the caller can read it while the engine keeps
    // sending.
    std::vector<Broadcast> taken()
    {
        std::lock_guard lock(mutex);
        return broadcasts;
    }
};

// Records broadcasts; anything else may only go to loopback.
class RecordingSocket final : public VELUDPBroadcastSocket {
public:
    // When openFails is set, openSocket raises before the base socket is ever opened.
    RecordingSocket(std::shared_ptr<Recorder> recorder, bool openFails)
        : m_recorder(std::move(recorder)), m_openFails(openFails) { }

    void openSocket() override
    {
        if (m_openFails)
            Exception::raise("Couldn't open UDP socket: test");
        VELUDPBroadcastSocket::openSocket();
    }
    // Replies to loopback peers still go out through the base class. Any other destination is only
    // recorded, never sent.
    int trySend(const Data& data, std::uint32_t address, std::uint16_t port) override
    {
        if (address >> 24 != 127u)
            return m_recorder->record("plain", address, port, 0);
        return VELUDPBroadcastSocket::trySend(data, address, port);
    }

private:
    std::shared_ptr<Recorder> m_recorder;
    bool m_openFails;
};

// A raw socket that opens without a descriptor (or is refused) and never sends.
class RecordingRawSocket final : public VELRawUDPBroadcastSocket {
public:
    RecordingRawSocket(std::shared_ptr<Recorder> recorder, bool allowed)
        : m_recorder(std::move(recorder)), m_allowed(allowed) { }

    // When allowed, nothing is opened at all, so the raw path runs without privilege. When
    // refused, it raises, and the engine has to fall back to the plain socket.
    void openSocket() override
    {
        if (!m_allowed)
            Exception::raise("Raw socket generation for protocol 255 failed Operation not permitted");
    }
    // Records the source that sender() reports, which the interface test checks for each
    // destination.
    int trySend(const Data&, std::uint32_t address, std::uint16_t port) override
    {
        return m_recorder->record("raw", address, port, sender());
    }

private:
    std::shared_ptr<Recorder> m_recorder;
    bool m_allowed;
};

// Binds port 0 on loopback so the kernel picks an unused port, reads that port back with
// getsockname, and closes the socket so the engine can receive on the port.
std::uint16_t freeLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(loopback);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Replaces the engine's ports, request payload, answer handling and socket factories. Each test
// sets the public fields before snoop() starts the thread.
class TestSnoop final : public Snoop {
public:
    std::uint32_t ports = 2;
    std::uint16_t port = freeLoopbackPort();
    bool rawAllowed = true;
    bool plainOpenFails = false;
    std::optional<Data> reply;
    std::function<void(const Data&)> onAnswer;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    std::mutex mutex;
    std::vector<std::pair<Data, std::uint32_t>> answers;

    // Through this callback the recorder stamps every broadcast with the engine's sweep count at
    // send time.
    TestSnoop() { recorder->sweep = [this] { return sweepCount(); }; }

    std::uint16_t startPort() const override { return 40000; }
    std::uint32_t nPorts() const override { return ports; }
    std::uint16_t receivePort() const override { return port; }
    Data serverRequest() const override { return dataFromString("ask"); }
    // Runs on the engine thread. It calls the hook, which may throw, stores the datagram and
    // sender under the mutex, and returns the configured reply, which the engine sends back to the
    // sender when present.
    std::optional<Data> handleAnswer(const Data& datagram, const Ip& sender, std::uint16_t) override
    {
        if (onAnswer)
            onAnswer(datagram);
        std::lock_guard lock(mutex);
        answers.emplace_back(datagram, sender.unsignedLong());
        return reply;
    }
    std::unique_ptr<VELUDPBroadcastSocket> makeSocket() const override
    {
        return std::make_unique<RecordingSocket>(recorder, plainOpenFails);
    }
    std::unique_ptr<VELRawUDPBroadcastSocket> makeRawSocket() const override
    {
        return std::make_unique<RecordingRawSocket>(recorder, rawAllowed);
    }
    std::size_t answerCount()
    {
        std::lock_guard lock(mutex);
        return answers.size();
    }
};

// Waits for a condition with a deadline instead of sleeping a fixed time.
template<typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = 5s)
{
    // Checks every 2ms and returns false only after the deadline passes with the condition still
    // false.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A UDP socket on a loopback address of the test's choosing, to play a server.
class LoopbackPeer {
public:
    explicit LoopbackPeer(std::uint32_t address, std::uint16_t port = 0)
    {
        m_socket.open();
        m_socket.enableReusePort(true);
        m_socket.bindSocket(Ip(address), port);
    }
    // To 127.0.0.3, which only the engine's socket (bound to any address) hears, never
    // a peer bound to the engine's port on 127.0.0.1.
    void sendTo(std::uint16_t port, const std::string& text) { m_socket.send(dataFromString(text), Ip(0x7F000003), port); }
    // Waits up to the given milliseconds and returns nullopt when nothing is ready, instead of
    // blocking in receive.
    std::optional<Data> receive(int milliseconds)
    {
        if (m_socket.poll(milliseconds) != 1)
            return std::nullopt;
        return m_socket.receive();
    }

private:
    VELUDPSocket m_socket;
};

class SnoopTest : public testing::Test {
protected:
    // This host is 127.0.0.1; peers on 127.0.0.2 count as other hosts.
    ResolverScope scope { std::make_shared<FakeResolver>() };
    // Each test gets a fresh engine. TearDown stops whatever is still running and clears the sinks
    // tests installed, so those sinks cannot outlive the locals they capture.
    std::shared_ptr<TestSnoop> engine = std::make_shared<TestSnoop>();

    void TearDown() override
    {
        engine->suspend();
        EXPECT_TRUE(engine->waitUntilStopped(5s));
        setExceptionSink({});
        setLogSink({});
    }

    // Sweep counts carry over restarts, so callers pass the current count plus the sweeps they
    // want. Starts the engine, waits for that total, then stops it and waits for the thread to
    // end.
    void runSweeps(std::uint64_t sweeps)
    {
        engine->snoop();
        ASSERT_TRUE(eventually([&] { return engine->sweepCount() >= sweeps; }, 10s));
        engine->suspend();
        ASSERT_TRUE(engine->waitUntilStopped(5s));
    }
};

struct SpeedCase {
    std::int32_t speed;
    std::int32_t pollSleepValue;
    std::uint32_t sleepValue;
    std::int32_t smartTimeoutValueMs;
    std::int32_t registrySeconds;
};

TEST_F(SnoopTest, SpeedTableAndItsConversions)
{
    // For each speed from -1 to 2: poll sleep in ms, sleep value, smart timeout in ms, and the
    // registry timeout as the same value in whole seconds, with 2600ms giving 3.
    const SpeedCase cases[] = { { -1, 1000, 10, 161000, 161 }, { 0, 500, 4, 33000, 33 }, { 1, 250, 2, 9000, 9 }, { 2, 100, 1, 2600, 3 } };
    engine->ports = 4;
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.speed);
        engine->setSnoopSpeed(expected.speed);
        EXPECT_EQ(engine->snoopSpeed(), expected.speed);
        EXPECT_EQ(engine->psychologicalFrequency(), expected.pollSleepValue);
        EXPECT_EQ(engine->sleepValue(), expected.sleepValue);
        EXPECT_EQ(engine->sleepTimer(), expected.sleepValue);
        EXPECT_EQ(engine->smartTimeoutValueMs(), expected.smartTimeoutValueMs);
        EXPECT_EQ(engine->registryTimeoutSeconds(), expected.registrySeconds);
    }
}

TEST_F(SnoopTest, SetSnoopSpeedReportsChangesAndRejectsOutOfRange)
{
    EXPECT_EQ(engine->snoopSpeed(), 0);
    // Setting the current speed reports no change; setting a different one reports true.
    EXPECT_FALSE(engine->setSnoopSpeed(0));
    EXPECT_TRUE(engine->setSnoopSpeed(1));
    // Any speed outside -1..2, including the int32 extremes, raises an internal-inconsistency
    // exception and leaves the speed at 1.
    for (std::int32_t wrong : { 3, -2, INT32_MIN, INT32_MAX }) {
        SCOPED_TRACE(wrong);
        try {
            engine->setSnoopSpeed(wrong);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), Exception::InternalInconsistencyException);
            EXPECT_EQ(exception.reason(), "You setSnoopSpeed incorrectly");
        }
        EXPECT_EQ(engine->snoopSpeed(), 1);
    }
}

TEST_F(SnoopTest, SendsEverySecondSweepAtTopSpeedHighestPortFirst)
{
    engine->setSnoopSpeed(2);
    engine->rawAllowed = false;
    runSweeps(5);
    auto sent = engine->recorder->taken();
    ASSERT_GE(sent.size(), 6u);
    // At speed 2 only sweeps 0, 2 and 4 send, and each goes over both ports from 40001 down to
    // 40000.
    const std::vector<Broadcast> expected { { "plain", 40001, 0 }, { "plain", 40000, 0 }, { "plain", 40001, 2 },
        { "plain", 40000, 2 }, { "plain", 40001, 4 }, { "plain", 40000, 4 } };
    EXPECT_EQ(std::vector<Broadcast>(sent.begin(), sent.begin() + 6), expected);
}

TEST_F(SnoopTest, SendsEveryThirdSweepAtSpeedOne)
{
    engine->setSnoopSpeed(1);
    engine->ports = 1;
    engine->rawAllowed = false;
    runSweeps(7);
    auto sent = engine->recorder->taken();
    ASSERT_GE(sent.size(), 3u);
    // At speed 1 only every third sweep broadcasts: sweeps 0, 3 and 6.
    EXPECT_EQ(sent[0].sweep, 0u);
    EXPECT_EQ(sent[1].sweep, 3u);
    EXPECT_EQ(sent[2].sweep, 6u);
}

TEST_F(SnoopTest, RawAndPlainTakeTurnsAcrossRestarts)
{
    engine->setSnoopSpeed(1);
    engine->ports = 1;
    runSweeps(1);
    // The second run resumes the alternation of the first, so its first send is plain rather than
    // starting over with raw.
    runSweeps(engine->sweepCount() + 4);
    std::vector<std::string> routes;
    for (const auto& broadcast : engine->recorder->taken())
        routes.push_back(broadcast.route);
    ASSERT_GE(routes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(routes.begin(), routes.begin() + 3), (std::vector<std::string> { "raw", "plain", "raw" }));
}

// A laptop: the default route on eth0, a second LAN on eth1 (which the machine's name
// resolves to), a container bridge listed first, a VPN tunnel and a Wi-Fi that is down.
// 255.255.255.255 leaves by eth0 only, so every other LAN gets its directed broadcast,
// through the same socket and on the same ports; a raw packet carries the address of
// the interface it leaves by.
TEST_F(SnoopTest, EveryLanIsAskedWithTheSourceOfItsOwnInterface)
{
    // A resolver private to this test that replaces the fixture's resolver for the scope below.
    auto resolver = std::make_shared<FakeResolver>();
    // address | ~netmask is the subnet's directed broadcast; for example, 0xAC110001 with mask
    // 0xFFFF0000 gives 0xAC11FFFF.
    auto lan = [](const char* name, std::uint32_t address, std::uint32_t netmask, bool up = true) {
        return InterfaceAddress { address, up, false, netmask, address | ~netmask, false, name };
    };
    InterfaceAddress tunnel { 0x0A080002, true, false, 0xFFFFFFFF, 0, true, "tun0" };
    resolver->interfaces = { { loopback, true, true, 0xFF000000, 0, false, "lo" }, lan("docker0", 0xAC110001, 0xFFFF0000),
        lan("eth0", 0x0A010005, 0xFFFFFF00), lan("eth1", 0xC0A80717, 0xFFFFFF00), tunnel,
        lan("wlan0", 0x0A020009, 0xFFFFFF00, false) };
    resolver->forward[resolver->name] = { 0xC0A80717 };
    // The limited broadcast leaves by eth0, so eth0 gets no directed copy and raw limited
    // broadcasts carry eth0's address.
    resolver->limitedBroadcastSource = 0x0A010005;
    ResolverScope scope(resolver);
    engine->setSnoopSpeed(2);
    runSweeps(3); // a raw sending sweep and a plain one

    EXPECT_EQ(Ip::local(), Ip(0xC0A80717));
    auto broadcasts = engine->recorder->taken();
    ASSERT_EQ(broadcasts.size(), 4u);
    std::lock_guard lock(engine->recorder->mutex);
    // Both ports' limited broadcasts on the raw sweep carry eth0's address; those on the plain
    // sweep carry source 0.
    EXPECT_EQ(engine->recorder->limitedSources, (std::vector<std::uint32_t> { 0x0A010005, 0x0A010005, 0, 0 }));
    // Per sweep, highest port first, each other LAN gets its directed broadcast. On the raw sweep
    // it carries its own interface address, on the plain sweep source 0. Loopback, the tunnel, the
    // down wlan0 and eth0 get nothing.
    const std::vector<Directed> expected {
        { 0xAC11FFFF, 0xAC110001, 40001 }, { 0xC0A807FF, 0xC0A80717, 40001 },
        { 0xAC11FFFF, 0xAC110001, 40000 }, { 0xC0A807FF, 0xC0A80717, 40000 },
        { 0xAC11FFFF, 0, 40001 }, { 0xC0A807FF, 0, 40001 }, { 0xAC11FFFF, 0, 40000 }, { 0xC0A807FF, 0, 40000 },
    };
    EXPECT_EQ(engine->recorder->directed, expected);
}

// Sending while no network is up is no failure: the destination is skipped, the log
// says so once and once more when the network is back. Any other failure stops the run.
TEST_F(SnoopTest, ANetworkThatIsDownIsSkippedAndLoggedOncePerChange)
{
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> posted;
    setLogSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        if (line.find("network") != std::string::npos)
            lines.push_back(line);
    });
    setExceptionSink([&](const Exception& exception) { std::lock_guard lock(mutex); posted.push_back(exception.reason()); });
    engine->setSnoopSpeed(2);
    engine->ports = 1;
    // Every start sends at once.
    for (int error : { ENETUNREACH, ENETDOWN, EADDRNOTAVAIL, EHOSTUNREACH, ENODEV }) {
        // Each errno here counts as no route. The engine runs two sweeps with the error set, then
        // one clean sweep, and each run starts by sending.
        engine->recorder->failure = error;
        runSweeps(engine->sweepCount() + 2);
        engine->recorder->failure = 0;
        runSweeps(engine->sweepCount() + 1);
    }
    {
        std::lock_guard lock(mutex);
        EXPECT_TRUE(posted.empty());
        // Five errors, each logging one "no network" line and one "again" line, gives ten lines in
        // all rather than one per failed send.
        ASSERT_EQ(lines.size(), 10u);
        EXPECT_EQ(lines[0], "No network leads to 255.255.255.255 now (Network is unreachable); the search goes on");
        EXPECT_EQ(lines[1], "A network leads to 255.255.255.255 again");
    }
    // Any other errno, here EPERM, ends the run by itself and reaches the exception sink once.
    engine->recorder->failure = EPERM;
    engine->snoop();
    ASSERT_TRUE(engine->waitUntilStopped(5s));
    std::lock_guard lock(mutex);
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(SnoopTest, WithoutRawPrivilegeEveryBroadcastIsPlain)
{
    engine->setSnoopSpeed(2);
    engine->rawAllowed = false;
    runSweeps(3);
    for (const auto& broadcast : engine->recorder->taken())
        EXPECT_EQ(broadcast.route, "plain");
}

// Only the engine's own queries are dropped: what this machine sends from the receive
// port, and the request whoever repeats it. A server on this machine answers from
// another port and is handed over like any other.
TEST_F(SnoopTest, HandsAnswersOverAndRepliesDroppingOnlyItsOwnQueries)
{
    engine->setSnoopSpeed(2);
    engine->reply = dataFromString("thanks");
    engine->snoop();
    // Bound to the engine's receive port on this host, so what it sends is taken for the engine's
    // own query and dropped.
    LoopbackPeer ownQuery(loopback, engine->port);
    LoopbackPeer serverHere(loopback);
    LoopbackPeer other(0x7F000002);
    // The engine may not be listening yet: repeat until it has heard both servers.
    ASSERT_TRUE(eventually([&] {
        ownQuery.sendTo(engine->port, "mine");
        // The engine's own request payload, even from another host, is dropped as a repeat of its
        // own query.
        other.sendTo(engine->port, "ask");
        serverHere.sendTo(engine->port, "here");
        other.sendTo(engine->port, "theirs");
        std::lock_guard lock(engine->mutex);
        return std::ranges::count(engine->answers, dataFromString("theirs"), &std::pair<Data, std::uint32_t>::first) > 0
            && std::ranges::count(engine->answers, dataFromString("here"), &std::pair<Data, std::uint32_t>::first) > 0;
    }));
    // The reply returned by handleAnswer goes back to the peer whose answer was handed over.
    auto reply = other.receive(2000);
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, dataFromString("thanks"));
    EXPECT_TRUE(serverHere.receive(2000));
    std::lock_guard lock(engine->mutex);
    for (const auto& [datagram, sender] : engine->answers) {
        SCOPED_TRACE(std::string(datagram.begin(), datagram.end()));
        EXPECT_TRUE(datagram == dataFromString("theirs") || datagram == dataFromString("here"));
        EXPECT_EQ(sender, datagram == dataFromString("here") ? loopback : 0x7F000002u);
    }
}

TEST_F(SnoopTest, AStreamOfDatagramsNeitherStallsTheSweepNorHidesAStop)
{
    engine->setSnoopSpeed(2);
    engine->snoop();
    std::atomic<bool> streaming { true };
    // Sends every 5ms from another host, so the receive side stays busy for the whole run.
    std::thread stream([&] {
        LoopbackPeer other(0x7F000002);
        while (streaming) {
            other.sendTo(engine->port, "chatter");
            std::this_thread::sleep_for(5ms);
        }
    });
    // Sweeps must keep advancing under the stream, and the stop below must take effect within a
    // second while datagrams keep arriving.
    EXPECT_TRUE(eventually([&] { return engine->sweepCount() >= 4; }, 3s));
    engine->suspend();
    EXPECT_TRUE(engine->waitUntilStopped(1s));
    streaming = false;
    stream.join();
    EXPECT_GT(engine->answerCount(), 0u);
}

TEST_F(SnoopTest, StateFollowsTheThread)
{
    std::vector<std::string> lines;
    std::mutex linesMutex;
    setLogSink([&](const std::string& line) { std::lock_guard lock(linesMutex); lines.push_back(line); });
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(engine->isVirtuallyRunning());
    EXPECT_FALSE(engine->isUncontrollable());

    engine->snoop();
    EXPECT_TRUE(engine->isVirtuallyRunning());
    EXPECT_TRUE(engine->isRunning());
    EXPECT_FALSE(engine->isUncontrollable());
    // A second snoop while the thread runs is refused.
    EXPECT_THROW(engine->snoop(), Exception);

    // After suspend the thread keeps running until it notices. Meanwhile the engine reports
    // running but not virtually running, and uncontrollable.
    engine->suspend();
    EXPECT_TRUE(engine->isRunning());
    EXPECT_FALSE(engine->isVirtuallyRunning());
    EXPECT_TRUE(engine->isUncontrollable());
    try {
        engine->snoop();
        ADD_FAILURE() << "a stopping thread still counts";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason().rfind("Trying to run two threads on the same object <", 0), 0u) << exception.reason();
    }
    ASSERT_TRUE(engine->waitUntilStopped(5s));
    EXPECT_FALSE(engine->isUncontrollable());
    // Once stopped, the engine is no longer valid.
    EXPECT_FALSE(engine->isValid());

    // resume after a stop starts nothing and only writes a log line.
    engine->resume();
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(engine->isVirtuallyRunning());
    std::lock_guard lock(linesMutex);
    EXPECT_EQ(lines.back(), "resume is stupid");
}

TEST_F(SnoopTest, AnExceptionEndsTheRunThroughTheFunnel)
{
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> posted;
    setLogSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        if (line.find("handling exception") != std::string::npos)
            lines.push_back(line);
    });
    setExceptionSink([&](const Exception& exception) { std::lock_guard lock(mutex); posted.push_back(exception.reason()); });
    // Every answer handed over throws, so the run ends from inside the engine thread.
    engine->onAnswer = [](const Data&) { Exception::raise("handler broke"); };
    engine->snoop();
    LoopbackPeer other(0x7F000002);
    // Keeps sending because the engine may not be listening yet, and stops once the run has ended.
    ASSERT_TRUE(eventually([&] {
        other.sendTo(engine->port, "boom");
        return !engine->isRunning();
    }));
    std::lock_guard lock(mutex);
    EXPECT_EQ(posted, std::vector<std::string> { "handler broke" });
    ASSERT_EQ(lines.size(), 2u);
    // The funnel logs two lines tagged with the thread name "engine" and posts the reason once.
    EXPECT_NE(lines[0].find("{name = engine} handling exception"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("{name = engine} thru handling exception"), std::string::npos) << lines[1];
    EXPECT_FALSE(engine->isValid());
}

TEST_F(SnoopTest, APlainSocketThatWillNotOpenEndsTheRun)
{
    std::mutex mutex;
    std::vector<std::string> posted;
    setLogSink([](const std::string&) { });
    setExceptionSink([&](const Exception& exception) { std::lock_guard lock(mutex); posted.push_back(exception.reason()); });
    engine->plainOpenFails = true;
    engine->snoop();
    // A plain socket that fails to open ends the run before any broadcast, and its reason is
    // posted once.
    ASSERT_TRUE(engine->waitUntilStopped(5s));
    std::lock_guard lock(mutex);
    EXPECT_EQ(posted, std::vector<std::string> { "Couldn't open UDP socket: test" });
    EXPECT_TRUE(engine->recorder->taken().empty());
}

}
