#pragma once

#include "platform/Data.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "net/Ip.h"
#include "net/NetworkInterfaces.h"
#include "net/VELUDPSocket.h"

class VELRawUDPBroadcastSocket;
class VELUDPBroadcastSocket;

// The discovery engine: one background thread that broadcasts a request over a range of
// ports, listens for answers with a short poll timeout, hands every answer but its own
// queries to the subclass, and sends back the subclass's reply. Paced by one of four
// speeds (-1..2): it listens one poll timeout per port and never sleeps.
//
// Each request goes to 255.255.255.255, which leaves by the default route only, and to
// the directed broadcast address of every other LAN the machine is on; a raw packet
// carries the address of the interface it leaves by. The interface list is read again
// before every sending sweep, so a network that comes late or a new address is used
// at once; a destination no network leads to is skipped, not an error.
//
// Lifecycle: create with std::make_shared (the thread holds a reference, so the engine
// lives while it runs). The main thread calls snoop() to start the thread and suspend()
// to ask it to stop; the thread ends after its current port, closing its sockets, or
// when an exception reaches its top (logged and handed to postExceptionToApplication()).
// Thread affinity: the public state operations are for the main thread; the run flag,
// the thread flag and the speed fields are atomics read by the engine thread. Sockets,
// prepare(), close(), broadcast() and the answer handler belong to the engine thread
// (or to an idle engine).
class Snoop : public std::enable_shared_from_this<Snoop> {
public:
    virtual ~Snoop();
    Snoop(const Snoop&) = delete;
    Snoop& operator=(const Snoop&) = delete;

    // Starts the engine thread; raises when one still exists, even one asked to stop.
    void snoop();
    // Asks the thread to stop after its current port.
    void suspend();
    // Sets the run flag again (a thread asked to stop keeps going); starts no thread.
    void resume();

    bool isRunning() const { return m_thread; }
    bool isVirtuallyRunning() const { return m_doSnoop && m_thread; }
    // A thread exists that was asked to stop and has not ended yet.
    bool isUncontrollable() const { return !isVirtuallyRunning() && isRunning(); }
    // Waits up to the timeout for the thread to end; true when none runs.
    bool waitUntilStopped(std::chrono::milliseconds timeout) const;

    // False, changing nothing, for the current speed; a speed outside -1..2 fails the
    // assertion. Otherwise restarts the count of listening sweeps.
    bool setSnoopSpeed(std::int32_t speed);
    std::int32_t snoopSpeed() const { return m_snoopSpeed; }
    // A registry time-out that suits the speed: four request cycles plus a second.
    std::int32_t smartTimeoutValueMs() const;
    // The same in whole seconds, rounded, as the registry takes it.
    std::int32_t registryTimeoutSeconds() const { return (smartTimeoutValueMs() + 500) / 1000; }
    // The poll timeout, for pacing animations.
    std::int32_t psychologicalFrequency() const { return static_cast<std::int32_t>(m_pollSleepValue.load()); }
    std::uint32_t sleepValue() const { return m_sleepValue; }
    // Sweeps finished since the engine was created, over every run; any thread.
    std::uint64_t sweepCount() const { return m_sweepCount; }
    std::uint32_t sleepTimer() const { return m_sleepTimer; }
    // Datagrams read from the socket since the engine was created, dropped ones
    // included (not those the kernel's filter kept out); any thread.
    std::uint64_t datagramCount() const { return m_datagramCount.load(std::memory_order_relaxed); }

    // Opens the sockets that are missing: the raw one if the privilege allows (silently
    // none otherwise), the plain one bound to receivePort() with port reuse (raises).
    void prepare();
    bool isValid() const;
    void close();
    // To 255.255.255.255 and to every other LAN, through the raw socket when there is
    // one and it is its turn, else the plain one. A destination no network leads to is
    // skipped (logged when that changes); any other send failure raises.
    void broadcast(const Data& data, std::uint16_t port);
    // Reads the interface list again and takes the destinations and sources from it.
    void readInterfaces();

    virtual std::string description() const;

protected:
    // Speed 0, run flag set; no socket, no thread.
    Snoop();

    // What the subclass supplies.
    virtual std::uint16_t startPort() const = 0;
    virtual std::uint32_t nPorts() const = 0;
    virtual std::uint16_t receivePort() const = 0;
    virtual Data serverRequest() const = 0;
    // Called on the engine thread for every datagram not dropped; returns the reply.
    virtual std::optional<Data> handleAnswer(const Data& datagram, const Ip& sender, std::uint16_t port) = 0;

    // Called on the engine thread at every port of every sweep, right after the request
    // went out to that port when the sweep sends: the subclass's own unicast queries go
    // out here, through sendUnicast().
    virtual void turnOfPort(std::uint16_t port, bool broadcastNow) { (void)port, (void)broadcastNow; }
    // Sends through the plain socket, from the receive port, so the answer comes back
    // to this engine; false when it could not go out.
    bool sendUnicast(const Data& data, const Ip& destination, std::uint16_t port);

    // The sockets the engine opens; tests substitute sockets that never broadcast.
    virtual std::unique_ptr<VELUDPBroadcastSocket> makeSocket() const;
    virtual std::unique_ptr<VELRawUDPBroadcastSocket> makeRawSocket() const;
    // Lets the protocol have the kernel drop what can never be an answer, before it
    // takes room in the receive buffer; the base class keeps everything.
    virtual void filterSocket(VELUDPSocket&) const { }

    // The sweeps of one run, on the engine thread with the sockets open, until the run
    // flag is cleared: one sending sweep, then the speed's listening-only sweeps. A
    // subclass may search its own way (and may end the run by itself).
    virtual void sweep(const Data& request);

    enum class Heard { Nothing, Ignored, Answer };
    // Waits for datagrams until the deadline and hands every one waiting then to the
    // handler, unless it is one of the engine's own queries or came from a broadcast
    // address. Engine thread.
    Heard listen(std::chrono::steady_clock::time_point until);

private:
    void _snoop();
    void runSweeps();
    bool _poll(const Data& request, bool sendStuff);
    Heard handleWaiting();
    Heard dispatch(std::span<const std::uint8_t> bytes, Ip sender, std::uint16_t port);
    bool isBroadcastSender(const Ip& sender);
    void sendTo(bool raw, const Data& data, const Ip& destination, const Ip& source, std::uint16_t port);
    void _setSnoopSpeed();
    void threadEnded();

    std::atomic<std::int32_t> m_snoopSpeed { 0 };
    std::atomic<bool> m_doSnoop { true };
    std::atomic<bool> m_thread { false };
    std::atomic<std::uint32_t> m_sleepTimer { 0 };
    std::atomic<std::uint32_t> m_sleepValue { 0 };
    std::atomic<std::uint32_t> m_pollSleepValue { 0 };
    std::atomic<std::uint64_t> m_sweepCount { 0 };
    std::atomic<std::uint64_t> m_datagramCount { 0 };
    // Engine thread only; survives restarts so raw and plain keep taking turns.
    bool m_flipFlop = false;
    std::unique_ptr<VELUDPBroadcastSocket> m_socket;
    std::unique_ptr<VELRawUDPBroadcastSocket> m_rawSocket;

    // Engine thread only, from the last reading of the interfaces.
    std::shared_ptr<const NetworkInterfaces> m_interfaces;
    Ip m_local;
    Ip m_limitedBroadcastSource;
    std::vector<NetworkInterfaces::Lan> m_otherLans;
    // Senders that are broadcast addresses; settled at the first datagram after a
    // reading, since the netmask it needs may raise.
    std::optional<std::vector<std::uint32_t>> m_broadcastSenders;
    std::set<std::uint32_t> m_unreachable; // destinations whose last send found no network
    Data m_request;
    VELUDPSocket::Batch m_batch;
    Data m_datagram; // reused for every datagram handed over

    mutable std::mutex m_endMutex;
    mutable std::condition_variable m_ended;
};
