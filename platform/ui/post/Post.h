#pragma once

#include "platform/ui/post/HandleTable.h"
#include "platform/ui/post/Hwnd.h"
#include "platform/ui/post/Messages.h"
#include "platform/ui/post/WinTypes.h"

#include <memory>

class QEvent;

// The posting interface: callable from any thread, QtCore only. Posts are queued in one FIFO and
// delivered in order, one at a time, on the user-interface thread (the thread of the Qt application
// object), also while a modal dialog or menu runs its own loop. A post to a window that is gone by the
// time of delivery is dropped without calling anything.

// FALSE when the handle is stale at the time of the post (or there is no application object yet).
BOOL PostMessage(Hwnd hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// A post whose lParam is a heap payload. The layer owns it from here on: it is deleted after the
// handler returns, or at once when the message cannot be delivered (stale handle at post time or at
// delivery). The handler reads it through lParam and must not delete it.
template <class T>
BOOL PostOwned(Hwnd hwnd, UINT message, WPARAM wParam, std::unique_ptr<T> payload);

// Repaint the whole client area of the window soon; calls from any thread before the repaint are
// coalesced into one. Ignored for a stale handle.
void Invalidate(Hwnd hwnd);

// Says, in the ThreadSanitizer build, that the event may have been posted from another thread and
// is read from here on: for code that looks at every event before its receiver does (an
// application-wide event filter). Nothing in other builds.
void TakeOverPostedEvent(QEvent* event);

// Ends the innermost message loop of the user-interface thread, after the posts queued before it
// (the class library's WM_QUIT). Any thread.
void PostQuitMessage(int exitCode);

// Receives WM_QUIT when it reaches the front of the queue; installed by the application object.
using QuitHandler = void (*)(int exitCode);
void SetQuitHandler(QuitHandler handler);

// Number of posts waiting (tests and diagnostics).
std::size_t PendingPostCount();

// --- implementation detail of PostOwned ---
namespace PostDetail {
using Deleter = void (*)(void*);
BOOL PostWithPayload(Hwnd hwnd, UINT message, WPARAM wParam, void* payload, Deleter deleter);
}  // namespace PostDetail

template <class T>
BOOL PostOwned(Hwnd hwnd, UINT message, WPARAM wParam, std::unique_ptr<T> payload)
{
    T* raw = payload.release();
    return PostDetail::PostWithPayload(hwnd, message, wParam, raw, [](void* p) { delete static_cast<T*>(p); });
}
