/*
 * Runs one sweep of the scan engine. Each sweep first stamps the current time as an atomic tick
 * count, which other threads read through firstQueryTime(). It then either hands the sweep to the
 * base Snoop or runs the quick search. The quick search queries every port twice and listens until
 * answers stop or QuickLimit has passed since the stamp.
 */
#include "scan/ScanSnoop.h"

#include <algorithm>

std::optional<ScanSnoop::Clock::time_point> ScanSnoop::firstQueryTime() const
{
    const Clock::rep ticks = m_firstQuery;
    // A count of zero stands for "not stamped yet".
    if (ticks == 0)
        return std::nullopt;
    return Clock::time_point(Clock::duration(ticks));
}

void ScanSnoop::sweep(const Data& request)
{
    // The engine's first sweep sends at once.
    m_firstQuery = Clock::now().time_since_epoch().count();
    if (m_mode == Mode::Continuous)
        Snoop::sweep(request);
    else
        quickSweep(request);
}

void ScanSnoop::queryEveryPort(const Data& request)
{
    // Counts down from the last port to startPort(). The signed cast ends the loop at once when
    // nPorts() is 0.
    for (auto n = static_cast<std::int64_t>(nPorts()) - 1; n >= 0; --n) {
        const auto port = static_cast<std::uint16_t>(startPort() + n);
        broadcast(request, port);
        // The added servers are asked along with the first port; the answers are timed.
        turnOfPort(port, true);
    }
}

std::optional<ScanSnoop::Clock::time_point> ScanSnoop::listenUntil(Clock::time_point deadline)
{
    std::optional<Clock::time_point> lastAnswer;
    // Stops once listen() reports Nothing by the deadline. Only an Answer moves the returned time.
    for (Heard heard; (heard = listen(deadline)) != Heard::Nothing;) {
        if (heard == Heard::Answer)
            lastAnswer = Clock::now();
    }
    return lastAnswer;
}

void ScanSnoop::quickSweep(const Data& request)
{
    const Clock::time_point limit = firstQueryTime().value_or(Clock::now()) + QuickLimit;
    queryEveryPort(request);
    listenUntil(std::min(Clock::now() + RepeatGap, limit));
    queryEveryPort(request);
    Clock::time_point quietFrom = Clock::now();
    while (isVirtuallyRunning()) {
        const Clock::time_point deadline = std::min(quietFrom + QuietInterval, limit);
        auto lastAnswer = listenUntil(deadline);
        // An answer at 150 ms sets the next deadline to 250 ms. Stops after a silent interval or
        // on reaching the limit.
        if (!lastAnswer || deadline == limit)
            break;
        quietFrom = *lastAnswer;
    }
}
