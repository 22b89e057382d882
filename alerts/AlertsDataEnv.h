#pragma once
// A list of alert records that threads share: the engine's rules, the alerts in the box and the log.
// Its gate is taken with a one-second wait and is re-entrant for the thread that holds it, so an
// evaluation that fires (and locks the fired and log lists) may lock the rules again on the way.
#include "alerts/AlertMemory.h"
#include "alerts/AlertRecord.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The gate of a shared list.
class CAlertsGate {
public:
    // How long Lock waits before it gives up with XHandle kind 6.
    static constexpr int kWaitMs = 1000;

    CAlertsGate() = default;
    CAlertsGate(const CAlertsGate&) = delete;
    CAlertsGate& operator=(const CAlertsGate&) = delete;
    virtual ~CAlertsGate() = default;

    // Takes the gate; the holder takes nothing again and only its outermost Unlock releases it. Throws
    // XHandle kind 6 (line 316, "::CAlertsDataEnv") when another thread holds it past the wait.
    void Lock();
    // Takes the gate as Lock does when it is free or the caller's; false at once when another thread
    // holds it.
    bool TryLock();
    void Unlock();
    // Whether the calling thread holds the gate.
    bool IsLockedByMe() const { return m_owner.load(std::memory_order_acquire) == std::this_thread::get_id(); }
    // How many times the gate has been taken (outermost locks only); read by its holder.
    std::uint64_t Takings() const { return m_takings; }
    // The longest a Lock waited for another holder so far, in microseconds.
    double LongestWaitMicros() const { return static_cast<double>(m_longestWaitNs.load()) / 1000.0; }

protected:
    // Called by the outermost Lock or TryLock once the gate is the caller's.
    virtual void OnTaken() {}

private:
    // Lock (wait: true) and TryLock.
    bool Take(bool wait);

    // A flag with a condition for its waiters, not a semaphore: the library's timed semaphore wait
    // polls with sleeps that grow with the wait (up to 64 ms), so a waiter would miss a gate that
    // opens and closes many times a second; the condition wakes its waiter when the holder lets go.
    // A free gate is taken and let go with the flag alone: a firing takes three gates, and the
    // mutex is only for those that wait.
    std::mutex m_mutex;
    std::condition_variable m_free;
    std::atomic<bool> m_held{false};
    std::atomic<int> m_waiters{0};  // changed under m_mutex
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;  // the holder's nested locks; touched only by the holder
    std::uint64_t m_takings = 0;  // changed and read by the holder
    std::atomic<std::int64_t> m_longestWaitNs{0};
};

template <class Records>
class TAlertsList : public CAlertsGate {
public:
    // Read and changed only under the gate.
    Records records;
};

// The rules: edited in place and replaced whole.
using CAlertsDataEnv = TAlertsList<std::vector<CAlertRecord>>;
// A fired alert as the box's list and the log hold it: the alert, built once and shared by both lists
// (filing it copies no texts and keeps no second record), and what each list keeps of its own: the
// selection and, in the box, the place. The shared alert never changes; its own selection and place
// are those it was filed with.
class CFiledAlert {
public:
    CFiledAlert() : CFiledAlert(CAlertRecord()) {}
    // A record filed as it is, with its selection and place.
    CFiledAlert(const CAlertRecord& alert);
    explicit CFiledAlert(std::shared_ptr<const CAlertRecord> alert)
        : m_bSelected(alert->m_bSelected), m_rcBox(alert->m_rcBox), m_alert(std::move(alert))
    {
    }
    // The alert's record in this list: a copy with the list's selection and place.
    operator CAlertRecord() const;

    const CAlertRecord& operator*() const { return *m_alert; }
    const CAlertRecord* operator->() const { return m_alert.get(); }

    std::uint32_t m_bSelected = 0;
    RECT m_rcBox{-1, -1, -1, -1};

private:
    std::shared_ptr<const CAlertRecord> m_alert;
};

// A built alert in the alerts' own memory, for filing (the record is moved in).
std::shared_ptr<const CAlertRecord> MakeFiledAlert(CAlertRecord&& alert);

// The alerts in the box and the log: they grow one alert at a time, the log to tens of thousands in
// a busy run; a deque never moves the alerts already filed while a firing holds the gates. Their
// memory is the alerts' own (alerts/AlertMemory.h), which a firing on a stream thread finds present.
class CAlertsFiledList : public CAlertsGate {
public:
    // Read and changed only under the gate.
    std::pmr::deque<CFiledAlert> records{&AlertMemory()};

    // Files an alert at the end of records when the caller holds the gate; otherwise sets it aside
    // at once, and whoever takes the gate next finds it at the end of records, in the order filed. A
    // firing on a stream thread never waits for a window that holds the gate to lay the list out.
    void File(CFiledAlert alert);

protected:
    void OnTaken() override;

private:
    std::mutex m_asideLock;  // held only to add to or empty m_aside
    std::pmr::deque<CFiledAlert> m_aside{&AlertMemory()};
    std::atomic<bool> m_bAside{false};  // m_aside holds something
};

// Holds a list's gate for a scope if it is free or the caller's, without waiting.
class CAlertsTryLock {
public:
    explicit CAlertsTryLock(CAlertsGate& list) : m_list(list), m_bHeld(list.TryLock()) {}
    ~CAlertsTryLock()
    {
        if (m_bHeld)
            m_list.Unlock();
    }
    CAlertsTryLock(const CAlertsTryLock&) = delete;
    CAlertsTryLock& operator=(const CAlertsTryLock&) = delete;
    bool Held() const { return m_bHeld; }

private:
    CAlertsGate& m_list;
    const bool m_bHeld;
};

// Holds a list's gate for a scope.
class CAlertsDataLock {
public:
    explicit CAlertsDataLock(CAlertsGate& list) : m_list(list) { m_list.Lock(); }
    ~CAlertsDataLock() { m_list.Unlock(); }
    CAlertsDataLock(const CAlertsDataLock&) = delete;
    CAlertsDataLock& operator=(const CAlertsDataLock&) = delete;

private:
    CAlertsGate& m_list;
};
