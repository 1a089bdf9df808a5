/*
 * Wraps a shared Snoop as a DiscoveryEngine, passing each call straight through; only destruction
 * and queries add anything of their own.
 */
#include "app/SnoopEngine.h"
#include "snoop/Quake3TestSnoop.h"

#include "snoop/Snoop.h"

SnoopEngine::SnoopEngine(std::shared_ptr<Snoop> snoop)
    : m_snoop(std::move(snoop))
{
}

SnoopEngine::~SnoopEngine()
{
    // One poll time-out at the slowest speed, with room to spare.
    constexpr std::chrono::milliseconds WindDown { 2000 };
    // Suspending asks the thread to stop; the wait is bounded, so a thread still running after two
    // seconds does not hold up the end.
    m_snoop->suspend();
    m_snoop->waitUntilStopped(WindDown);
}

void SnoopEngine::snoop()
{
    m_snoop->snoop();
}

void SnoopEngine::suspend()
{
    m_snoop->suspend();
}

bool SnoopEngine::isRunning() const
{
    return m_snoop->isRunning();
}

bool SnoopEngine::isVirtuallyRunning() const
{
    return m_snoop->isVirtuallyRunning();
}

bool SnoopEngine::isUncontrollable() const
{
    return m_snoop->isUncontrollable();
}

bool SnoopEngine::setSnoopSpeed(int speed)
{
    return m_snoop->setSnoopSpeed(speed);
}

int SnoopEngine::psychologicalFrequency() const
{
    return m_snoop->psychologicalFrequency();
}

int SnoopEngine::smartTimeoutValueMs() const
{
    return m_snoop->smartTimeoutValueMs();
}

ServerQueries* SnoopEngine::queries()
{
    // Only a Quake3TestSnoop has server queries; any other snoop gives null.
    auto* protocol = dynamic_cast<Quake3TestSnoop*>(m_snoop.get());
    return protocol ? &protocol->queries() : nullptr;
}
