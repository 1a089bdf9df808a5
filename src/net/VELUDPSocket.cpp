#include "net/VELUDPSocket.h"
#include "platform/Exception.h"
#include "platform/Format.h"

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/udp.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <iterator>

void VELUDPSocket::openSocket() { openSocketForFamily(AF_INET, SOCK_DGRAM, IPPROTO_UDP); }

void VELUDPSocket::acceptOnlyDatagramsStartingWith(std::uint32_t word)
{
    // Classic BPF; a UDP socket's filter sees the UDP header first. Load the payload's
    // first 32-bit word (a shorter datagram fails the load, which drops it), keep the
    // whole datagram on a match, else none.
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, sizeof(udphdr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, word, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFF),
        BPF_STMT(BPF_RET | BPF_K, 0),
    };
    const sock_fprog program { static_cast<unsigned short>(std::size(code)), code };
    if (setsockopt(descriptor(), SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program) == -1)
        Exception::raise("Couldn't attach the socket's datagram filter (SO_ATTACH_FILTER): %s", errnoText().c_str());
}

Data VELUDPSocket::receive()
{
    std::array<std::uint8_t, ReceiveBufferSize> buffer;
    sockaddr_in source {};
    socklen_t sourceLength = sizeof source;
    // A longer datagram is cut to the buffer; the rest of it is discarded by the kernel.
    const ssize_t received = ::recvfrom(descriptor(), buffer.data(), buffer.size(), 0,
        reinterpret_cast<sockaddr*>(&source), &sourceLength);
    if (received == -1)
        Exception::raise("Couldn't read from socket: %s", errnoText().c_str());
    m_lastSenderAdr = ntohl(source.sin_addr.s_addr);
    m_lastSenderPort = ntohs(source.sin_port);
    return Data(buffer.begin(), buffer.begin() + received);
}

VELUDPSocket::Batch::Batch()
    : m_bytes(Capacity * ReceiveBufferSize)
{
}

std::span<const std::uint8_t> VELUDPSocket::Batch::datagram(std::size_t index) const
{
    return { m_bytes.data() + index * ReceiveBufferSize, m_headers[index].msg_len };
}

Ip VELUDPSocket::Batch::sender(std::size_t index) const { return Ip(ntohl(m_sources[index].sin_addr.s_addr)); }

std::uint16_t VELUDPSocket::Batch::port(std::size_t index) const { return ntohs(m_sources[index].sin_port); }

std::size_t VELUDPSocket::receiveWaiting(Batch& batch)
{
    for (std::size_t i = 0; i < Batch::Capacity; ++i) {
        batch.m_vectors[i] = { batch.m_bytes.data() + i * ReceiveBufferSize, ReceiveBufferSize };
        batch.m_headers[i].msg_hdr = {};
        batch.m_headers[i].msg_hdr.msg_name = &batch.m_sources[i];
        batch.m_headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        batch.m_headers[i].msg_hdr.msg_iov = &batch.m_vectors[i];
        batch.m_headers[i].msg_hdr.msg_iovlen = 1;
    }
    batch.m_size = 0;
    const int received = ::recvmmsg(descriptor(), batch.m_headers.data(), Batch::Capacity, MSG_DONTWAIT, nullptr);
    if (received == -1) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        Exception::raise("Couldn't read from socket: %s", errnoText().c_str());
    }
    batch.m_size = static_cast<std::size_t>(received);
    if (received > 0) {
        m_lastSenderAdr = batch.sender(batch.m_size - 1).unsignedLong();
        m_lastSenderPort = batch.port(batch.m_size - 1);
    }
    return batch.m_size;
}

void VELUDPSocket::reply(const Data& data) { send(data, m_lastSenderAdr, m_lastSenderPort); }
