/*
 * Checks messages and repaint requests sent to a window from several threads, and what becomes of
 * them when the window is gone. Worker threads only post or ask; the handlers run while the test
 * waits in WaitUntil, so their plain counters are read after the wait without locks. Payload
 * objects count their own destruction, which shows when a posted object is freed.
 */
#include "platform/ui/post/Post.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_TEST_POST = WM_USER + 10;
constexpr UINT WM_TEST_OWNED = WM_USER + 11;

// The counters are shared by the tests and destroyed is not reset, so a test notes its value first
// and compares differences.
struct Payload {
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> destroyed{0};
    int value;
    explicit Payload(int v) : value(v) { ++alive; }
    ~Payload()
    {
        --alive;
        ++destroyed;
    }
};

TEST(Post, PostsFromEightThreadsArriveCompleteAndInOrderPerThread)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 10000;
    RecordingWindow target;
    ASSERT_TRUE(target.CreatePlain());
    // One list per sending thread, indexed by the WPARAM. Order is checked within a thread, not
    // between threads.
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;
    target.onMessage = [&](UINT, WPARAM w, LPARAM l) -> LRESULT {
        seen[w].push_back(static_cast<int>(l));
        ++total;
        return 0;
    };
    const Hwnd hwnd = target.GetSafeHwnd();
    std::vector<std::thread> threads;
    std::atomic<int> failed{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                if (!PostMessage(hwnd, WM_TEST_POST, static_cast<WPARAM>(t), i))
                    ++failed;
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failed.load(), 0);
    // Joining the threads only shows that posting has ended. Delivery still has to happen, until 8
    // * 10000 = 80000 messages are handled.
    ASSERT_TRUE(WaitUntil([&] { return total == kThreads * kPerThread; }));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(Post, OwnedPayloadIsFreedAfterTheHandlerAndStillAliveInsideIt)
{
    RecordingWindow target;
    ASSERT_TRUE(target.CreatePlain());
    const int destroyedBefore = Payload::destroyed.load();
    int valueSeen = 0;
    // Stays -1 if the handler never runs, so the 0 expected below also proves that it ran.
    int destroyedDuringHandler = -1;
    target.onMessage = [&](UINT, WPARAM, LPARAM l) -> LRESULT {
        valueSeen = reinterpret_cast<Payload*>(l)->value;
        destroyedDuringHandler = Payload::destroyed.load() - destroyedBefore;
        return 0;
    };
    EXPECT_TRUE(PostOwned(target.GetSafeHwnd(), WM_TEST_OWNED, 0, std::make_unique<Payload>(42)));
    // Waits for the destruction and not for the handler's call, because the payload outlives the
    // handler.
    ASSERT_TRUE(WaitUntil([&] { return Payload::destroyed.load() - destroyedBefore == 1; }));
    EXPECT_EQ(valueSeen, 42);
    EXPECT_EQ(destroyedDuringHandler, 0);
}

TEST(Post, PostToADestroyedWindowFreesItsPayloadAndCallsNothing)
{
    const int destroyedBefore = Payload::destroyed.load();
    RecordingWindow target;
    ASSERT_TRUE(target.CreatePlain());
    int handled = 0;
    target.onMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT { return ++handled; };
    const Hwnd hwnd = target.GetSafeHwnd();

    // Queued while alive, stale at delivery.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PostOwned(hwnd, WM_TEST_OWNED, 0, std::make_unique<Payload>(i)));
    EXPECT_TRUE(PostMessage(hwnd, WM_TEST_POST, 0, 0));
    target.DestroyWindow();
    EXPECT_FALSE(IsWindow(hwnd));

    // Stale at post time: refused, payload freed at once.
    EXPECT_FALSE(PostOwned(hwnd, WM_TEST_OWNED, 0, std::make_unique<Payload>(9)));
    EXPECT_FALSE(PostMessage(hwnd, WM_TEST_POST, 0, 0));
    // Only the refused payload is gone so far. The three queued ones are freed when their delivery
    // finds no window, which makes the 4 awaited below.
    EXPECT_EQ(Payload::destroyed.load() - destroyedBefore, 1);

    // A new window may take the same slot; the old handle must not reach it.
    RecordingWindow successor;
    ASSERT_TRUE(successor.CreatePlain());
    int successorHandled = 0;
    successor.onMessage = [&](UINT, WPARAM, LPARAM) -> LRESULT { return ++successorHandled; };
    EXPECT_NE(successor.GetSafeHwnd(), hwnd);

    // The plain message has no payload to count, so the pending count must reach 0 as well before
    // it is certain that nothing more can reach a handler.
    ASSERT_TRUE(WaitUntil([&] { return Payload::destroyed.load() - destroyedBefore == 4 && PendingPostCount() == 0; }));
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(successorHandled, 0);
    EXPECT_EQ(Payload::alive.load(), 0);
}

TEST(Post, InvalidateFromManyThreadsIsCoalescedIntoFewRepaints)
{
    RecordingWindow target;
    ASSERT_TRUE(target.CreatePlain());
    target.ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return CountOf(target.received, WM_PAINT) > 0; }));
    // Forgets the paint that came from showing the window, so that it does not count against the
    // limit below.
    target.received.clear();
    const Hwnd hwnd = target.GetSafeHwnd();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([hwnd] {
            for (int i = 0; i < 1000; ++i)
                Invalidate(hwnd);
        });
    for (auto& th : threads)
        th.join();
    ASSERT_TRUE(WaitUntil([&] { return CountOf(target.received, WM_PAINT) > 0 && PendingPostCount() == 0; }));
    // Four threads with 1000 calls each make 4000 requests, of which at most 8 paints may come.
    EXPECT_LE(CountOf(target.received, WM_PAINT), 8);
    Invalidate(Hwnd{});  // a null handle is ignored
}

TEST(Post, IsWindowAnswersFromAnyThread)
{
    RecordingWindow target;
    ASSERT_TRUE(target.CreatePlain());
    const Hwnd hwnd = target.GetSafeHwnd();
    // Both flags start at the opposite of the expected answer, so a thread that wrote nothing
    // would fail the test. Joining at once makes the plain bools readable here.
    bool aliveSeen = false;
    std::thread([&] { aliveSeen = IsWindow(hwnd); }).join();
    target.DestroyWindow();
    bool deadSeen = true;
    std::thread([&] { deadSeen = IsWindow(hwnd); }).join();
    EXPECT_TRUE(aliveSeen);
    EXPECT_FALSE(deadSeen);
    EXPECT_FALSE(IsWindow(Hwnd{}));
}

}  // namespace
