#pragma once

#include "toolkit/FECurWnd.h"

// A book window (a quote window, an aggregated-orders pane) made in the parent with its detail bar
// across the top of its client area, as high as the bar's template makes it; the bar's rectangle in
// the window's client coordinates. FALSE when the window or its bar cannot be made.
// What follows the bar is passed on to the bar's Create.
template <class Bar, class... BarArgs>
BOOL CreateWithDetailBar(CFECurWnd& window, const QString& className, const RECT& rect, Window* parent, UINT id,
                         Bar& bar, RECT& barRect, const BarArgs&... barArgs)
{
    if (!window.Create(className, {}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    if (!bar.Create(&window, barArgs...))
        return FALSE;
    RECT made{};
    bar.GetWindowRect(&made);
    window.ScreenToClient(&made);
    barRect = RECT{0, 0, rect.right - rect.left, made.bottom - made.top};
    bar.MoveWindow(barRect);
    return TRUE;
}
