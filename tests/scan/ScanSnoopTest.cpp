// The scanner's quick search, with a socket that records its broadcasts instead of
// sending them; answers come over loopback only.

#include "net/Ip.h"
#include "net/VELRawUDPBroadcastSocket.h"
#include "net/VELUDPBroadcastSocket.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "scan/ScanSnoop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Sent {
    std::uint32_t address;
    std::uint16_t port;
    std::uint16_t from; // the engine's own port
};

class RecordingSocket final : public VELUDPBroadcastSocket {
public:
    RecordingSocket(std::mutex& mutex, std::vector<Sent>& sent)
        : m_mutex(mutex), m_sent(sent) { }

    int trySend(const Data& data, std::uint32_t address, std::uint16_t port) override
    {
        if (address >> 24 == 127u)
            return VELUDPBroadcastSocket::trySend(data, address, port);
        std::lock_guard lock(m_mutex);
        m_sent.push_back({ address, port, boundPort() });
        return 0;
    }

private:
    std::mutex& m_mutex;
    std::vector<Sent>& m_sent;
};

// Without the privilege for raw sockets, as a user runs it: every query goes the plain way.
class RefusedRawSocket final : public VELRawUDPBroadcastSocket {
public:
    void openSocket() override { Exception::raise("Raw socket generation for protocol 255 failed Operation not permitted"); }
};

class TestScanSnoop final : public ScanSnoop {
public:
    TestScanSnoop() : ScanSnoop(Mode::Quick) { }

    std::vector<Sent> sent()
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

protected:
    std::unique_ptr<VELUDPBroadcastSocket> makeSocket() const override { return std::make_unique<RecordingSocket>(m_mutex, m_sent); }
    std::unique_ptr<VELRawUDPBroadcastSocket> makeRawSocket() const override { return std::make_unique<RefusedRawSocket>(); }

private:
    mutable std::mutex m_mutex;
    mutable std::vector<Sent> m_sent;
};

class ScanSnoopTest : public testing::Test {
protected:
    void SetUp() override { setLogSink([](const std::string&) { }); }
    void TearDown() override { setLogSink({}); }

    // Starts the search and returns the engine's port once the first query is out.
    std::uint16_t start()
    {
        m_engine->snoop();
        while (m_engine->sent().empty() && m_engine->isRunning())
            std::this_thread::sleep_for(1ms);
        return m_engine->sent().empty() ? 0 : m_engine->sent().front().from;
    }

    std::shared_ptr<TestScanSnoop> m_engine = std::make_shared<TestScanSnoop>();
};

TEST_F(ScanSnoopTest, AsksEveryPortTwiceFromAPortOfItsOwnThenEndsWhenQuiet)
{
    const std::uint16_t port = start();
    ASSERT_TRUE(m_engine->waitUntilStopped(ScanSnoop::QuickLimit + 3s));
    // Other LANs of this machine get the same by their own broadcast addresses.
    std::vector<std::uint16_t> ports;
    for (const Sent& sent : m_engine->sent()) {
        if (sent.address == 0xFFFFFFFF)
            ports.push_back(sent.port);
        EXPECT_EQ(sent.from, port);
    }
    EXPECT_EQ(ports, (std::vector<std::uint16_t> { 27963, 27962, 27961, 27960, 27963, 27962, 27961, 27960 }));
    EXPECT_NE(port, 0);
    EXPECT_NE(port, 27961) << "the program's port";
    EXPECT_TRUE(m_engine->firstQueryTime().has_value());
}

// Each answer gives the LAN another quiet interval to finish; the search ends one
// quiet interval after the last.
TEST_F(ScanSnoopTest, KeepsListeningWhileAnswersComeIn)
{
    const std::uint16_t port = start();
    ASSERT_NE(port, 0);
    VELUDPBroadcastSocket server;
    ASSERT_FALSE(server.open());
    const Data answer = Quake3TestSnoop::outOfBand("infoResponse\n\\hostname\\Slow\\mapname\\q3dm1");
    Clock::time_point lastAnswer;
    for (int i = 0; i < 6; ++i) {
        std::this_thread::sleep_for(ScanSnoop::QuietInterval / 2);
        server.send(answer, Ip(0x7F000001), port);
        lastAnswer = Clock::now();
        ASSERT_TRUE(m_engine->isRunning()) << "ended while answers still came, after answer " << i;
    }
    ASSERT_TRUE(m_engine->waitUntilStopped(ScanSnoop::QuickLimit + 3s));
    EXPECT_GE(Clock::now() - lastAnswer, ScanSnoop::QuietInterval - 10ms);
}

}
