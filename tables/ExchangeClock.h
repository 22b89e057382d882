#pragma once
// The exchange's clock, as every window and table of the workstation reads it: the local clock plus
// the difference [Time] Delta that the link keeps (g_nClockDelta), read afresh at each call on any
// thread. The quote windows' timers also keep g_LinkOpenMoment (the exchange's date and time as the
// order pages and the settlement dates read it) at this clock.
#include "link/Moment.h"

// A test's clock in place of the exchange's; null restores the exchange's.
using ExchangeClockFn = Moment (*)();
void SetExchangeClock(ExchangeClockFn clock);
Moment ExchangeClockNow();
// g_LinkOpenMoment := the exchange clock; the clock is returned. User-interface thread (the timers).
Moment RefreshExchangeClock();
