#pragma once

#include "platform/ui/SplitterWnd.h"

// The two-row splitter of the middle pane (upper tab strip over lower tab strip). Its bar has two places
// only: the lower row at its full height (the lower strip's minimum height) or collapsed to its tab row
// (kCollapsedHeight); a drag snaps the tracker to whichever is nearer the mouse, and a double click on the
// bar switches between the two (through the pane, which lays the rows out).
class CPane2Splitter : public SplitterWnd {
public:
    static constexpr int kCollapsedHeight = 31;

    void SetLowerMinHeight(int height) { m_nLowerMinHeight = height; }
    int GetLowerMinHeight() const { return m_nLowerMinHeight; }

    // The height of row 0 that leaves the lower row the given height in a splitter of that client height
    // (what lies between: the bar and the outer borders); and where the bar's top then is.
    static int UpperRowFor(int clientHeight, int lowerHeight);
    static int BarTopFor(int clientHeight, int lowerHeight);

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void ClampTracker(RECT& tracker, bool rowTracker) override;

private:
    int m_nLowerMinHeight = 0;
    int m_mouseY = 0;
    bool m_bSnapping = false;  // set while the mouse places the tracker
    bool m_bMoved = false;     // the mouse moved since the bar was pressed: a plain click moves nothing
};
