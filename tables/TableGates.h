#pragma once
// The two gates of a table object that others wait for: the synchronized gate (held from Open to
// the stream's synchronization) and the replication gate (to the end of a replication batch).
#include "platform/os/Sync.h"

#include <cstdint>

class TableGates {
public:
    // Takes both gates without waiting, so that each is held until the stream frees it.
    void Hold();
    void FreeSynchronized() { synchronized_.Release(); }
    void FreeReplicated() { replicated_.Release(); }
    // Waits for a gate and frees it again at once. Throws XHandle kind 5 (line 16) when the table
    // is not waitable. Never waits while this thread holds the registry lock (the stream that
    // frees the gate needs it), and never longer than kMaxTableWait.
    bool WaitSynchronized(bool waitable, std::uint32_t milliseconds) { return Wait(synchronized_, waitable, milliseconds); }
    bool WaitReplicated(bool waitable, std::uint32_t milliseconds) { return Wait(replicated_, waitable, milliseconds); }

private:
    static bool Wait(Semaphore& gate, bool waitable, std::uint32_t milliseconds);

    Semaphore synchronized_{1, 1};
    Semaphore replicated_{1, 1};
};
