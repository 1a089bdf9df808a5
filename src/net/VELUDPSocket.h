#pragma once

#include "net/Ip.h"
#include "net/VELSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <span>
#include <vector>

// A UDP socket that remembers who sent the last datagram it read and can answer it.
class VELUDPSocket : public VELSocket {
public:
    // A datagram longer than this is cut to its first ReceiveBufferSize bytes.
    // A server's status answer with its player list stays under 16 KB.
    static constexpr std::size_t ReceiveBufferSize = 16384;

    // Room for the datagrams that one call reads, with their sources; reused from read
    // to read, so a flood costs no allocation per datagram.
    class Batch {
    public:
        static constexpr std::size_t Capacity = 64;
        Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        std::size_t size() const { return m_size; }
        std::span<const std::uint8_t> datagram(std::size_t index) const;
        Ip sender(std::size_t index) const;
        std::uint16_t port(std::size_t index) const;

    private:
        friend class VELUDPSocket;
        std::vector<std::uint8_t> m_bytes;
        std::array<mmsghdr, Capacity> m_headers {};
        std::array<iovec, Capacity> m_vectors {};
        std::array<sockaddr_in, Capacity> m_sources {};
        std::size_t m_size = 0;
    };

    void openSocket() override;

    // Lets the kernel drop every datagram whose first four payload bytes differ from the
    // word (most significant byte first), before it takes room in the receive buffer.
    // Raises when the filter cannot be attached.
    void acceptOnlyDatagramsStartingWith(std::uint32_t word);

    // Reads one datagram (blocks while none waits: poll() first) and records its
    // source. Raises when recvfrom fails, leaving the last sender as it was.
    Data receive();
    // Reads the datagrams waiting now, as many as the batch holds, without waiting: the
    // number read, 0 when none waits. Records the last one's source. Raises when the
    // read fails for another reason than an empty queue or a signal.
    std::size_t receiveWaiting(Batch& batch);
    Ip lastSender() const { return Ip(m_lastSenderAdr); }
    std::uint16_t lastPort() const { return m_lastSenderPort; }
    // Sends to the source of the last datagram read.
    void reply(const Data& data);

private:
    std::uint32_t m_lastSenderAdr = 0;
    std::uint16_t m_lastSenderPort = 0;
};
