#pragma once
// Locks and waitable objects of the process with millisecond time-outs, as the code waits on them:
// a re-entrant critical section, counting semaphores and manual- or auto-reset events.
// In-process only: nothing here is shared with other processes (see InheritedEvent for that).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;
inline constexpr uint32_t WAIT_OBJECT_0 = 0;
inline constexpr uint32_t WAIT_TIMEOUT = 258;
inline constexpr uint32_t WAIT_FAILED = 0xFFFFFFFFu;

// Re-entrant: the owning thread may enter again, and leaves as often as it entered.
// Also a standard Lockable (std::lock_guard, std::unique_lock).
// Its owner may declare a hold brief (BriefHold): a thread that finds the section held so spins for a
// while (kBriefSpin at most, unless set otherwise) before it sleeps, so that it takes the section as soon
// as it is left instead of waiting for the scheduler to wake it. Other holds are waited for asleep at once.
class CriticalSection {
public:
    // The longest a thread spins on a brief hold before it sleeps, unless set otherwise (SetBriefSpin).
    static constexpr std::chrono::microseconds kBriefSpin{100};
    void SetBriefSpin(std::chrono::microseconds spin) { briefSpin_.store(spin.count(), std::memory_order_relaxed); }

    void Enter()
    {
        if (!mutex_.try_lock() && !SpinWhileBrief())
            mutex_.lock();
    }
    bool TryEnter() { return mutex_.try_lock(); }
    void Leave() { mutex_.unlock(); }

    void lock() { Enter(); }
    bool try_lock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

    // While one lives, the section, entered by this thread, is held briefly; it ends before the section is
    // left. Nested ones add up.
    class BriefHold {
    public:
        explicit BriefHold(CriticalSection& section) : section_(section) { section_.brief_.fetch_add(1); }
        ~BriefHold() { section_.brief_.fetch_sub(1); }
        BriefHold(const BriefHold&) = delete;
        BriefHold& operator=(const BriefHold&) = delete;

    private:
        CriticalSection& section_;
    };

private:
    // Tries to enter while the owner's hold is brief; false when the section was not entered.
    bool SpinWhileBrief();

    std::recursive_mutex mutex_;
    // The owner's brief holds; written by the owner alone. On a line of its own: the owner's entries and
    // leaves do not disturb a spinning thread's reads, nor they the owner.
    alignas(64) std::atomic<int> brief_{0};
    std::atomic<std::int64_t> briefSpin_{kBriefSpin.count()};
};

inline void EnterCriticalSection(CriticalSection* section) { section->Enter(); }
inline void LeaveCriticalSection(CriticalSection* section) { section->Leave(); }
inline bool TryEnterCriticalSection(CriticalSection* section) { return section->TryEnter(); }

// A counting semaphore with a maximum count.
class Semaphore {
public:
    Semaphore(int32_t initialCount, int32_t maximumCount);
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Takes one count: WAIT_OBJECT_0, or WAIT_TIMEOUT when none came within the time (ms, or INFINITE).
    uint32_t Wait(uint32_t milliseconds);
    // Adds `count`; false (and nothing added) when that would pass the maximum or count is not positive.
    bool Release(int32_t count = 1, int32_t* previousCount = nullptr);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int32_t count_;
    const int32_t maximum_;
};

// An event: a manual-reset event stays set until reset and releases every waiter; an auto-reset
// event releases one waiter and resets itself.
class Event {
public:
    Event(bool manualReset, bool initialState);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // WAIT_OBJECT_0 when set within the time (ms, or INFINITE), else WAIT_TIMEOUT.
    uint32_t Wait(uint32_t milliseconds);
    // True when set, without waiting (an auto-reset event stays set).
    bool IsSet() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const bool manualReset_;
    bool signalled_;
};

inline uint32_t WaitForSingleObject(Semaphore& semaphore, uint32_t milliseconds)
{
    return semaphore.Wait(milliseconds);
}
inline uint32_t WaitForSingleObject(Event& event, uint32_t milliseconds) { return event.Wait(milliseconds); }
inline bool ReleaseSemaphore(Semaphore& semaphore, int32_t count, int32_t* previousCount)
{
    return semaphore.Release(count, previousCount);
}
inline void SetEvent(Event& event) { event.Set(); }
inline void ResetEvent(Event& event) { event.Reset(); }
