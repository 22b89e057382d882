/*
 * Maps points to screens and screens to monitor data. A monitor handle is the screen's index in
 * Qt's list plus one, which leaves 0 for no monitor; it holds only while that list stays the same.
 */
#include "platform/ui/Monitors.h"

#include "platform/ui/GdiObjects.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cstdint>
#include <limits>

namespace {

// Squared distance to the nearest pixel of rect, 0 inside it. With left 0 and right 1920, x = 1920
// gives dx = 1920 - 1919 = 1. The 64-bit type leaves room for the squares.
std::int64_t DistanceSquared(const RECT& rect, POINT point)
{
    // Rectangles exclude their right and bottom edges.
    const std::int64_t dx = point.x < rect.left ? rect.left - point.x : point.x >= rect.right ? point.x - (rect.right - 1) : 0;
    const std::int64_t dy = point.y < rect.top ? rect.top - point.y : point.y >= rect.bottom ? point.y - (rect.bottom - 1) : 0;
    return dx * dx + dy * dy;
}

}  // namespace

// Ties keep the lowest index, since only a smaller distance replaces the best. An empty list gives
// -1.
int NearestRect(const std::vector<RECT>& rects, POINT point)
{
    int best = -1;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const std::int64_t distance = DistanceSquared(rects[i], point);
        if (distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    if (!qGuiApp)
        return 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<RECT> rects;
    for (const QScreen* screen : screens)
        rects.push_back(ToRect(screen->geometry()));
    const int nearest = NearestRect(rects, point);
    if (nearest < 0)
        return 0;
    // A point inside a screen gets that screen whatever the flags; they matter only for a point
    // outside all of them.
    if (rects[static_cast<std::size_t>(nearest)].Contains(point) || flags == MONITOR_DEFAULTTONEAREST)
        return static_cast<HMONITOR>(nearest) + 1;
    if (flags == MONITOR_DEFAULTTOPRIMARY) {
        const qsizetype primary = screens.indexOf(QGuiApplication::primaryScreen());
        return primary < 0 ? 0 : static_cast<HMONITOR>(primary) + 1;
    }
    return 0;
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info)
{
    if (!qGuiApp || !info || monitor == 0)
        return FALSE;
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The list is read anew, so a handle from before a screen was removed may now be out of range.
    if (monitor > static_cast<HMONITOR>(screens.size()))
        return FALSE;
    const QScreen* screen = screens[static_cast<qsizetype>(monitor - 1)];
    info->rcMonitor = ToRect(screen->geometry());
    info->rcWork = ToRect(screen->availableGeometry());
    info->dwFlags = screen == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
