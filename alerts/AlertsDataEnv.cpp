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
    {
        // A deadline on the system clock: its timed wait is one the thread checker sees.
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto deadline = std::chrono::system_clock::now() + std::chrono::milliseconds(kWaitMs);
        if (!m_free.wait_until(lock, deadline, [this] { return !m_held; }))
            throw XHandle(6, 316, "::CAlertsDataEnv");
        m_held = true;
    }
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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
    }
    m_free.notify_one();
}
