#include "net/NetworkInterfaces.h"

#include <algorithm>
#include <mutex>

namespace {

struct SharedSnapshot {
    std::mutex mutex;
    std::shared_ptr<const NetworkInterfaces> snapshot;
};

SharedSnapshot& sharedSnapshot()
{
    // Never destroyed: the engine and name workers may still ask while the program ends.
    static auto* shared = new SharedSnapshot;
    return *shared;
}

bool reachesALan(const InterfaceAddress& address)
{
    return address.isUp && !address.isLoopback && !address.isPointToPoint && address.broadcastAddress != 0;
}

} // namespace

NetworkInterfaces::NetworkInterfaces(std::vector<InterfaceAddress> addresses, std::optional<std::uint32_t> limitedBroadcastSource)
    : m_addresses(std::move(addresses))
    , m_limitedBroadcastSource(limitedBroadcastSource)
{
}

NetworkInterfaces NetworkInterfaces::read()
{
    auto resolver = Resolver::shared();
    return NetworkInterfaces(resolver->interfaceAddresses(), resolver->sourceAddressFor(Ip::broadcast().unsignedLong()));
}

std::shared_ptr<const NetworkInterfaces> NetworkInterfaces::current()
{
    SharedSnapshot& shared = sharedSnapshot();
    std::lock_guard lock(shared.mutex);
    // The first reading: nothing was determined from an older list, so Ip is not told
    // (it may be asking right now, under its own lock).
    if (!shared.snapshot)
        shared.snapshot = std::make_shared<const NetworkInterfaces>(read());
    return shared.snapshot;
}

bool NetworkInterfaces::refresh()
{
    auto fresh = std::make_shared<const NetworkInterfaces>(read());
    SharedSnapshot& shared = sharedSnapshot();
    bool changed = false;
    {
        std::lock_guard lock(shared.mutex);
        changed = !shared.snapshot || !(*shared.snapshot == *fresh);
        if (changed)
            shared.snapshot = std::move(fresh);
    }
    // Outside the lock: Ip's determination reads the snapshot under its own lock.
    if (changed)
        Ip::interfacesChanged();
    return changed;
}

void NetworkInterfaces::resetForTesting()
{
    SharedSnapshot& shared = sharedSnapshot();
    std::lock_guard lock(shared.mutex);
    shared.snapshot.reset();
}

const InterfaceAddress* NetworkInterfaces::holding(const Ip& address) const
{
    auto found = std::ranges::find(m_addresses, address.unsignedLong(), &InterfaceAddress::address);
    return found == m_addresses.end() ? nullptr : &*found;
}

bool NetworkInterfaces::holds(const Ip& address) const { return holding(address) != nullptr; }

std::optional<Ip> NetworkInterfaces::limitedBroadcastSource() const
{
    return m_limitedBroadcastSource ? std::optional(Ip(*m_limitedBroadcastSource)) : std::nullopt;
}

std::vector<NetworkInterfaces::Lan> NetworkInterfaces::otherLans(const Ip& limitedBroadcastSource) const
{
    // The limited broadcast already covers the LAN of its own interface, secondary
    // addresses on that LAN included.
    std::vector<std::uint32_t> covered;
    if (const InterfaceAddress* own = holding(limitedBroadcastSource); own && own->broadcastAddress)
        covered.push_back(own->broadcastAddress);
    std::vector<Lan> lans;
    for (const InterfaceAddress& address : m_addresses) {
        if (!reachesALan(address) || address.address == limitedBroadcastSource.unsignedLong()
            || std::ranges::find(covered, address.broadcastAddress) != covered.end())
            continue;
        covered.push_back(address.broadcastAddress);
        lans.push_back({ Ip(address.broadcastAddress), Ip(address.address) });
    }
    return lans;
}

bool NetworkInterfaces::isDirectedBroadcast(const Ip& address) const
{
    return address.unsignedLong() != 0
        && std::ranges::any_of(m_addresses, [&](const InterfaceAddress& a) { return a.broadcastAddress == address.unsignedLong(); });
}
