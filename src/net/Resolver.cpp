/*
 * Supplies the process-wide Resolver and the system one behind it. The shared resolver sits behind
 * a mutex and is handed out as a shared_ptr, so a caller keeps using the one it got even after
 * setShared installs another. addressesForNameWithin runs a forward lookup on a detached thread
 * and waits for it only up to the limit. The last lookup stays in a static slot, so a later call
 * for the same resolver and name joins it while it runs, or reuses its result for a minute.
 * SystemResolver turns every address it returns into host order with ntohl.
 */
#include "net/Resolver.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

struct SharedResolver {
    std::mutex mutex;
    std::shared_ptr<const Resolver> resolver = std::make_shared<SystemResolver>();
};

SharedResolver& sharedResolver()
{
    // Never destroyed: the host name worker is not stopped at exit and may still be
    // about to look an address up while static objects are destroyed.
    static auto* shared = new SharedResolver;
    return *shared;
}

// One forward lookup on a thread of its own, so that the asker can stop waiting.
struct NameLookup {
    // Held by the record, so the detached thread can finish even after setShared replaced the
    // shared resolver; its pointer is also part of the reuse check.
    std::shared_ptr<const Resolver> resolver;
    std::string name;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    // Set only by the lookup thread; the reuse lifetime is measured from it.
    std::chrono::steady_clock::time_point doneAt;
    std::vector<std::uint32_t> addresses;
};

constexpr auto NameLookupLifetime = std::chrono::minutes(1);

// The last lookup, running or done; never destroyed, like the shared resolver.
std::shared_ptr<NameLookup>& lastNameLookup()
{
    static auto* last = new std::shared_ptr<NameLookup>;
    return *last;
}

std::shared_ptr<NameLookup> startNameLookup(std::shared_ptr<const Resolver> resolver, const std::string& name)
{
    // The lambda captures its own copy of the shared_ptr, so the record outlives an asker that
    // stopped waiting.
    auto lookup = std::make_shared<NameLookup>();
    lookup->resolver = std::move(resolver);
    lookup->name = name;
    try {
        std::thread([lookup] {
            auto addresses = lookup->resolver->addressesForName(lookup->name);
            std::lock_guard lock(lookup->mutex);
            lookup->addresses = std::move(addresses);
            lookup->done = true;
            lookup->doneAt = std::chrono::steady_clock::now();
            lookup->finished.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: no name, and the interfaces decide alone.
        lookup->done = true;
    }
    return lookup;
}

bool isReusable(NameLookup& lookup, const Resolver* resolver, const std::string& name)
{
    // Pointer identity: a lookup started through another resolver, such as one a test installed,
    // is never reused, even for the same name.
    if (lookup.resolver.get() != resolver || lookup.name != name)
        return false;
    std::lock_guard lock(lookup.mutex);
    // A running lookup is always joined, however long it has run; a finished one serves for
    // NameLookupLifetime: finished 59 s ago it is reused, finished 61 s ago a new lookup starts.
    return !lookup.done || std::chrono::steady_clock::now() - lookup.doneAt < NameLookupLifetime;
}

} // namespace

std::vector<std::uint32_t> Resolver::addressesForNameWithin(
    std::shared_ptr<const Resolver> resolver, const std::string& name, std::chrono::milliseconds limit)
{
    // Serialises the check and replacement of the last lookup, so two callers for the same name
    // share one thread rather than starting two.
    static std::mutex mutex;
    std::shared_ptr<NameLookup> lookup;
    {
        std::lock_guard lock(mutex);
        std::shared_ptr<NameLookup>& last = lastNameLookup();
        // One slot only: a call for another name replaces the record, and the earlier lookup runs
        // on with no one waiting for it.
        if (!last || !isReusable(*last, resolver.get(), name))
            last = startNameLookup(std::move(resolver), name);
        lookup = last;
    }
    std::unique_lock lock(lookup->mutex);
    // On timeout the caller gets an empty list while the thread keeps going; a lookup that failed
    // also yields an empty list.
    if (!lookup->finished.wait_for(lock, limit, [&] { return lookup->done; }))
        return {};
    return lookup->addresses;
}

std::shared_ptr<const Resolver> Resolver::shared()
{
    SharedResolver& shared = sharedResolver();
    std::lock_guard lock(shared.mutex);
    return shared.resolver;
}

void Resolver::setShared(std::shared_ptr<const Resolver> resolver)
{
    SharedResolver& shared = sharedResolver();
    std::lock_guard lock(shared.mutex);
    shared.resolver = resolver ? std::move(resolver) : std::make_shared<SystemResolver>();
}

std::string SystemResolver::hostName() const
{
    // gethostname is given one byte less than the buffer, so the zeroed last byte ends even a
    // truncated name that lacks a terminator.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) == -1)
        return {};
    return name;
}

std::vector<std::uint32_t> SystemResolver::addressesForName(const std::string& name) const
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM; // one entry per address rather than one per socket type
    addrinfo* results = nullptr;
    std::vector<std::uint32_t> addresses;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &results) != 0)
        return addresses;
    for (const addrinfo* entry = results; entry; entry = entry->ai_next) {
        sockaddr_in address;
        // Copied rather than cast, because ai_addr is a generic sockaddr pointer; with the AF_INET
        // hint each entry holds a sockaddr_in.
        std::memcpy(&address, entry->ai_addr, sizeof address);
        addresses.push_back(ntohl(address.sin_addr.s_addr));
    }
    freeaddrinfo(results);
    return addresses;
}

std::optional<std::string> SystemResolver::nameForAddress(std::uint32_t address) const
{
    sockaddr_in socketAddress {};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = htonl(address);
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes getnameinfo fail instead of returning the dotted form, so nullopt means
    // that the address has no name.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress, host, sizeof host,
            nullptr, 0, NI_NAMEREQD)
        != 0)
        return std::nullopt;
    return std::string(host);
}

// The base default: a resolver that does not override it reports no route for any destination.
std::optional<std::uint32_t> Resolver::sourceAddressFor(std::uint32_t) const { return std::nullopt; }

namespace {

std::uint32_t ipv4Of(const sockaddr* address)
{
    // 0 stands for "no IPv4 address", which matches the zero that InterfaceAddress uses for
    // unknown fields.
    if (!address || address->sa_family != AF_INET)
        return 0;
    sockaddr_in in;
    std::memcpy(&in, address, sizeof in);
    return ntohl(in.sin_addr.s_addr);
}

} // namespace

std::vector<InterfaceAddress> SystemResolver::interfaceAddresses() const
{
    std::vector<InterfaceAddress> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) == -1)
        return addresses;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const unsigned flags = entry->ifa_flags;
        // Aggregate order: address, isUp, isLoopback; the remaining fields are set below.
        InterfaceAddress address { ipv4Of(entry->ifa_addr), (flags & IFF_UP) != 0, (flags & IFF_LOOPBACK) != 0 };
        address.netmask = ipv4Of(entry->ifa_netmask);
        // ifa_broadaddr and ifa_dstaddr share their storage; the flags tell which it is.
        // An address added without one (ip addr add, no "brd +") reports none, or its
        // own address: the network's directed broadcast is meant.
        if (flags & IFF_BROADCAST) {
            address.broadcastAddress = ipv4Of(entry->ifa_broadaddr);
            if (address.broadcastAddress == 0 || address.broadcastAddress == address.address)
                address.broadcastAddress = address.address | ~address.netmask;
        }
        address.isPointToPoint = (flags & IFF_POINTOPOINT) != 0;
        address.name = entry->ifa_name ? entry->ifa_name : "";
        addresses.push_back(std::move(address));
    }
    freeifaddrs(list);
    return addresses;
}

std::optional<std::uint32_t> SystemResolver::sourceAddressFor(std::uint32_t destination) const
{
    // SOCK_CLOEXEC keeps the descriptor from reaching a child process started on another thread
    // while it is open.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd == -1)
        return std::nullopt;
    const int on = 1;
    // Connecting to a broadcast address needs the permission to broadcast.
    setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(9); // any port: a connected UDP socket sends nothing
    address.sin_addr.s_addr = htonl(destination);
    std::optional<std::uint32_t> source;
    socklen_t length = sizeof address;
    // On UDP, connect only picks the route and binds a local address, and getsockname reads that
    // address back into the same struct; when connect fails, for instance because no route exists,
    // source stays empty.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        source = ntohl(address.sin_addr.s_addr);
    ::close(fd);
    return source;
}
