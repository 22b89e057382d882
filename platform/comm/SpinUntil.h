#pragma once
// A bounded look for a change another thread makes: cheaper than sleeping and being woken when the
// change mostly comes within microseconds.
#include "platform/comm/Endpoint.h"

namespace larnix {

// Looks until done() or the time `until` (the clock read every sixteenth look).
template <class Done>
void SpinUntil(Clock::time_point until, Done done)
{
    for (unsigned i = 1; !done(); ++i) {
        SpinPause();
        if (i % 16 == 0 && Clock::now() >= until)
            break;
    }
}

} // namespace larnix
