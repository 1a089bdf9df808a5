#pragma once

#include "net/Ip.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

class Exception;

// Tells the name of an address at once: from the cache, or the dotted form while a
// worker thread of its own looks the name up. Askers never wait for the resolver.
//
// Bounded whatever arrives: an address is queued at most once while its lookup is
// pending, the address asked for last is looked up first (a real server asks again at
// every answer, forged senders rarely), and the queue and the cache each keep the
// Capacity most recently asked addresses. A failed lookup caches the dotted form and is
// not tried again for FailureRetry. A name server that never answers costs names only.
//
// Threads: any thread may ask (nameForIp). The worker is started by the first ask for
// an uncached address and lives until stopThread() (or the destructor); it touches only
// the queue and the cache, under m_mutex, and calls Ip::hostname() outside the lock.
class IpHostnameCache {
public:
    static constexpr std::size_t Capacity = 4096;
    static constexpr std::chrono::minutes FailureRetry { 10 };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // Starts the worker thread running the body; tests inject a starter that fails.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    IpHostnameCache();
    explicit IpHostnameCache(ThreadStarter startThread, Clock clock);
    // Stops the worker (waiting for queued lookups).
    ~IpHostnameCache();
    IpHostnameCache(const IpHostnameCache&) = delete;
    IpHostnameCache& operator=(const IpHostnameCache&) = delete;

    // The program's cache, created at the first call and kept until the program ends.
    static IpHostnameCache& sharedInstance();

    // The cached name, or the dotted form while the name is unknown (the address is
    // then queued for the worker). Never blocks on a lookup, never raises for an address.
    std::string nameForIp(const Ip& ip);

    // Starts the worker unless one runs. When the thread cannot be started, no worker
    // counts as running, so the next ask tries again; logs, never raises.
    void lazyInit();

    // Stops the worker after it has resolved every address queued now, and waits for
    // it. Returns at once when no worker runs or the worker already ended.
    void stopThread();

    // Waits up to the timeout until no lookup is queued or running; true when none is.
    // For a one-shot tool that wants each address named one way in what it prints.
    bool waitUntilSettled(std::chrono::milliseconds timeout);

    // Names held, queued addresses: for tests and the curious.
    std::size_t cachedCount();
    std::size_t queuedCount();

private:
    struct Entry {
        std::string name;
        std::optional<std::chrono::steady_clock::time_point> retryAfter; // a failed lookup
        std::list<std::uint32_t>::iterator recent;
    };

    std::optional<std::string> cachedName(const Ip& ip);
    void handleWork();
    std::optional<Ip> nextWork();
    void store(const Ip& ip, std::optional<std::string> name);
    // Logs the exception that ended the worker and hands it to the application.
    static void reportWorkerException(const Exception& exception);

    std::mutex m_mutex;                 // guards everything down to m_resolving
    std::condition_variable m_signal;   // work queued, or stop asked
    std::condition_variable m_settled;  // the queue ran empty
    std::list<std::uint32_t> m_work;    // most recently asked first
    // Addresses queued or being looked up; the queue position while queued.
    std::unordered_map<std::uint32_t, std::optional<std::list<std::uint32_t>::iterator>> m_pending;
    std::unordered_map<std::uint32_t, Entry> m_cache;
    std::list<std::uint32_t> m_recent;  // cached addresses, most recently asked first
    bool m_workWaiting = false;         // the signal: several sets before a wake count once
    bool m_resolving = false;           // the worker is in a lookup

    ThreadStarter m_startThread;
    Clock m_clock;
    std::atomic<bool> m_running { false };
    std::mutex m_threadMutex;           // serialises starting and joining the worker
    std::thread m_worker;
};
