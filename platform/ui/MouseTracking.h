#pragma once
// TrackMouseEvent: a window asks to be told once when the pointer leaves it. UI thread only.
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/HandleTable.h"

inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    Hwnd hwndTrack{};
    DWORD dwHoverTime = 0;
};

// With TME_LEAVE the window receives WM_MOUSELEAVE (posted) once the pointer leaves its client area,
// or at once when the pointer is outside it already; the request then ends and must be made again.
// Asking again while a request stands changes nothing; TME_CANCEL | TME_LEAVE drops it. Hover
// tracking is not provided. FALSE for a window that does not exist or flags without TME_LEAVE.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
