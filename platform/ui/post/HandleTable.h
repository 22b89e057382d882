#pragma once

#include "platform/ui/post/Hwnd.h"

class PostTarget;

// The table behind every Hwnd: slot -> {generation, target}, guarded by one lock. Registering and
// retiring happen on the user-interface thread; IsWindow and resolving may be called from any thread
// (a resolved target is only safe to use on the user-interface thread).
namespace HandleTable {

Hwnd Register(PostTarget* target);
// The window is gone: its handle (and every copy) stops resolving at once.
void Retire(Hwnd hwnd);
// Points a live handle at another object (a control taken over by a member window object).
bool Retarget(Hwnd hwnd, PostTarget* target);
PostTarget* Resolve(Hwnd hwnd);
bool IsLive(Hwnd hwnd);

// Coalescing of cross-thread invalidation: true when the caller set the pending mark (and must queue
// the repaint), false when one is already pending or the handle is stale.
bool MarkInvalidatePending(Hwnd hwnd);
void ClearInvalidatePending(Hwnd hwnd);

}  // namespace HandleTable

// Any thread: the window exists (was created and not yet destroyed).
bool IsWindow(Hwnd hwnd);
