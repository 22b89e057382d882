/*
 * Records the height of a page's strip and, on each resize, pins the strip to the top and gives
 * the list the rest.
 */
#include "shell/panes/StripPageWnd.h"

#include <algorithm>

void CStripPageWnd::MeasureStrip()
{
    RECT strip{};
    StripWindow().GetWindowRect(&strip);
    m_nStripHeight = strip.bottom - strip.top;
}

void CStripPageWnd::LayOut()
{
    const RECT client = GetClientRect();
    // OnSize is virtual, so a page's own override runs here too.
    OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
}

void CStripPageWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (Window& strip = StripWindow(); strip.GetSafeHwnd())
        strip.MoveWindow(0, 0, StripWidth(cx), m_nStripHeight);
    // A strip 40 high in a client area 30 high leaves the list 0, not -10.
    if (Window& list = ListCompositeWindow(); list.GetSafeHwnd())
        list.MoveWindow(0, m_nStripHeight, cx, std::max(cy - m_nStripHeight, 0));
}
