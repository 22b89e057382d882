/*
 * Checks the timing, wake-up and ownership rules of Event, Semaphore and CriticalSection, through
 * their methods and through the Windows-style free functions. Waiters run on other threads, and
 * bounded waits on their futures or counters show whether they are still blocked or have been
 * released. The critical section tests also tell a waiter that spins from one that sleeps,
 * depending on whether the owner has a BriefHold open.
 */
#include "platform/os/Sync.h"
#include "platform/os/tests/LockWaiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// duration_cast drops the fraction, so a wait of 119.9 ms counts as 119 and fails a lower bound of
// 120.
long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Generous: a loaded machine under the sanitizers may wake a waiter late, never early.
constexpr long long kLateBy = 5000;

TEST(SyncTest, SemaphoreTimesOutNoSoonerThanAsked)
{
    Semaphore gate(0, 1);
    const auto start = Clock::now();
    EXPECT_EQ(gate.Wait(120), WAIT_TIMEOUT);
    const long long waited = MillisecondsSince(start);
    EXPECT_GE(waited, 120);
    EXPECT_LT(waited, 120 + kLateBy);
}

TEST(SyncTest, EventTimesOutNoSoonerThanAsked)
{
    for (const bool manual : {true, false}) {
        Event event(manual, false);
        const auto start = Clock::now();
        EXPECT_EQ(WaitForSingleObject(event, 120), WAIT_TIMEOUT);
        const long long waited = MillisecondsSince(start);
        EXPECT_GE(waited, 120) << manual;
        EXPECT_LT(waited, 120 + kLateBy) << manual;
    }
}

TEST(SyncTest, EventSetByAnotherThreadWakesTheWaiter)
{
    Event event(true, false);
    // The future is destroyed before the event, and a future from std::async joins its thread, so
    // the waiter can't outlive the event it uses.
    auto waiter = std::async(std::launch::async, [&] { return event.Wait(INFINITE); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    SetEvent(event);
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
}

TEST(SyncTest, ManualResetEventReleasesEveryWaiterAndStaysSet)
{
    Event event(true, false);
    std::vector<std::future<uint32_t>> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.push_back(std::async(std::launch::async, [&] { return event.Wait(30000); }));
    // Some waiters may not have reached Wait yet. They still get through, because a manual-reset
    // event stays set.
    event.Set();
    for (auto& w : waiters)
        EXPECT_EQ(w.get(), WAIT_OBJECT_0);
    EXPECT_TRUE(event.IsSet());
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
}

TEST(SyncTest, AutoResetEventReleasesOneWaiterPerSet)
{
    Event event(false, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            if (event.Wait(30000) == WAIT_OBJECT_0)
                ++woken;
        });
    // The second Set has to wait until the first is consumed. Two sets in a row on an auto-reset
    // event would merge into one, and the other waiter would run into its timeout.
    event.Set();
    // The first set is taken by exactly one waiter; a second set releases the other.
    const auto start = Clock::now();
    while (woken.load() == 0 && MillisecondsSince(start) < 30000)
        std::this_thread::yield();
    EXPECT_EQ(woken.load(), 1);
    EXPECT_FALSE(event.IsSet());
    event.Set();
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(woken.load(), 2);
    EXPECT_FALSE(event.IsSet());
}

// One row of the table: manual and initial go to the constructor, set and reset say which calls
// follow, and first and second are the results of two Wait(0) calls in turn.
struct EventCase {
    const char* name;
    bool manual;
    bool initial;
    bool set;
    bool reset;
    uint32_t first;
    uint32_t second;
};

TEST(SyncTest, EventStatesFollowTheirResetMode)
{
    // The second wait tells the modes apart. For "auto, set" the first wait returns WAIT_OBJECT_0
    // and clears the event, so the second times out; for "manual, set" both succeed.
    const EventCase cases[] = {
        {"manual, initially set", true, true, false, false, WAIT_OBJECT_0, WAIT_OBJECT_0},
        {"auto, initially set", false, true, false, false, WAIT_OBJECT_0, WAIT_TIMEOUT},
        {"manual, set", true, false, true, false, WAIT_OBJECT_0, WAIT_OBJECT_0},
        {"auto, set", false, false, true, false, WAIT_OBJECT_0, WAIT_TIMEOUT},
        {"manual, set then reset", true, false, true, true, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {"auto, set then reset", false, false, true, true, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {"never set", true, false, false, false, WAIT_TIMEOUT, WAIT_TIMEOUT},
    };
    for (const auto& c : cases) {
        Event event(c.manual, c.initial);
        // Set comes before the reset, so a row with both must end up unset.
        if (c.set)
            event.Set();
        if (c.reset)
            ResetEvent(event);
        EXPECT_EQ(event.Wait(0), c.first) << c.name;
        EXPECT_EQ(event.Wait(0), c.second) << c.name;
    }
}

TEST(SyncTest, SemaphoreCountsUpToItsMaximum)
{
    // Starts at 1 of at most 2. One release reports the previous count 1 and fills it to 2, and
    // the refused releases change nothing. Two waits then succeed, the third times out at 0, and a
    // release of 2 reports 0.
    Semaphore semaphore(1, 2);
    int32_t previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 1);
    EXPECT_FALSE(semaphore.Release(1, &previous)) << "past the maximum";
    EXPECT_FALSE(semaphore.Release(0));
    EXPECT_FALSE(semaphore.Release(-1));
    EXPECT_EQ(semaphore.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(semaphore.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(semaphore.Wait(0), WAIT_TIMEOUT);
    EXPECT_TRUE(semaphore.Release(2, &previous));
    EXPECT_EQ(previous, 0);
}

TEST(SyncTest, SemaphoreReleasedByAnotherThreadWakesTheWaiter)
{
    Semaphore gate(0, 1);
    auto waiter = std::async(std::launch::async, [&] { return WaitForSingleObject(gate, INFINITE); });
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    EXPECT_TRUE(gate.Release());
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(waiter.get(), WAIT_OBJECT_0);
    // The single release was used up by the waiter, so nothing is left to take.
    EXPECT_EQ(gate.Wait(0), WAIT_TIMEOUT);
}

TEST(SyncTest, CriticalSectionIsReenteredByItsOwnerOnly)
{
    CriticalSection section;
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section)) << "the owner enters again";
    // Has to run on another thread, since the owner's own TryEnter would succeed. It leaves again
    // if it got in, so that a successful probe doesn't keep the section held.
    auto other = [&] {
        const bool entered = section.TryEnter();
        if (entered)
            section.Leave();
        return entered;
    };
    EXPECT_FALSE(std::async(std::launch::async, other).get());
    // The section was entered twice, so this first leave brings the depth from 2 to 1 and other
    // threads stay locked out.
    LeaveCriticalSection(&section);
    EXPECT_FALSE(std::async(std::launch::async, other).get()) << "still held once";
    LeaveCriticalSection(&section);
    EXPECT_TRUE(std::async(std::launch::async, other).get());
    {
        std::lock_guard lock(section);
        EXPECT_FALSE(std::async(std::launch::async, other).get());
    }
}

// A thread that finds the section held spins for it while the owner's hold is brief, and sleeps when the
// hold is not brief, when the brief part of a longer hold has ended, or when it has spun as long as it may;
// whichever way it waited, it enters once the owner leaves.
TEST(SyncTest, CriticalSectionWaiterSpinsOnlyOnABriefHold)
{
    using std::chrono::milliseconds;
    struct Case {
        const char* name;
        bool brief;              // the owner's hold is brief while the waiter comes
        bool briefEndsEarly;     // ...and its brief part ends, the section still held
        milliseconds spinLimit;  // the longest the waiter may spin
        bool spins;              // the waiter keeps running until the owner leaves
    };
    // The 60000 ms limit lies far beyond the 50 ms watched below, so spinning there can't end by
    // itself. In the last row 5 ms run out while the hold is still brief, and the waiter has to go
    // to sleep.
    const Case cases[] = {
        {"a plain hold", false, false, milliseconds(60000), false},
        {"a brief hold", true, false, milliseconds(60000), true},
        {"a brief hold that ends before the section is left", true, true, milliseconds(60000), false},
        {"a brief hold longer than the spin", true, false, milliseconds(5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CriticalSection section;
        // Set before the waiter exists, so that its whole wait runs under this limit.
        section.SetBriefSpin(c.spinLimit);
        section.Enter();
        // An optional lets the brief part end before the section is left. It is declared after the
        // section, so it is also destroyed first.
        std::optional<CriticalSection::BriefHold> brief;
        if (c.brief)
            brief.emplace(section);
        {
            lock_waiter::LockWaiter waiter([&] {
                std::lock_guard lock(section);
            });
            if (c.briefEndsEarly) {
                // Proves that the waiter was spinning while the hold was brief, so the sleep seen
                // afterwards comes from the end of the brief part.
                EXPECT_TRUE(waiter.KeepsRunning(milliseconds(20)));
                brief.reset();
            }
            if (c.spins)
                EXPECT_TRUE(waiter.KeepsRunning(milliseconds(50)));
            else
                EXPECT_TRUE(waiter.SleepsBeforeEntering());
            EXPECT_FALSE(waiter.Entered());
            // Does nothing where the hold was never opened or has already ended. Otherwise the
            // brief part ends while the section is still owned.
            brief.reset();
            section.Leave();
            EXPECT_TRUE(waiter.WaitEntered());
        }
    }
}

// The owner of a brief hold enters again and nests brief holds; the section is free once it left as often
// as it entered.
TEST(SyncTest, BriefHoldsNestInTheOwnersReentries)
{
    CriticalSection section;
    section.SetBriefSpin(std::chrono::minutes(1));
    section.Enter();
    // Opened at depth 1. The re-entry below raises the depth to 2, the inner hold opens and closes
    // there, and the Leave brings it back to 1 with this hold still open.
    std::optional<CriticalSection::BriefHold> outer(std::in_place, section);
    section.Enter();
    {
        CriticalSection::BriefHold inner(section);
    }
    section.Leave();
    {
        lock_waiter::LockWaiter waiter([&] { std::lock_guard lock(section); });
        EXPECT_TRUE(waiter.KeepsRunning(std::chrono::milliseconds(30))) << "the outer hold is still brief";
        // Ends the brief hold before the last Leave, while this thread still owns the section.
        outer.reset();
        section.Leave();
        EXPECT_TRUE(waiter.WaitEntered());
    }
    EXPECT_TRUE(section.TryEnter());
    section.Leave();
}

} // namespace
