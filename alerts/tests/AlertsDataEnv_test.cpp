// The gate of a shared alert list: re-entrant for its holder, a bounded wait for everyone else.
#include "alerts/AlertsDataEnv.h"

#include "link/XHandle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

// Lock on another thread; the XHandle it got, if any, and how long it waited.
struct AlertsGateAttempt {
    std::optional<XHandle> error;
    std::chrono::milliseconds waited{};
};

AlertsGateAttempt LockFromAnotherThread(CAlertsDataEnv& list)
{
    AlertsGateAttempt result;
    std::thread other([&] {
        const auto start = std::chrono::steady_clock::now();
        try {
            list.Lock();
            list.Unlock();
        } catch (const XHandle& e) {
            result.error = e;
        }
        result.waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    });
    other.join();
    return result;
}

TEST(AlertsDataEnvTest, TheHolderRelocksWithoutWaitingAndItsInnerUnlockKeepsTheGate)
{
    CAlertsDataEnv list;
    list.Lock();
    list.Lock();  // would wait a second and throw if the gate were not re-entrant
    list.Unlock();
    EXPECT_TRUE(list.IsLockedByMe());

    std::promise<void> tried;
    std::thread other([&] {
        EXPECT_FALSE(list.IsLockedByMe());
        try {
            list.Lock();
            ADD_FAILURE() << "the inner unlock released the gate";
            list.Unlock();
        } catch (const XHandle&) {
        }
        tried.set_value();
    });
    tried.get_future().wait();
    other.join();

    list.Unlock();
    EXPECT_FALSE(list.IsLockedByMe());
    const AlertsGateAttempt after = LockFromAnotherThread(list);
    EXPECT_FALSE(after.error.has_value()) << "the outer unlock kept the gate";
}

TEST(AlertsDataEnvTest, AnotherThreadWaitingPastOneSecondGetsKindSix)
{
    CAlertsDataEnv list;
    list.Lock();
    const AlertsGateAttempt attempt = LockFromAnotherThread(list);
    list.Unlock();

    ASSERT_TRUE(attempt.error.has_value());
    EXPECT_EQ(attempt.error->Kind(), 6);
    EXPECT_EQ(attempt.error->Line(), 316);
    EXPECT_STREQ(attempt.error->Text(), "::CAlertsDataEnv");
    EXPECT_GE(attempt.waited.count(), CAlertsDataEnv::kWaitMs);
}

TEST(AlertsDataEnvTest, AWaiterGetsTheGateOnceTheHolderReleasesIt)
{
    CAlertsDataEnv list;
    list.Lock();
    std::promise<void> started;
    std::future<AlertsGateAttempt> waiter = std::async(std::launch::async, [&] {
        started.set_value();
        return LockFromAnotherThread(list);
    });
    started.get_future().wait();
    list.Unlock();
    EXPECT_FALSE(waiter.get().error.has_value());
}

TEST(AlertsDataEnvTest, AnUnlockByAThreadThatDoesNotHoldTheGateLeavesItClosed)
{
    CAlertsDataEnv list;
    list.Lock();
    std::thread([&] { list.Unlock(); }).join();
    EXPECT_TRUE(list.IsLockedByMe());
    EXPECT_TRUE(LockFromAnotherThread(list).error.has_value());
    list.Unlock();
    EXPECT_FALSE(LockFromAnotherThread(list).error.has_value());
}

}  // namespace
