#pragma once

#include "net/Ip.h"
#include "net/Resolver.h"

#include <memory>
#include <optional>
#include <vector>

// The machine's IPv4 interfaces at one moment, read through the shared Resolver
// (getifaddrs): each address with its netmask, broadcast address and flags, and the
// address the routing table gives the limited broadcast 255.255.255.255 as source.
// A snapshot is immutable and may be shared between threads.
//
// The process-wide snapshot is read at its first use and again by refresh(), which the
// engine calls at each start and after a send failed because a network was down, so a
// cable plugged in late or a new address is picked up without a restart.
class NetworkInterfaces {
public:
    // A LAN the limited broadcast does not reach: the query goes to its directed
    // broadcast address, and a raw packet carries the interface's own address.
    struct Lan {
        Ip broadcast;
        Ip source;
        bool operator==(const Lan&) const = default;
    };

    NetworkInterfaces() = default;
    NetworkInterfaces(std::vector<InterfaceAddress> addresses, std::optional<std::uint32_t> limitedBroadcastSource);

    // Reads the list now, through the shared resolver.
    static NetworkInterfaces read();
    // The process-wide snapshot; any thread.
    static std::shared_ptr<const NetworkInterfaces> current();
    // Reads the list again. When it changed, the local address and the netmask are
    // determined anew at their next use. Returns whether it changed; any thread.
    static bool refresh();
    // Forgets the process-wide snapshot (a test installed another resolver).
    static void resetForTesting();

    const std::vector<InterfaceAddress>& addresses() const { return m_addresses; }
    // Whether an interface of this machine, up or not, holds the address.
    bool holds(const Ip& address) const;
    // The interface entry holding the address, or null.
    const InterfaceAddress* holding(const Ip& address) const;
    // The source address the route of 255.255.255.255 picks; nothing when no route
    // leads there (no network is up), or when the resolver cannot tell.
    std::optional<Ip> limitedBroadcastSource() const;
    // Every up, broadcast-capable LAN other than the one the limited broadcast reaches:
    // no loopback, no point-to-point tunnel, each broadcast address once.
    std::vector<Lan> otherLans(const Ip& limitedBroadcastSource) const;
    // Whether the address is the directed broadcast address of an interface.
    bool isDirectedBroadcast(const Ip& address) const;

    bool operator==(const NetworkInterfaces&) const = default;

private:
    std::vector<InterfaceAddress> m_addresses;
    std::optional<std::uint32_t> m_limitedBroadcastSource;
};
