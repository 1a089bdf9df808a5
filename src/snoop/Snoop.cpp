#include "snoop/Snoop.h"
#include "net/Ip.h"
#include "net/VELRawUDPBroadcastSocket.h"
#include "net/VELUDPBroadcastSocket.h"
#include "platform/AssertionHandler.h"
#include "platform/Exception.h"
#include "platform/ExceptionFunnel.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Thread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cxxabi.h>
#include <thread>
#include <typeinfo>

namespace {

// Indexed by speed + 1.
constexpr std::uint32_t pollSleepValues[] = { 1000, 500, 250, 100 };
constexpr std::uint32_t sleepValues[] = { 10, 4, 2, 1 };

// Every server on the LAN answers a broadcast at once. The default buffer holds a few
// hundred small datagrams, and the kernel drops the rest of a burst (or of a flood)
// while this thread is still handling the first answers; 4 MiB holds thousands. A user
// process gets net.core.rmem_max at most.
constexpr int answerBurstBytes = 4 * 1024 * 1024;

}

Snoop::Snoop()
{
    _setSnoopSpeed();
}

Snoop::~Snoop()
{
    m_doSnoop = false;
    close();
}

void Snoop::snoop()
{
    if (m_thread.exchange(true))
        Exception::raise("Trying to run two threads on the same object %s", description().c_str());
    auto self = weak_from_this().lock();
    if (!self) {
        m_thread = false;
        Exception::raise("%s must be owned by a std::shared_ptr to run", description().c_str());
    }
    // Set here rather than by the new thread, so that a suspend() right after snoop()
    // is not overwritten and lost.
    m_doSnoop = true;
    try {
        std::thread([self] { self->_snoop(); }).detach();
    } catch (const std::system_error& error) {
        m_thread = false;
        Exception::raise("Couldn't start the engine thread: %s", error.what());
    }
}

void Snoop::suspend()
{
    m_doSnoop = false;
}

void Snoop::resume()
{
    logMessage("resume is stupid");
    m_doSnoop = true;
}

bool Snoop::waitUntilStopped(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_endMutex);
    return m_ended.wait_for(lock, timeout, [this] { return !m_thread; });
}

bool Snoop::setSnoopSpeed(std::int32_t speed)
{
    if (speed == m_snoopSpeed)
        return false;
    HK_ASSERT(static_cast<std::uint32_t>(speed) + 1u <= 3u, "Snoop", 405, "You setSnoopSpeed incorrectly");
    m_snoopSpeed = speed;
    _setSnoopSpeed();
    return true;
}

void Snoop::_setSnoopSpeed()
{
    auto index = static_cast<std::size_t>(m_snoopSpeed + 1);
    m_sleepValue = sleepValues[index];
    m_sleepTimer = sleepValues[index];
    m_pollSleepValue = pollSleepValues[index];
}

std::int32_t Snoop::smartTimeoutValueMs() const
{
    return static_cast<std::int32_t>(nPorts() * m_pollSleepValue * m_sleepValue * 4 + 1000);
}

std::unique_ptr<VELUDPBroadcastSocket> Snoop::makeSocket() const
{
    return std::make_unique<VELUDPBroadcastSocket>();
}

std::unique_ptr<VELRawUDPBroadcastSocket> Snoop::makeRawSocket() const
{
    return std::make_unique<VELRawUDPBroadcastSocket>();
}

void Snoop::prepare()
{
    if (!m_socket) {
        auto socket = makeSocket();
        if (auto failure = socket->open())
            throw *failure;
        // Port 0 asks the kernel for a port of our own, which nobody shares.
        if (receivePort() != 0)
            socket->enableReusePort(true);
        socket->bindSocket(Ip::any(), receivePort());
        socket->setReceiveBufferSize(answerBurstBytes);
        filterSocket(*socket);
        m_socket = std::move(socket);
    }
    if (!m_rawSocket) {
        auto rawSocket = makeRawSocket();
        // Without the privilege for raw sockets every broadcast goes the plain way.
        if (!rawSocket->open()) {
            // Answers go to the source port: the one the plain socket listens on.
            rawSocket->setPort(m_socket->boundPort());
            m_rawSocket = std::move(rawSocket);
        }
    }
    readInterfaces();
}

void Snoop::readInterfaces()
{
    NetworkInterfaces::refresh();
    m_interfaces = NetworkInterfaces::current();
    m_local = Ip::local();
    // Without a route to 255.255.255.255 the send fails anyway; the local address is
    // the best guess at the interface that comes up.
    m_limitedBroadcastSource = m_interfaces->limitedBroadcastSource().value_or(m_local);
    m_otherLans = m_interfaces->otherLans(m_limitedBroadcastSource);
    m_broadcastSenders.reset();
}

bool Snoop::isValid() const
{
    return m_socket && m_socket->isValid();
}

void Snoop::close()
{
    m_rawSocket.reset();
    m_socket.reset();
}

void Snoop::broadcast(const Data& data, std::uint16_t port)
{
    const bool raw = m_rawSocket && !m_flipFlop;
    sendTo(raw, data, Ip::broadcast(), m_limitedBroadcastSource, port);
    for (const NetworkInterfaces::Lan& lan : m_otherLans)
        sendTo(raw, data, lan.broadcast, lan.source, port);
}

void Snoop::sendTo(bool raw, const Data& data, const Ip& destination, const Ip& source, std::uint16_t port)
{
    VELSocket& socket = raw ? static_cast<VELSocket&>(*m_rawSocket) : *m_socket;
    if (raw)
        m_rawSocket->setSender(source);
    const int error = socket.trySend(data, destination.unsignedLong(), port);
    if (error != 0 && !VELSocket::isNetworkDown(error))
        Exception::raise("%s", socket.lastSendFailure().c_str());
    // A laptop's networks come and go: skip the destination, say so once, go on.
    if (error != 0 && m_unreachable.insert(destination.unsignedLong()).second)
        logMessage("No network leads to %s now (%s); the search goes on", destination.description().c_str(),
            std::strerror(error));
    else if (error == 0 && m_unreachable.erase(destination.unsignedLong()))
        logMessage("A network leads to %s again", destination.description().c_str());
}

// The server may be forged or gone (no route, no neighbour answering): what cannot go
// out is that server's loss, never the end of the search.
bool Snoop::sendUnicast(const Data& data, const Ip& destination, std::uint16_t port)
{
    const int error = m_socket->trySend(data, destination.unsignedLong(), port);
    if (error != 0)
        logMessage("Couldn't send to %s:%u: %s", destination.description().c_str(), unsigned(port), std::strerror(error));
    return error == 0;
}

std::string Snoop::description() const
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string text = stringWithFormat("<%s: %p>", status == 0 ? name : typeid(*this).name(), static_cast<const void*>(this));
    std::free(name);
    return text;
}

namespace {

// The road of every exception that reaches the top of a worker thread.
void handOver(const Exception& exception)
{
    logMessage("%s handling exception", currentThreadDescription().c_str());
    postExceptionToApplication(exception);
    logMessage("%s thru handling exception", currentThreadDescription().c_str());
}

}

void Snoop::_snoop()
{
    setCurrentThreadName("engine");
    try {
        runSweeps();
    } catch (const Exception& exception) {
        handOver(exception);
    } catch (const std::exception& error) {
        // Anything else (such as bad_alloc) takes the same road, as a generic failure.
        handOver(Exception(Exception::GenericException, error.what()));
    } catch (...) {
        handOver(Exception(Exception::GenericException, "Unknown exception on the engine thread"));
    }
    close();
    threadEnded();
}

void Snoop::threadEnded()
{
    std::lock_guard lock(m_endMutex);
    m_thread = false;
    m_ended.notify_all();
}

void Snoop::runSweeps()
{
    if (!isValid())
        prepare();
    if (!isValid())
        Exception::raise("Programmers mistake");
    m_request = serverRequest();
    sweep(m_request);
}

void Snoop::sweep(const Data& request)
{
    // The first sweep sends.
    m_sleepTimer = 0;
    bool firstSweep = true;
    while (m_doSnoop) {
        if (m_sleepTimer == 0) {
            // Interfaces come, go and change their address while the search runs.
            if (!firstSweep)
                readInterfaces();
            firstSweep = false;
            _poll(request, true);
            m_sleepTimer = m_sleepValue.load();
            m_flipFlop = !m_flipFlop;
        } else {
            _poll(request, false);
            --m_sleepTimer;
        }
        ++m_sweepCount;
    }
}

bool Snoop::_poll(const Data& request, bool sendStuff)
{
    bool handled = false;
    // Highest port first.
    for (auto n = static_cast<std::int64_t>(nPorts()) - 1; n >= 0; --n) {
        const auto port = static_cast<std::uint16_t>(startPort() + n);
        if (sendStuff)
            broadcast(request, port);
        turnOfPort(port, sendStuff);
        // One poll timeout per port, however many datagrams arrive meanwhile: a steady
        // stream must neither stall the sweep on one port nor keep a stop request unseen.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_pollSleepValue.load());
        for (Heard heard; (heard = listen(until)) != Heard::Nothing;)
            handled = handled || heard == Heard::Answer;
        if (!m_doSnoop)
            break;
    }
    return handled;
}

// Waits for a datagram until the port's listening time is over, then handles every
// datagram waiting: a flood must not be taken one poll per datagram.
Snoop::Heard Snoop::listen(std::chrono::steady_clock::time_point until)
{
    auto remaining = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    // A poll of 0 ms would wait forever.
    if (remaining <= 0)
        return Heard::Nothing;
    int ready = m_socket->poll(static_cast<int>(remaining));
    // A signal that interrupts the wait is no failure of the socket.
    if (ready == -1 && errno == EINTR)
        return Heard::Ignored;
    if (ready == -1)
        Exception::raise("Polling from socket failed miserably: %s", errnoText().c_str());
    if (ready != 1)
        return Heard::Nothing;
    return handleWaiting();
}

// One batch of waiting datagrams; the caller comes back while its time lasts, so a
// stop request and the end of the port's listening time are still seen under a flood.
Snoop::Heard Snoop::handleWaiting()
{
    Heard heard = Heard::Ignored;
    const std::size_t count = m_socket->receiveWaiting(m_batch);
    m_datagramCount.fetch_add(count, std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i) {
        if (dispatch(m_batch.datagram(i), m_batch.sender(i), m_batch.port(i)) == Heard::Answer)
            heard = Heard::Answer;
    }
    return heard;
}

// Drops only the engine's own queries (from an address of this machine and the receive
// port, or the request itself, whoever repeats it) and datagrams from broadcast
// addresses. Anything else from this machine is a server running here: it is handed
// over under the machine's LAN address, the one other players connect to.
Snoop::Heard Snoop::dispatch(std::span<const std::uint8_t> bytes, Ip sender, std::uint16_t port)
{
    const bool fromHere = m_interfaces->holds(sender);
    if ((fromHere && port == m_socket->boundPort()) || std::ranges::equal(bytes, m_request))
        return Heard::Ignored;
    if (fromHere)
        sender = m_local;
    else if (isBroadcastSender(sender))
        return Heard::Ignored;
    m_datagram.assign(bytes.begin(), bytes.end());
    if (auto reply = handleAnswer(m_datagram, sender, port); reply && !reply->empty())
        sendUnicast(*reply, sender, port);
    return Heard::Answer;
}

bool Snoop::isBroadcastSender(const Ip& sender)
{
    if (!m_broadcastSenders) {
        // What Ip::isBroadcastAddress() answers, gathered once instead of per datagram.
        const std::uint32_t mask = Ip::netmask();
        std::vector<std::uint32_t> senders { Ip::broadcast().unsignedLong(), m_local.unsignedLong(), m_local.unsignedLong() | ~mask };
        for (const InterfaceAddress& address : m_interfaces->addresses()) {
            if (address.broadcastAddress)
                senders.push_back(address.broadcastAddress);
        }
        m_broadcastSenders = std::move(senders);
    }
    return std::ranges::find(*m_broadcastSenders, sender.unsignedLong()) != m_broadcastSenders->end();
}
