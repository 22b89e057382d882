#include "alerts/AlertsDataEnv.h"

#include "link/XHandle.h"

#include <algorithm>
#include <chrono>
#include <iterator>

void CAlertsGate::Lock()
{
    Take(true);
}

bool CAlertsGate::TryLock()
{
    return Take(false);
}

bool CAlertsGate::Take(bool wait)
{
    const std::thread::id me = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_acquire) == me) {
        ++m_depth;
        return true;
    }
    // A free gate is taken at once; only a wait reads the clock, and the longest is kept.
    if (m_held.exchange(true)) {
        if (!wait)
            return false;
        std::unique_lock<std::mutex> lock(m_mutex);
        // Counted before the flag is tried again: a holder that lets go after this sees the waiter
        // and wakes it; one that let go before left the flag free for the try.
        m_waiters.fetch_add(1);
        // A deadline on the system clock: its timed wait is one the thread checker sees.
        const auto start = std::chrono::system_clock::now();
        const bool taken =
            m_free.wait_until(lock, start + std::chrono::milliseconds(kWaitMs), [this] { return !m_held.exchange(true); });
        m_waiters.fetch_sub(1);
        if (!taken)
            throw XHandle(6, 316, "::CAlertsDataEnv");
        const std::int64_t waited =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now() - start).count();
        if (waited > m_longestWaitNs.load())
            m_longestWaitNs.store(waited);
    }
    ++m_takings;
    m_owner.store(me, std::memory_order_release);
    m_depth = 1;
    OnTaken();
    return true;
}

void CAlertsGate::Unlock()
{
    // An unlock by a thread that does not hold the gate would open it under its holder.
    if (!IsLockedByMe())
        return;
    if (--m_depth > 0)
        return;
    m_owner.store(std::thread::id{}, std::memory_order_release);
    m_held.store(false);
    if (m_waiters.load() == 0)
        return;
    // A waiter between its count and its wait holds the mutex: the wake comes once it waits.
    { const std::lock_guard<std::mutex> lock(m_mutex); }
    m_free.notify_one();
}

CFiledAlert::CFiledAlert(const CAlertRecord& alert) : CFiledAlert(MakeFiledAlert(CAlertRecord(alert))) {}

CFiledAlert::operator CAlertRecord() const
{
    CAlertRecord record = *m_alert;
    record.m_bSelected = m_bSelected;
    record.m_rcBox = m_rcBox;
    return record;
}

std::shared_ptr<const CAlertRecord> MakeFiledAlert(CAlertRecord&& alert)
{
    return std::allocate_shared<const CAlertRecord>(std::pmr::polymorphic_allocator<CAlertRecord>(&AlertMemory()),
                                                    std::move(alert));
}

void CAlertsFiledList::File(CFiledAlert alert)
{
    if (IsLockedByMe()) {
        records.push_back(std::move(alert));
        return;
    }
    const std::lock_guard<std::mutex> lock(m_asideLock);
    m_aside.push_back(std::move(alert));
    m_bAside.store(true, std::memory_order_release);
}

void CAlertsFiledList::OnTaken()
{
    if (!m_bAside.load(std::memory_order_acquire))
        return;
    const std::lock_guard<std::mutex> lock(m_asideLock);
    std::move(m_aside.begin(), m_aside.end(), std::back_inserter(records));
    m_aside.clear();
    m_bAside.store(false, std::memory_order_release);
}
