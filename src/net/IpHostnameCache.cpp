#include "net/IpHostnameCache.h"
#include "platform/Exception.h"
#include "platform/ExceptionFunnel.h"
#include "platform/Log.h"
#include "platform/Thread.h"

#include <system_error>

IpHostnameCache::IpHostnameCache()
    : IpHostnameCache([](std::function<void()> body) { return std::thread(std::move(body)); },
        [] { return std::chrono::steady_clock::now(); })
{
}

IpHostnameCache::IpHostnameCache(ThreadStarter startThread, Clock clock)
    : m_startThread(std::move(startThread))
    , m_clock(std::move(clock))
{
}

IpHostnameCache::~IpHostnameCache() { stopThread(); }

IpHostnameCache& IpHostnameCache::sharedInstance()
{
    // Never destroyed: at exit the worker may still sit in a lookup, and joining it
    // would hold up the end of the program.
    static auto* instance = new IpHostnameCache;
    return *instance;
}

std::string IpHostnameCache::nameForIp(const Ip& ip)
{
    if (auto name = cachedName(ip))
        return *name;
    // Outside m_mutex: starting takes m_threadMutex, which stopThread holds while it
    // waits for the worker, and the worker needs m_mutex to finish. A worker that could
    // not be started is tried again here, also for an address already queued.
    if (!m_running)
        lazyInit();
    m_signal.notify_one();
    return ip.description();
}

// The cached name; otherwise the address is queued (or moved to the queue's front).
std::optional<std::string> IpHostnameCache::cachedName(const Ip& ip)
{
    const std::uint32_t address = ip.unsignedLong();
    std::lock_guard lock(m_mutex);
    if (auto cached = m_cache.find(address); cached != m_cache.end()) {
        Entry& entry = cached->second;
        if (!entry.retryAfter || m_clock() < *entry.retryAfter) {
            m_recent.splice(m_recent.begin(), m_recent, entry.recent);
            return entry.name;
        }
        m_recent.erase(entry.recent);
        m_cache.erase(cached);
    }
    auto [pending, isNew] = m_pending.try_emplace(address);
    if (!isNew) {
        // Asked again while queued: to the front. Being looked up: nothing to do.
        if (pending->second)
            m_work.splice(m_work.begin(), m_work, *pending->second);
        return std::nullopt;
    }
    m_work.push_front(address);
    pending->second = m_work.begin();
    if (m_work.size() > Capacity) {
        // The least recently asked waits longest; it is queued again when asked again.
        m_pending.erase(m_work.back());
        m_work.pop_back();
    }
    m_workWaiting = true;
    return std::nullopt;
}

void IpHostnameCache::lazyInit()
{
    std::lock_guard lock(m_threadMutex);
    if (m_running)
        return;
    if (m_worker.joinable())
        m_worker.join();
    // Set before the worker exists, which reads it; cleared again when it never will.
    m_running = true;
    try {
        m_worker = m_startThread([this] { handleWork(); });
    } catch (const std::system_error& error) {
        m_running = false;
        logMessage("Couldn't start the host name worker: %s", error.what());
    }
}

void IpHostnameCache::stopThread()
{
    std::lock_guard lock(m_threadMutex);
    if (!m_running)
        return;
    {
        std::lock_guard dataLock(m_mutex);
        m_running = false;
        m_workWaiting = true;
    }
    m_signal.notify_one();
    // A worker that ended through an exception has already returned: join() is then
    // immediate, so this never waits for a thread that is gone.
    if (m_worker.joinable())
        m_worker.join();
}

bool IpHostnameCache::waitUntilSettled(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_settled.wait_for(lock, timeout, [this] { return m_work.empty() && !m_resolving; });
}

std::size_t IpHostnameCache::cachedCount()
{
    std::lock_guard lock(m_mutex);
    return m_cache.size();
}

std::size_t IpHostnameCache::queuedCount()
{
    std::lock_guard lock(m_mutex);
    return m_work.size();
}

void IpHostnameCache::handleWork()
{
    setCurrentThreadName("IpHostnameCache");
    try {
        // Every wake resolves everything queued before the stop flag is looked at, so
        // stopThread returns only after the addresses queued before it are resolved.
        bool running = true;
        while (running) {
            {
                std::unique_lock lock(m_mutex);
                m_signal.wait(lock, [this] { return m_workWaiting; });
                m_workWaiting = false;
                running = m_running;
            }
            while (std::optional<Ip> ip = nextWork())
                store(*ip, ip->hostname());
            m_settled.notify_all();
        }
    } catch (const Exception& exception) {
        reportWorkerException(exception);
    } catch (const std::exception& exception) {
        reportWorkerException(Exception(Exception::GenericException, exception.what()));
    }
}

// The most recently asked address, now being looked up; nothing when none waits.
std::optional<Ip> IpHostnameCache::nextWork()
{
    std::lock_guard lock(m_mutex);
    m_resolving = false;
    if (m_work.empty())
        return std::nullopt;
    const std::uint32_t address = m_work.front();
    m_work.pop_front();
    m_pending[address].reset();
    m_resolving = true;
    return Ip(address);
}

void IpHostnameCache::store(const Ip& ip, std::optional<std::string> name)
{
    std::lock_guard lock(m_mutex);
    const std::uint32_t address = ip.unsignedLong();
    m_pending.erase(address);
    if (auto old = m_cache.find(address); old != m_cache.end()) {
        m_recent.erase(old->second.recent);
        m_cache.erase(old);
    }
    m_recent.push_front(address);
    Entry entry { name.value_or(ip.description()), std::nullopt, m_recent.begin() };
    if (!name)
        entry.retryAfter = m_clock() + FailureRetry;
    m_cache.emplace(address, std::move(entry));
    if (m_cache.size() > Capacity) {
        m_cache.erase(m_recent.back());
        m_recent.pop_back();
    }
}

void IpHostnameCache::reportWorkerException(const Exception& exception)
{
    logMessage("%s handling exception", currentThreadDescription().c_str());
    postExceptionToApplication(exception);
    logMessage("%s thru handling exception", currentThreadDescription().c_str());
}
