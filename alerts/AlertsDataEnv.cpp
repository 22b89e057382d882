#include "alerts/AlertsDataEnv.h"

#include "link/XHandle.h"

#include <chrono>

void CAlertsGate::Lock()
{
    const std::thread::id me = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_acquire) == me) {
        ++m_depth;
        return;
    }
    if (!m_gate.try_lock_for(std::chrono::milliseconds(kWaitMs)))
        throw XHandle(6, 316, "::CAlertsDataEnv");
    m_owner.store(me, std::memory_order_release);
    m_depth = 1;
}

void CAlertsGate::Unlock()
{
    // An unlock by a thread that does not hold the gate would open it under its holder.
    if (!IsLockedByMe())
        return;
    if (--m_depth > 0)
        return;
    m_owner.store(std::thread::id{}, std::memory_order_release);
    m_gate.unlock();
}
