// harkener-scan: runs the discovery engine and the server registry for a while, then
// prints the servers found. Exit status 0 with servers, 1 without, 2 on an error.

#include "hosts/ServerManager.h"
#include "net/Ip.h"
#include "net/IpHostnameCache.h"
#include "platform/Exception.h"
#include "platform/ExceptionFunnel.h"
#include "platform/IniUserDefaults.h"
#include "platform/Log.h"
#include "scan/ScanOptions.h"
#include "scan/ScanReport.h"
#include "scan/ScanSnoop.h"

#include <HarkenerVersion.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

// Lookups still pending when the search ends get this long to finish.
constexpr std::chrono::milliseconds NameSettling { 200 };
// A name given with --add that takes longer is left out.
constexpr std::chrono::seconds NameLookupLimit { 2 };
// The quick search ends by itself; this only bounds a wait on a stuck engine.
constexpr std::chrono::seconds EngineGrace { 5 };

// Catches the first exception the engine thread hands to the funnel.
class EngineFailure {
public:
    void post(const Exception& exception)
    {
        std::lock_guard lock(m_mutex);
        if (!m_exception)
            m_exception = exception;
        m_posted.notify_all();
    }

    // Waits until the deadline or a failure; the failure, if one came.
    std::optional<Exception> waitUntil(Clock::time_point deadline)
    {
        std::unique_lock lock(m_mutex);
        m_posted.wait_until(lock, deadline, [this] { return m_exception.has_value(); });
        return m_exception;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::optional<Exception> m_exception;
};

// Waits for the engine thread to end by itself, watching for a failure.
std::optional<Exception> waitForQuickSearch(ScanSnoop& engine, EngineFailure& failure)
{
    const auto giveUp = Clock::now() + ScanSnoop::QuickLimit + EngineGrace;
    while (engine.isRunning() && Clock::now() < giveUp) {
        if (auto exception = failure.waitUntil(Clock::now() + std::chrono::milliseconds(2)))
            return exception;
    }
    return failure.waitUntil(Clock::now());
}

// Searches the given seconds from the first query on the wire, ageing the registry once
// a second as the program does. A slow start does not eat into the time.
std::optional<Exception> waitForTimedSearch(ScanSnoop& engine, double seconds, ServerManager& registry, EngineFailure& failure)
{
    while (!engine.firstQueryTime() && engine.isRunning()) {
        if (auto exception = failure.waitUntil(Clock::now() + std::chrono::milliseconds(2)))
            return exception;
    }
    const auto start = engine.firstQueryTime().value_or(Clock::now());
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (auto nextAgeing = start + std::chrono::seconds(1); Clock::now() < end; nextAgeing += std::chrono::seconds(1)) {
        if (auto exception = failure.waitUntil(std::min(nextAgeing, end)))
            return exception;
        if (Clock::now() >= nextAgeing)
            registry.timeout();
    }
    return failure.waitUntil(Clock::now());
}

// The entries with each address named one way: the name its lookup found, or its
// dotted form for every line when the lookup failed or is still pending.
HostManager::EntryList withSettledNames(const HostManager::EntryList& entries)
{
    IpHostnameCache& names = IpHostnameCache::sharedInstance();
    names.waitUntilSettled(NameSettling);
    std::map<std::string, std::string> settled;
    HostManager::EntryList result;
    for (const auto& entry : entries) {
        auto ip = entry->objectForKey("Ip");
        const Ip* address = ip ? ip->get<Ip>() : nullptr;
        if (!address) {
            result.push_back(entry);
            continue;
        }
        auto [known, added] = settled.try_emplace(address->description());
        if (added)
            known->second = names.nameForIp(*address);
        auto named = entry->copy();
        named->_setObject(known->second, "Hostname");
        result.push_back(std::move(named));
    }
    return result;
}

// Written by length: a server's text may hold a NUL.
bool print(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

// The addresses of the servers given by hand; a name that does not resolve is said and
// left out.
std::vector<ServerAddress> addressesOf(const std::vector<AddedServer>& servers)
{
    std::vector<ServerAddress> addresses;
    for (const AddedServer& server : servers) {
        if (auto address = server.resolve(NameLookupLimit))
            addresses.push_back(*address);
        else
            std::fprintf(stderr, "harkener-scan: no address for %s\n", TerminalText::cell(server.host, 64, false, TerminalText::Colours::Strip).text.c_str());
    }
    return addresses;
}

// Searches, then hands the list to the report while a --seconds engine still winds
// down (up to one more poll timeout), so that the list is not held back.
std::optional<Exception> search(const ScanOptions& options, ServerManager& registry, EngineFailure& failure,
    const std::function<void(const HostManager::EntryList&)>& report)
{
    auto engine = std::make_shared<ScanSnoop>(options.seconds ? ScanSnoop::Mode::Continuous : ScanSnoop::Mode::Quick);
    engine->setSnoopSpeed(options.speed);
    engine->setAsksEveryServerForStatus(options.players);
    engine->queries().setAddedServers(addressesOf(options.added));
    registry.setTimeout(engine->registryTimeoutSeconds());
    engine->snoop();
    auto exception = options.seconds ? waitForTimedSearch(*engine, *options.seconds, registry, failure)
                                     : waitForQuickSearch(*engine, failure);
    if (!exception)
        report(registry.entries());
    engine->suspend();
    engine->waitUntilStopped(EngineGrace);
    return exception;
}

int run(const std::vector<std::string>& arguments)
{
    ScanOptions options = ScanOptions::parse(arguments);
    if (options.help)
        return print(ScanOptions::usage()) ? 0 : 2;
    if (options.version)
        return print(std::string("harkener-scan ") + harkenerVersion + "\n") ? 0 : 2;
    // The developer's log would clutter the output of a command-line tool.
    if (!options.verbose)
        setLogSink([](const std::string&) { });
    // The program's settings (the netmask among them), never written from here.
    UserDefaults::setStandardUserDefaults(
        std::make_unique<IniUserDefaults>(IniUserDefaults::userFileName("Harkener", "Harkener")));
    EngineFailure failure;
    setExceptionSink([&failure](const Exception& exception) { failure.post(exception); });
    ServerManager& registry = ServerManager::sharedInstance();
    int status = 2;
    auto exception = search(options, registry, failure, [&](const HostManager::EntryList& entries) {
        ScanReport report(withSettledNames(entries));
        if (print(options.json ? report.json(options.players) : report.table(TerminalText::coloursForStandardOutput())))
            status = report.isEmpty() ? 1 : 0;
        else
            std::perror("harkener-scan: writing the list");
    });
    setExceptionSink({});
    if (exception) {
        std::fprintf(stderr, "harkener-scan: %s\n", exception->reason().c_str());
        return 2;
    }
    return status;
}

}

int main(int argc, char** argv)
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "harkener-scan: %s\n", error.what());
        return 2;
    }
}
