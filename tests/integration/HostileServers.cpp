// hostile_servers READY_FILE: plays a host of three game servers (ports 27960..27962)
// whose names try to break a terminal: a NUL byte, escape sequences that retitle the
// window and switch colours, and a newline followed by a forged table row. Answers every
// "getinfo" as a server would, until it is killed. Writes READY_FILE once it listens.
// Only ever run inside a private namespace LAN.

#include "net/Ip.h"
#include "net/VELUDPSocket.h"
#include "platform/Exception.h"
#include "snoop/Quake3TestSnoop.h"

#include <poll.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace std::string_literals;

const std::array<std::string, 3> names { "Nul\0after"s, "\x1b]0;pwned\x07\x1b[31mRed\x1b[0m^1Col"s,
    "Two\n10.1.2.3:27960  fake.lan  Injected row"s };
constexpr std::uint16_t firstPort = 27960;

Data answer(const std::string& name)
{
    return Quake3TestSnoop::outOfBand("infoResponse\n\\hostname\\" + name
        + "\\mapname\\oa_dm1\\clients\\0\\sv_maxclients\\8\\protocol\\71\\gamename\\baseoa");
}

int run(const char* readyFile)
{
    std::array<VELUDPSocket, names.size()> sockets;
    std::array<pollfd, names.size()> waits {};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (auto failure = sockets[i].open())
            throw *failure;
        sockets[i].bindSocket(Ip::any(), static_cast<std::uint16_t>(firstPort + i));
        waits[i] = { sockets[i].descriptor(), POLLIN, 0 };
    }
    std::ofstream(readyFile) << "ready\n";
    const std::string query = "\xff\xff\xff\xffgetinfo";
    for (;;) {
        if (::poll(waits.data(), waits.size(), -1) < 0)
            continue;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (!(waits[i].revents & POLLIN))
                continue;
            Data datagram = sockets[i].receive();
            if (std::string(datagram.begin(), datagram.end()).starts_with(query))
                sockets[i].send(answer(names[i]), sockets[i].lastSender(), sockets[i].lastPort());
        }
    }
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: hostile_servers READY_FILE\n");
        return 2;
    }
    try {
        return run(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hostile_servers: %s\n", error.what());
        return 2;
    }
}
