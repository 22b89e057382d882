#pragma once

#include "toolkit/FECurWnd.h"

#include "platform/ui/GdiTypes.h"

class CFEListWnd;
class CSizeInfo;

// The plainest list with captions: a band of column captions over a list window (child 1002) that
// fills the rest of the client area, both drawn from one fixed column layout that the band owns. The
// user widens or narrows a column by dragging its right border in the band; the last border is not a
// sizing border. Columns cannot be moved, hidden or sorted here (the drag headers do that).
class CFEHeaderBaseWnd : public CFECurWnd {
public:
    // Owns the layout from here on.
    CFEHeaderBaseWnd(int flags, CSizeInfo* layout);
    ~CFEHeaderBaseWnd() override;

    using CFECurWnd::Create;
    // The band, then its list in the rest of the rectangle; the list's creation result, 0 when the band
    // itself was not created.
    virtual BOOL Create(DWORD style, const RECT& rect, Window* parent, UINT id);

    // The band's captions; the corner over the list's vertical scroll bar in the background colour.
    virtual void PaintHeader();
    virtual BOOL EraseBackground();
    // The embedded list window.
    virtual CFEListWnd* GetList() = 0;

    void GetMinSize(SIZE* size) override;
    // The list first; the band's own handlers only for what the list leaves.
    BOOL OnCmdMsg(UINT id, int code, CmdUI* ui) override;
    BOOL PaintWindow() override;

    CSizeInfo* GetSizeInfo() const { return m_pSizeInfo; }
    const RECT& GetListRect() const { return m_rcList; }
    int GetSizingColumn() const { return m_nSizingColumn; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSetFocus(Window* oldWindow) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

    int m_nSizingColumn = -1;
    RECT m_rcList{};
    CSizeInfo* m_pSizeInfo;

private:
    int HeaderHeight() const;

    // How far right of the press the dragged border lay: the border follows the mouse by the same step.
    int m_nGrabOffset = 0;
};

// WM_FE_SETHELPCONTEXT with the id to the window; its answer, 0 without a window.
LRESULT SetHelpContext(Window* window, int helpContext);
