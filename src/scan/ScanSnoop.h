#pragma once

#include "snoop/Quake3TestSnoop.h"

#include <atomic>
#include <chrono>
#include <optional>

// The engine of harkener-scan. It listens on a port of its own that the kernel picks
// (and the raw socket sends from it), so the answers to its queries come to it alone:
// never shared with the program on 27961, nor with another scan.
//
// Quick: one search made for a command line. The query goes to every port at once,
// twice as game clients send it (RepeatGap apart, in case one is lost), then the engine
// listens until no answer has come for QuietInterval, QuickLimit at most after the first
// query, and ends its run by itself. Continuous: the engine's own sweeps at its speed,
// until suspend(), as the program searches.
class ScanSnoop : public Quake3TestSnoop {
public:
    using Clock = std::chrono::steady_clock;
    enum class Mode { Quick, Continuous };

    // Answers to a broadcast come within a millisecond on a LAN; a tenth of a second
    // of silence after the last one leaves a hundredfold margin.
    static constexpr std::chrono::milliseconds QuietInterval { 100 };
    static constexpr std::chrono::milliseconds RepeatGap { 10 };
    static constexpr std::chrono::milliseconds QuickLimit { 2000 };

    explicit ScanSnoop(Mode mode)
        : m_mode(mode)
    {
    }

    std::uint16_t receivePort() const override { return 0; }

    // When the first query went on the wire; nothing before. Any thread.
    std::optional<Clock::time_point> firstQueryTime() const;

protected:
    void sweep(const Data& request) override;

private:
    void quickSweep(const Data& request);
    void queryEveryPort(const Data& request);
    // Listens until the deadline; the time of the last answer, if one came.
    std::optional<Clock::time_point> listenUntil(Clock::time_point deadline);

    const Mode m_mode;
    std::atomic<Clock::rep> m_firstQuery { 0 };
};
