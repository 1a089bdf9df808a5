/*
 * Exercises the socket wrappers and pollDescriptors against real kernel UDP sockets on loopback.
 * Sockets bind to port 0, so the kernel picks a free port, and localPort reads that port back.
 * open() reports failure by returning an optional Exception. The other calls raise an Exception
 * whose reason ends with the system's error text, and raisedReason turns it into a string for
 * comparison. Datagram waits are bounded by waitForDatagram's 5 s or a future's timeout.
 */
#include "RaisedReason.h"

#include "net/Ip.h"
#include "net/PollDescriptor.h"
#include "net/VELSocket.h"
#include "net/VELUDPBroadcastSocket.h"
#include "net/VELUDPSocket.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// All traffic in these tests goes to this address.
const Ip LoopbackIp(0x7F000001);
// TEST-NET-1: no interface of this machine holds it, so binding to it fails.
const Ip ForeignIp(0xC0000201);

// A UDP socket bound to a free loopback port.
VELUDPSocket boundSocket()
{
    // open() returns its failure instead of throwing, hence the comparison with nullopt, and port
    // 0 lets the kernel choose the port. The socket leaves by move, which hands the descriptor
    // over.
    VELUDPSocket socket;
    EXPECT_EQ(socket.open(), std::nullopt);
    socket.bindSocket(LoopbackIp, 0);
    return socket;
}

// getsockname gives the port in network byte order, so ntohs converts it before it is compared
// with lastPort() and the batch ports.
std::uint16_t localPort(const VELSocket& socket)
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    getsockname(socket.descriptor(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Waits until a datagram is readable, failing the test after a generous deadline.
void waitForDatagram(VELSocket& socket) { ASSERT_EQ(socket.poll(5000), 1) << "no datagram within 5 s"; }

} // namespace

TEST(VELSocket, AbstractBaseCannotOpen)
{
    VELSocket socket;
    // The base class returns a GenericException instead of throwing, and leaves no descriptor
    // behind.
    std::optional<Exception> failure = socket.open();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->name(), Exception::GenericException);
    EXPECT_EQ(failure->reason(), "Dont' use abstract socket class VELSocket");
    EXPECT_FALSE(socket.isValid());
}

TEST(VELSocket, LifecycleOpenCloseReopen)
{
    VELUDPSocket socket;
    EXPECT_FALSE(socket.isValid());
    socket.close(); // never opened: nothing happens
    EXPECT_EQ(socket.open(), std::nullopt);
    EXPECT_TRUE(socket.isValid());
    // Closing twice does nothing more, and a closed socket can be opened again.
    socket.close();
    socket.close();
    EXPECT_FALSE(socket.isValid());
    EXPECT_EQ(socket.open(), std::nullopt);
    EXPECT_TRUE(socket.isValid());
}

TEST(VELSocket, MovesHandTheDescriptorOver)
{
    VELUDPSocket first = boundSocket();
    const int descriptor = first.descriptor();
    // Moving leaves the source invalid, so its destructor cannot close the descriptor the target
    // now owns. Move assignment behaves the same way.
    VELUDPSocket second = std::move(first);
    EXPECT_FALSE(first.isValid());
    EXPECT_EQ(second.descriptor(), descriptor);
    VELUDPSocket third;
    third = std::move(second);
    EXPECT_EQ(third.descriptor(), descriptor);
    EXPECT_FALSE(second.isValid());
}

TEST(VELSocket, FailedBindRaisesAndKeepsThePortTried)
{
    VELUDPSocket socket;
    ASSERT_EQ(socket.open(), std::nullopt);
    EXPECT_EQ(socket.boundPort(), 0);
    EXPECT_EQ(raisedReason([&] { socket.bindSocket(ForeignIp, 27961); }),
        "Couldn't bind UDP socket to 192.0.2.1:27961: Cannot assign requested address");
    // boundPort() already holds the port that was tried, even though the bind failed, and the
    // socket stays open.
    EXPECT_EQ(socket.boundPort(), 27961);
    EXPECT_TRUE(socket.isValid());
}

// Every failing call raises with its own message and the system's error text.
TEST(VELSocket, FailuresOnAClosedSocketRaiseTheirMessages)
{
    // This socket is never opened, so every call hits an invalid descriptor. The send reason shows
    // the byte count, 3, and the descriptor, -1.
    VELUDPSocket socket;
    const struct {
        const char* name;
        std::function<void()> action;
        const char* reason;
    } cases[] = {
        { "broadcast", [&] { socket.enableBroadcast(true); },
            "Couldn't enable socket to broadcast (SO_BROADCAST): Bad file descriptor" },
        { "reuse port", [&] { socket.enableReusePort(true); },
            "Couldn't enable socket to reuse port (SO_REUSEPORT): Bad file descriptor" },
        { "oob", [&] { socket.enableOutOfBandInlining(true); },
            "Couldn't enable socket to receive OOB data normally (SO_OOBINLINE): Bad file descriptor" },
        { "send", [&] { socket.send(dataFromString("abc"), LoopbackIp, 9); },
            "Failed to send 3 bytes over socket (-1) to 127.0.0.1:9: Bad file descriptor" },
        { "receive", [&] { socket.receive(); }, "Couldn't read from socket: Bad file descriptor" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(raisedReason(c.action), c.reason);
    }
    // The failed receive leaves the last sender and port at their initial values, any() and 0.
    EXPECT_EQ(socket.lastSender(), Ip::any());
    EXPECT_EQ(socket.lastPort(), 0);
}

TEST(VELSocket, OptionsSucceedOnAnOpenSocket)
{
    VELUDPBroadcastSocket socket;
    ASSERT_EQ(socket.open(), std::nullopt);
    int broadcast = 0;
    socklen_t length = sizeof broadcast;
    // Reads the option straight from the kernel to show that the subclass sets SO_BROADCAST in
    // open().
    getsockopt(socket.descriptor(), SOL_SOCKET, SO_BROADCAST, &broadcast, &length);
    EXPECT_EQ(broadcast, 1) << "a broadcast socket opens with SO_BROADCAST";
    EXPECT_NO_THROW(socket.enableReusePort(true));
    EXPECT_NO_THROW(socket.enableOutOfBandInlining(false));
    EXPECT_NO_THROW(socket.enableBroadcast(false));
}

TEST(VELSocket, PollTimesOutOrReturnsAtOnce)
{
    VELUDPSocket receiver = boundSocket();
    const auto start = Clock::now();
    EXPECT_EQ(receiver.poll(100), 0);
    const auto waited = Clock::now() - start;
    // A quiet socket returns 0 only after the full 100 ms. The bounds leave room for timer
    // granularity and a slow machine.
    EXPECT_GE(waited, milliseconds(95));
    EXPECT_LT(waited, milliseconds(2000));

    VELUDPSocket sender = boundSocket();
    sender.send(dataFromString("x"), LoopbackIp, localPort(receiver));
    waitForDatagram(receiver);
    const auto again = Clock::now();
    // poll() does not consume the waiting datagram, so a second poll with a 10 s limit returns 1
    // well before that limit.
    EXPECT_EQ(receiver.poll(10000), 1);
    EXPECT_LT(Clock::now() - again, milliseconds(1000));
}

// 0 is no limit, not "return at once": the wait ends with a datagram sent later.
TEST(VELSocket, PollWithZeroWaitsWithoutLimit)
{
    VELUDPSocket receiver = boundSocket();
    // poll(0) runs on another thread because it would block this one. Still pending after 50 ms
    // shows that 0 means no limit.
    auto waiting = std::async(std::launch::async, [&] { return receiver.poll(0); });
    EXPECT_EQ(waiting.wait_for(milliseconds(50)), std::future_status::timeout);
    VELUDPSocket sender = boundSocket();
    sender.send(dataFromString("x"), LoopbackIp, localPort(receiver));
    ASSERT_EQ(waiting.wait_for(milliseconds(5000)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), 1);
}

TEST(VELUDPSocket, ReceiveCutsLongDatagramsAndTakesEmptyOnes)
{
    VELUDPSocket receiver = boundSocket();
    VELUDPSocket sender = boundSocket();
    EXPECT_EQ(receiver.lastSender(), Ip::any());
    EXPECT_EQ(receiver.lastPort(), 0);

    // One thousand bytes more than ReceiveBufferSize, each set to i * 7 truncated to a byte, so
    // that a shifted byte would show.
    Data big(VELUDPSocket::ReceiveBufferSize + 1000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    sender.send(big, LoopbackIp, localPort(receiver));
    waitForDatagram(receiver);
    EXPECT_EQ(receiver.receive(), Data(big.begin(), big.begin() + VELUDPSocket::ReceiveBufferSize));
    // receive() keeps the first ReceiveBufferSize bytes. The rest does not come back as a datagram
    // of its own, so the poll finds nothing.
    EXPECT_EQ(receiver.poll(50), 0) << "the cut-off rest is not a datagram of its own";

    // A zero-length datagram is still read, as empty Data, and it sets the last sender and port.
    sender.send(Data {}, LoopbackIp, localPort(receiver));
    waitForDatagram(receiver);
    EXPECT_EQ(receiver.receive(), Data {});
    EXPECT_EQ(receiver.lastSender(), LoopbackIp);
    EXPECT_EQ(receiver.lastPort(), localPort(sender));
}

TEST(VELUDPSocket, ReplyReachesTheSender)
{
    VELUDPSocket server = boundSocket();
    VELUDPSocket client = boundSocket();
    client.send(dataFromString("\xFF\xFF\xFF\xFFgetinfo xxx"), LoopbackIp, localPort(server));
    waitForDatagram(server);
    server.receive();
    // reply() goes back to the sender and port that the preceding receive() recorded.
    server.reply(dataFromString("answer"));
    waitForDatagram(client);
    EXPECT_EQ(client.receive(), dataFromString("answer"));
    EXPECT_EQ(client.lastSender(), LoopbackIp);
    EXPECT_EQ(client.lastPort(), localPort(server));
}

// A flood is read in batches, each datagram with its own source and length, and the
// kernel keeps only datagrams with the marker when asked to.
TEST(VELUDPSocket, ReadsWhatWaitsInBatchesAndFiltersByTheFirstWord)
{
    VELUDPSocket receiver = boundSocket();
    // Keeps only datagrams whose first four bytes are all 0xFF. "garbage" fails, three 0xFF bytes
    // are too short, and FF FF FF FE differs in its last byte.
    receiver.acceptOnlyDatagramsStartingWith(0xFFFFFFFF);
    VELUDPSocket sender = boundSocket();
    VELUDPSocket::Batch batch;
    // With nothing queued, receiveWaiting() returns 0 at once.
    EXPECT_EQ(receiver.receiveWaiting(batch), 0u) << "nothing waits: no wait either";
    const std::string kept = "\xFF\xFF\xFF\xFFinfoResponse\n";
    for (const char* text : { "garbage", "\xFF\xFF\xFF", "\xFF\xFF\xFF\xFE!" })
        sender.send(dataFromString(text), LoopbackIp, localPort(receiver));
    // Sending Capacity + 6 datagrams forces at least two batches.
    const std::size_t sent = VELUDPSocket::Batch::Capacity + 6;
    for (std::size_t i = 0; i < sent; ++i)
        sender.send(dataFromString(kept + std::to_string(i)), LoopbackIp, localPort(receiver));
    waitForDatagram(receiver);
    std::size_t received = 0;
    // Reads until a call finds nothing. The running index checks the order, and a filtered
    // datagram slipping through would break the match.
    for (std::size_t count; (count = receiver.receiveWaiting(batch)) > 0; received += count) {
        for (std::size_t i = 0; i < count; ++i) {
            auto bytes = batch.datagram(i);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kept + std::to_string(received + i));
            EXPECT_EQ(batch.sender(i), LoopbackIp);
            EXPECT_EQ(batch.port(i), localPort(sender));
        }
    }
    EXPECT_EQ(received, sent);
    EXPECT_EQ(receiver.lastPort(), localPort(sender));
}

TEST(PollDescriptors, ReportsReadinessPerDescriptor)
{
    VELUDPSocket quiet = boundSocket();
    VELUDPSocket busy = boundSocket();
    // The socket sends to its own port, so it becomes readable.
    busy.send(dataFromString("x"), LoopbackIp, localPort(busy));
    waitForDatagram(busy);
    PollDescriptor descriptors[] = {
        { quiet.descriptor(), PollDescriptor::Readable, 0 },
        { busy.descriptor(), PollDescriptor::Readable | PollDescriptor::Writable, 0 },
    };
    // The count adds up ready events across the read and write sets, as select() does. busy, both
    // readable and writable, adds 2, and quiet adds nothing.
    EXPECT_EQ(pollDescriptors(descriptors, 2, 1000), 2); // busy counts once per set
    EXPECT_EQ(descriptors[0].revents, 0);
    EXPECT_EQ(descriptors[1].revents, PollDescriptor::Readable | PollDescriptor::Writable);
}

// Descriptors a select() set cannot hold fail the call instead of writing past the set.
TEST(PollDescriptors, RefusesDescriptorsOutsideTheSet)
{
    const struct {
        int fd;
        int error;
    } cases[] = { { FD_SETSIZE, EINVAL }, { FD_SETSIZE + 4000, EINVAL }, { -1, EBADF } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fd);
        PollDescriptor descriptor { c.fd, PollDescriptor::Readable, 0 };
        // errno is cleared first, so the check shows that pollDescriptors itself set it.
        errno = 0;
        EXPECT_EQ(pollDescriptors(&descriptor, 1, 10), -1);
        EXPECT_EQ(errno, c.error);
        // The refused descriptor's revents is left untouched.
        EXPECT_EQ(descriptor.revents, 0);
    }
}
