#pragma once
// The screens (monitors) and their work areas: the part of a screen that panels and docks leave
// free. UI thread only.
#include "platform/ui/GdiTypes.h"
#include "platform/ui/WinDefs.h"

#include <cstddef>
#include <vector>

// A screen by its place in the desktop's list; 0 is no screen.
using HMONITOR = std::size_t;

inline constexpr DWORD MONITOR_DEFAULTTONULL = 0;
inline constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
inline constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
inline constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

// The screen holding the point (screen coordinates); outside every screen, by flags: none, the
// primary one, or the nearest (the least distance to its rectangle).
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
// Its whole rectangle and work area; FALSE for no screen.
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

// Which of the rectangles holds the point, or else is the nearest to it: its index; -1 when there
// are none. The first one wins a tie.
int NearestRect(const std::vector<RECT>& rects, POINT point);
