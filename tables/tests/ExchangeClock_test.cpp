// The one exchange clock: the local clock plus the link's delta, a test's clock in its place, and
// the refresh that keeps the link's moment at it.
#include "tables/ExchangeClock.h"

#include "link/Link.h"

#include <gtest/gtest.h>

namespace {

Moment FixedClock() { return Moment{2026, 12, 14, 10, 10, 0, 0}; }

int SecondsBetween(const Moment& later, const Moment& earlier)
{
    return GetMomentDifference(later, earlier, kMomentSeconds);
}

TEST(ExchangeClock, IsTheLocalClockPlusTheDeltaUnlessATestPutsItsOwnInPlace)
{
    const int savedDelta = g_nClockDelta.load();
    const Moment savedOpen = g_LinkOpenMoment.load();
    g_nClockDelta.store(3600);
    Moment local;
    GetCurrentMoment(local);
    const int ahead = SecondsBetween(ExchangeClockNow(), local);
    EXPECT_GE(ahead, 3599);
    EXPECT_LE(ahead, 3602);

    const Moment refreshed = RefreshExchangeClock();
    EXPECT_EQ(CompareMoments(g_LinkOpenMoment.load(), refreshed), 0) << "the link's moment follows the clock";

    SetExchangeClock(&FixedClock);
    EXPECT_EQ(CompareMoments(ExchangeClockNow(), FixedClock()), 0);
    RefreshExchangeClock();
    EXPECT_EQ(CompareMoments(g_LinkOpenMoment.load(), FixedClock()), 0);
    SetExchangeClock(nullptr);
    EXPECT_GE(SecondsBetween(ExchangeClockNow(), local), 3599) << "the exchange's clock is back";

    g_nClockDelta.store(savedDelta);
    g_LinkOpenMoment.store(savedOpen);
}

}  // namespace
