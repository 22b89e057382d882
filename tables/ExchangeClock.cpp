/*
 * Gives the exchange time from an installed clock function, or else from the local clock shifted
 * by g_nClockDelta seconds.
 */
#include "tables/ExchangeClock.h"

#include "link/Link.h"

#include <atomic>

namespace {

std::atomic<ExchangeClockFn> g_exchangeClockFn{nullptr};

}  // namespace

void SetExchangeClock(ExchangeClockFn clock) { g_exchangeClockFn = clock; }

Moment ExchangeClockNow()
{
    // Loaded once, so a concurrent reset to null cannot come between test and call.
    if (const ExchangeClockFn clock = g_exchangeClockFn.load())
        return clock();
    Moment now;
    GetCurrentMoment(now);
    AddToMoment(now, kMomentSeconds, g_nClockDelta.load());
    return now;
}

Moment RefreshExchangeClock()
{
    const Moment now = ExchangeClockNow();
    g_LinkOpenMoment.store(now);
    return now;
}
