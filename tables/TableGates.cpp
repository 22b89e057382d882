/*
 * Uses semaphores of count one as gates that waiters pass through without keeping.
 */
#include "tables/TableGates.h"

#include "link/XHandle.h"
#include "tables/FEDataObject.h"

#include <algorithm>

void TableGates::Hold()
{
    // A gate already held just stays held.
    synchronized_.Wait(0);
    replicated_.Wait(0);
}

bool TableGates::Wait(Semaphore& gate, bool waitable, std::uint32_t milliseconds)
{
    if (!waitable)
        throw XHandle(5, 16);
    // Zero still tests the gate: an open one returns true.
    if (TableLock::HeldByThisThread())
        milliseconds = 0;
    milliseconds = std::min(milliseconds, kMaxTableWait);
    if (gate.Wait(milliseconds) != WAIT_OBJECT_0)
        return false;
    gate.Release();
    return true;
}
