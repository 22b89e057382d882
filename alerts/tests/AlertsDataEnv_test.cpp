// The gate of a shared alert list: re-entrant for its holder, a bounded wait for everyone else.
#include "alerts/AlertsDataEnv.h"

#include "link/XHandle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ALERT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ALERT_TEST_ASAN 1
#endif
#endif
#if defined(ALERT_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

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

// A filing never waits for the list's gate: with another thread holding it, the alerts wait beside
// the list, out of the holder's hands, and whoever takes the gate next finds them at its end, in the
// order filed.
TEST(AlertsDataEnvTest, AlertsFiledWhileAnotherThreadHoldsTheListComeLastInOrderForTheNextHolder)
{
    const auto alert = [](const char* text) {
        CAlertRecord record;
        record.m_strAlert = QString::fromLatin1(text);
        return record;
    };
    CAlertsFiledList list;
    {
        const CAlertsTryLock held(list);
        ASSERT_TRUE(held.Held()) << "a free gate is taken";
        list.File(alert("first"));
        EXPECT_EQ(list.records.size(), 1u) << "filed at once by its holder";
    }
    std::promise<void> holding;
    std::promise<void> filed;
    std::thread holder([&] {
        list.Lock();
        holding.set_value();
        // A filing that waited for the gate would never let this wait end.
        EXPECT_EQ(filed.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(list.records.size(), 1u) << "the holder's list does not change under it";
        list.Unlock();
    });
    holding.get_future().wait();
    {
        const CAlertsTryLock held(list);
        EXPECT_FALSE(held.Held());
        list.File(alert("second"));
        list.File(alert("third"));
    }
    filed.set_value();
    holder.join();

    CAlertsDataLock lock(list);
    ASSERT_EQ(list.records.size(), 3u);
    EXPECT_EQ(list.records[0]->m_strAlert, QStringLiteral("first"));
    EXPECT_EQ(list.records[1]->m_strAlert, QStringLiteral("second"));
    EXPECT_EQ(list.records[2]->m_strAlert, QStringLiteral("third"));
}

// The filed lists' memory: pieces of every size the lists ask for, from several threads at once, each
// filled with its own pattern; none overlaps another or changes under its owner while the memory is
// cut from slabs that another thread prepares, and what is given back is handed out again whole.
TEST(AlertsDataEnvTest, TheListsMemoryHandsOutPiecesThatKeepTheirContents)
{
    struct Piece {
        unsigned char* bytes;
        std::size_t size;
        unsigned char mark;
    };
    static constexpr std::size_t kSizes[] = {24, 648, 1024, 4096, 5000, 64 * 1024, 300 * 1024, 1536 * 1024};
    const auto fill = [](int thread, std::vector<Piece>& pieces) {
        std::pmr::memory_resource& memory = AlertMemory();
        for (int round = 0; round < 40; ++round) {
            const std::size_t size = kSizes[static_cast<std::size_t>(round + thread) % std::size(kSizes)];
            auto* bytes = static_cast<unsigned char*>(memory.allocate(size, alignof(std::max_align_t)));
            const auto mark = static_cast<unsigned char>(thread * 31 + round);
            std::memset(bytes, mark, size);
            pieces.push_back({bytes, size, mark});
            if (round % 3 == 2) {  // some go back and are taken again
                memory.deallocate(pieces.front().bytes, pieces.front().size, alignof(std::max_align_t));
                pieces.erase(pieces.begin());
            }
        }
    };
    constexpr int kThreads = 4;
    std::vector<std::vector<Piece>> pieces(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] { fill(t, pieces[static_cast<std::size_t>(t)]); });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<Piece>& list : pieces)
        for (const Piece& piece : list) {
            std::size_t changed = 0;
            for (std::size_t i = 0; i < piece.size; ++i)
                changed += piece.bytes[i] != piece.mark;
            EXPECT_EQ(changed, 0u) << "a piece of " << piece.size << " bytes changed under its owner";
        }
    for (const std::vector<Piece>& list : pieces)
        for (const Piece& piece : list)
            AlertMemory().deallocate(piece.bytes, piece.size, alignof(std::max_align_t));
}

#if defined(ALERT_TEST_ASAN)
// A filed alert the list let go is poisoned until its memory is handed out again: reading it is
// reported as the use after free it is.
TEST(AlertsDataEnvTest, AnAlertTheListLetGoIsPoisonedUntilItsMemoryIsUsedAgain)
{
    auto list = std::make_unique<CAlertsFiledList>();
    CAlertRecord gone;
    gone.m_strCaption = QStringLiteral("gone");
    for (int i = 0; i < 3; ++i)
        list->records.emplace_back(gone);
    const CAlertRecord* filed = &*list->records[1];
    EXPECT_FALSE(__asan_address_is_poisoned(&filed->m_nType));
    list.reset();
    EXPECT_TRUE(__asan_address_is_poisoned(&filed->m_nType));
    EXPECT_TRUE(__asan_address_is_poisoned(&filed->m_strCaption));

    std::pmr::memory_resource& memory = AlertMemory();
    void* piece = memory.allocate(100, 8);
    EXPECT_FALSE(__asan_region_is_poisoned(piece, 100));
    memory.deallocate(piece, 100, 8);
    EXPECT_TRUE(__asan_address_is_poisoned(piece));
}
#endif

}  // namespace
