#pragma once
// A thread that takes a lock (through the function it is given, which returns once it has taken and left
// it) and tells what the scheduler makes of it while it waits: asleep, or running (spinning). Linux: the
// state is read from /proc.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace lock_waiter {

// The scheduler's state of a thread of this process: 'R' running or ready to run, 'S' asleep, ...; '?' when
// the thread is gone.
inline char ThreadState(long tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::stringstream text;
    text << stat.rdbuf();
    const std::string line = text.str();
    // "tid (name) S ...": the name may hold blanks and brackets; the state follows the last ')'.
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

class LockWaiter {
public:
    explicit LockWaiter(std::function<void()> takeAndLeave)
        : m_thread([this, take = std::move(takeAndLeave)] {
              m_tid = static_cast<long>(::syscall(SYS_gettid));
              m_started = true;
              take();
              m_entered = true;
          })
    {
        while (!m_started)
            std::this_thread::yield();
    }
    ~LockWaiter() { m_thread.join(); }
    LockWaiter(const LockWaiter&) = delete;
    LockWaiter& operator=(const LockWaiter&) = delete;

    bool Entered() const { return m_entered; }
    // True once the thread is seen asleep before it took the lock; false when it took it first or `within`
    // passed.
    bool SleepsBeforeEntering(std::chrono::milliseconds within = std::chrono::seconds(30)) const
    {
        const auto end = std::chrono::steady_clock::now() + within;
        while (!m_entered && std::chrono::steady_clock::now() < end) {
            if (ThreadState(m_tid) == 'S' && !m_entered)
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    // Watches the thread for `span`: true when it was never seen asleep and did not take the lock.
    bool KeepsRunning(std::chrono::milliseconds span) const
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            if (m_entered || ThreadState(m_tid) != 'R')
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return !m_entered;
    }
    bool WaitEntered(std::chrono::milliseconds within = std::chrono::seconds(30)) const
    {
        const auto end = std::chrono::steady_clock::now() + within;
        while (!m_entered && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return m_entered;
    }

private:
    std::atomic<long> m_tid{0};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_entered{false};
    std::thread m_thread;
};

}  // namespace lock_waiter
