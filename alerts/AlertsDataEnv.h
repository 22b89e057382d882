#pragma once
// A list of alert records that threads share: the engine's rules, the alerts in the box and the log.
// Its gate is taken with a one-second wait and is re-entrant for the thread that holds it, so an
// evaluation that fires (and locks the fired and log lists) may lock the rules again on the way.
#include "alerts/AlertRecord.h"

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

class CAlertsDataEnv {
public:
    // How long Lock waits before it gives up with XHandle kind 6.
    static constexpr int kWaitMs = 1000;

    CAlertsDataEnv() = default;
    CAlertsDataEnv(const CAlertsDataEnv&) = delete;
    CAlertsDataEnv& operator=(const CAlertsDataEnv&) = delete;

    // Takes the gate; the holder takes nothing again and only its outermost Unlock releases it. Throws
    // XHandle kind 6 (line 316, "::CAlertsDataEnv") when another thread holds it past the wait.
    void Lock();
    void Unlock();
    // Whether the calling thread holds the gate.
    bool IsLockedByMe() const { return m_owner.load(std::memory_order_acquire) == std::this_thread::get_id(); }

    // Read and changed only under the gate.
    std::vector<CAlertRecord> records;

private:
    std::binary_semaphore m_gate{1};
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;  // the holder's nested locks; touched only by the holder
};

// Holds a list's gate for a scope.
class CAlertsDataLock {
public:
    explicit CAlertsDataLock(CAlertsDataEnv& list) : m_list(list) { m_list.Lock(); }
    ~CAlertsDataLock() { m_list.Unlock(); }
    CAlertsDataLock(const CAlertsDataLock&) = delete;
    CAlertsDataLock& operator=(const CAlertsDataLock&) = delete;

private:
    CAlertsDataEnv& m_list;
};
