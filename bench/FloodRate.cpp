// bench_flood_rate SECONDS: searches as the program does (engine at top speed, server
// registry aged once a second) for SECONDS while other hosts flood its receive port,
// then prints "DATAGRAMS WALL_SECONDS CPU_SECONDS": the datagrams the engine read and
// handled, and the processor time the whole process took for them.
#include "hosts/ServerManager.h"
#include "platform/Log.h"
#include "snoop/Quake3TestSnoop.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_flood_rate SECONDS\n");
        return 2;
    }
    setLogSink([](const std::string&) { });
    ServerManager& registry = ServerManager::sharedInstance();
    auto engine = std::make_shared<Quake3TestSnoop>();
    engine->setSnoopSpeed(2);
    registry.setTimeout(engine->registryTimeoutSeconds());
    engine->snoop();
    const auto start = std::chrono::steady_clock::now();
    const double cpuAtStart = cpuSeconds();
    const std::uint64_t datagramsAtStart = engine->datagramCount();
    for (int second = 0; second < std::atoi(argv[1]); ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        registry.timeout();
    }
    const std::uint64_t datagrams = engine->datagramCount() - datagramsAtStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds() - cpuAtStart;
    std::printf("%llu %.3f %.3f\n", static_cast<unsigned long long>(datagrams), wall, cpu);
    engine->suspend();
    engine->waitUntilStopped(std::chrono::seconds(5));
    return engine->isRunning() ? 1 : 0;
}
