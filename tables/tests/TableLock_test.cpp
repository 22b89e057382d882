// The table lock: a brief hold (a paint's copy) and a stream's changes exclude each other, whichever way a
// waiter waits (spinning on a brief hold, asleep on another); a brief hold is re-entrant and marks the
// thread as holding the lock like any other. The ThreadSanitizer build runs these threads too.
#include "tables/FEDataObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Rows written by a "stream" under plain holds while a "paint" copies them under brief ones: every copy
// sees a row set written whole, and no write is lost.
TEST(TableLockTest, BriefHoldsAndChangesExcludeEachOther)
{
    CriticalSection lock;
    std::vector<int> rows(40, 0);
    std::atomic<bool> stop{false};
    int torn = 0;
    int copies = 0;
    std::thread paint([&] {
        std::vector<int> copy;
        while (!stop) {
            TableLock held(lock, TableLock::Brief{});
            EXPECT_TRUE(TableLock::HeldByThisThread());
            {
                // A table read inside the copy enters the lock again.
                TableLock again(lock);
                copy = rows;
            }
            ++copies;
            for (const int row : copy)
                torn += row != copy.front();
        }
        EXPECT_FALSE(TableLock::HeldByThisThread());
    });
    constexpr int kChanges = 20000;
    for (int n = 1; n <= kChanges; ++n) {
        TableLock held(lock);
        for (int& row : rows)
            row = n;
        if (n == kChanges / 2)
            while (copies == 0) {
                // Lets the paint in at least once.
                lock.Leave();
                std::this_thread::yield();
                lock.Enter();
            }
    }
    stop = true;
    paint.join();
    EXPECT_EQ(torn, 0);
    EXPECT_GT(copies, 0);
    TableLock held(lock);
    EXPECT_EQ(rows.front(), kChanges);
    EXPECT_EQ(rows.back(), kChanges);
}

}  // namespace
