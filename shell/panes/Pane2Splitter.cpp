/*
 * Turns mouse drags on the splitter bar into a choice between two positions. The mouse handlers
 * record the pointer's height and raise m_bSnapping around the base class call, and ClampTracker
 * moves the tracker only while that flag is up.
 */
#include "shell/panes/Pane2Splitter.h"

#include "shell/panes/TabLoWnd.h"

int CPane2Splitter::UpperRowFor(int clientHeight, int lowerHeight)
{
    return clientHeight - 2 * kBorder - kSplitterGap - lowerHeight;
}

int CPane2Splitter::BarTopFor(int clientHeight, int lowerHeight)
{
    // One border more than UpperRowFor gives, since the bar's top lies below the outer border and
    // row 0.
    return clientHeight - kBorder - kSplitterGap - lowerHeight;
}

void CPane2Splitter::OnLButtonDown(UINT flags, POINT point)
{
    m_mouseY = point.y;
    m_bMoved = false;
    SplitterWnd::OnLButtonDown(flags, point);
}

void CPane2Splitter::OnMouseMove(UINT flags, POINT point)
{
    if (GetTrackingHit() == noHit) {
        SplitterWnd::OnMouseMove(flags, point);
        return;
    }
    // Once another window holds the capture the drag cannot go on, so tracking ends.
    if (GetCapture() != this) {
        StopTracking(FALSE);
        return;
    }
    m_mouseY = point.y;
    m_bMoved = true;
    m_bSnapping = true;
    SplitterWnd::OnMouseMove(flags, point);
    m_bSnapping = false;
}

void CPane2Splitter::OnLButtonUp(UINT flags, POINT point)
{
    // The release places the tracker once more before the bar lands there.
    m_mouseY = point.y;
    m_bSnapping = GetTrackingHit() != noHit && m_bMoved;
    SplitterWnd::OnLButtonUp(flags, point);
    m_bSnapping = false;
}

void CPane2Splitter::ClampTracker(RECT& tracker, bool rowTracker)
{
    if (!rowTracker || !m_bSnapping)
        return;
    const int h = GetClientRect().bottom;
    const int m = m_nLowerMinHeight;
    // The halfway point of the full lower row decides. With h = 600 and m = 150 it is 450 + 75 =
    // 525: a mouse at 540 collapses the row, one at 500 or exactly 525 opens it.
    const bool collapse = m_mouseY > (h - m) + m / 2;
    const int height = tracker.bottom - tracker.top;
    tracker.top = BarTopFor(h, collapse ? kCollapsedHeight : m);
    tracker.bottom = tracker.top + height;
}

void CPane2Splitter::OnLButtonDblClk(UINT flags, POINT point)
{
    int lower = 0;
    int minimum = 0;
    GetRowInfo(1, lower, minimum);
    if (auto* pane = dynamic_cast<ILowerRowPane*>(GetParent())) {
        if (lower < kCollapsedHeight + 1)
            pane->ExpandLowerRow();
        else
            pane->SetLowerRowExpanded(false);
    }
    SplitterWnd::OnLButtonDblClk(flags, point);
}
