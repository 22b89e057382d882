#include "platform/os/Sync.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Waits on the condition until pred holds or the time (ms, INFINITE = no limit) has passed, on the
// steady clock so that a change of the wall clock neither shortens nor stretches it.
template <typename Pred>
bool WaitForState(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t milliseconds, Pred pred)
{
    if (milliseconds == INFINITE) {
        cv.wait(lock, pred);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return cv.wait_until(lock, deadline, pred);
}

// A moment's wait in a spin, which tells the processor (and its sibling thread) that this one only polls.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

bool CriticalSection::SpinWhileBrief()
{
    using Clock = std::chrono::steady_clock;
    if (brief_.load(std::memory_order_relaxed) == 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::microseconds(briefSpin_.load(std::memory_order_relaxed));
    // Only the brief count is watched, which the owner leaves alone while it holds the section: the spin
    // costs the owner nothing. The owner ends its brief hold just before it leaves, so once the count is
    // seen to fall a few tries find the section left, unless the owner goes on holding it.
    for (;;) {
        for (int i = 0; i < 32; ++i)
            CpuRelax();
        if (brief_.load(std::memory_order_relaxed) == 0) {
            for (int tries = 0; tries < 8; ++tries) {
                if (mutex_.try_lock())
                    return true;
                for (int i = 0; i < 8; ++i)
                    CpuRelax();
            }
            return false;
        }
        if (Clock::now() >= deadline)
            return mutex_.try_lock();
    }
}

Semaphore::Semaphore(int32_t initialCount, int32_t maximumCount)
    : count_(initialCount < 0 ? 0 : initialCount), maximum_(maximumCount < 1 ? 1 : maximumCount)
{
    if (count_ > maximum_)
        count_ = maximum_;
}

uint32_t Semaphore::Wait(uint32_t milliseconds)
{
    std::unique_lock lock(mutex_);
    if (!WaitForState(changed_, lock, milliseconds, [this] { return count_ > 0; }))
        return WAIT_TIMEOUT;
    --count_;
    return WAIT_OBJECT_0;
}

bool Semaphore::Release(int32_t count, int32_t* previousCount)
{
    std::lock_guard lock(mutex_);
    if (count <= 0 || count > maximum_ - count_)
        return false;
    if (previousCount)
        *previousCount = count_;
    count_ += count;
    if (count == 1)
        changed_.notify_one();
    else
        changed_.notify_all();
    return true;
}

Event::Event(bool manualReset, bool initialState) : manualReset_(manualReset), signalled_(initialState) {}

void Event::Set()
{
    std::lock_guard lock(mutex_);
    signalled_ = true;
    if (manualReset_)
        changed_.notify_all();
    else
        changed_.notify_one();
}

void Event::Reset()
{
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

uint32_t Event::Wait(uint32_t milliseconds)
{
    std::unique_lock lock(mutex_);
    if (!WaitForState(changed_, lock, milliseconds, [this] { return signalled_; }))
        return WAIT_TIMEOUT;
    if (!manualReset_)
        signalled_ = false;
    return WAIT_OBJECT_0;
}

bool Event::IsSet() const
{
    std::lock_guard lock(mutex_);
    return signalled_;
}
