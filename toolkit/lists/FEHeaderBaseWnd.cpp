/*
 * Paints a band of column captions and keeps a list window fitted below it, both working from one
 * column layout that the band deletes at its end. Creation, sizing and painting take the band's
 * height from that layout, so without a layout the height is 0 and nothing is painted. A border
 * drag runs through the three mouse handlers: the press records the column and the grab offset and
 * captures the mouse, each move passes the new border position to the layout, and the release ends
 * the capture and redraws the list.
 */
#include "toolkit/lists/FEHeaderBaseWnd.h"

#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderImages.h"
#include "toolkit/lists/SizeInfo.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QWidget>

namespace {

constexpr UINT kListId = 1002;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL;

}  // namespace

CFEHeaderBaseWnd::CFEHeaderBaseWnd(int flags, CSizeInfo* layout) : CFECurWnd(flags), m_pSizeInfo(layout)
{
    // The list posts its focus changes to its parent, which is this band. They are passed on with
    // the same parameters, so the window around the band still receives the row and the handle of
    // the list.
    MapMessage(WM_FE_SELCHANGED, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (GetParent())
            GetParent()->PostMessage(WM_FE_SELCHANGED, w, l);
        return 0;
    });
}

CFEHeaderBaseWnd::~CFEHeaderBaseWnd()
{
    // The list is a member of the derived window, gone by now: the band goes before the layout.
    if (GetSafeHwnd())
        DestroyWindow();
    delete m_pSizeInfo;
}

int CFEHeaderBaseWnd::HeaderHeight() const
{
    return m_pSizeInfo ? m_pSizeInfo->GetHeaderHeight() : 0;
}

BOOL CFEHeaderBaseWnd::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CFECurWnd::Create(QStringLiteral("CFEHeaderBaseWnd"), {}, style | WS_CLIPCHILDREN, rect, parent, id))
        return FALSE;
    // The rectangle comes in the parent's coordinates, the list's place is in the band's own. With
    // a band 20 high, a rectangle from (10,10) to (210,110) gives the list {0, 20, 200, 100}.
    m_rcList = RECT{0, HeaderHeight(), rect.right - rect.left, rect.bottom - rect.top};
    CFEListWnd* list = GetList();
    // The band's window exists by now although FALSE is returned; the destructor destroys it.
    if (!list)
        return FALSE;
    return list->Create(kListStyle, m_rcList, this, kListId);
}

BOOL CFEHeaderBaseWnd::PaintWindow()
{
    PaintHeader();
    return TRUE;
}

void CFEHeaderBaseWnd::PaintHeader()
{
    const QRegion& region = GetPaintRegion();
    if (region.isEmpty() || !m_pSizeInfo)
        return;
    PaintDc dc(GetClientWidget(), region);
    Font font;
    font.CreateFontIndirect(*GetLogFont());
    dc.SelectObject(font);
    const RECT client = GetClientRect();
    dc.FillSolidRect(RECT{0, 0, client.right, HeaderHeight()}, GetBackColor());
    m_pSizeInfo->PaintHeader(dc, GetBackColor());
    // The column widths add up to an unscrolled position; ScrollPoint turns it into the position
    // in the window, so the corner begins where the last caption ends.
    const int corner = m_pSizeInfo->ScrollPoint(m_pSizeInfo->GetTotalWidth(), false);
    dc.FillSolidRect(RECT{corner, 0, corner + GetSystemMetrics(SM_CXVSCROLL), HeaderHeight()}, GetBackColor());
}

BOOL CFEHeaderBaseWnd::EraseBackground()
{
    // Nothing is erased here: PaintHeader fills the band and the list covers the rest.
    return FALSE;
}

void CFEHeaderBaseWnd::GetMinSize(SIZE* size)
{
    if (!size)
        return;
    const int columns = m_pSizeInfo ? m_pSizeInfo->GetTotalWidth() : 0;
    size->cx = columns + GetSystemMetrics(SM_CXVSCROLL);
    size->cy = 2 * HeaderHeight();
}

BOOL CFEHeaderBaseWnd::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    CFEListWnd* list = GetList();
    if (list && list->GetSafeHwnd() && list->OnCmdMsg(id, code, ui))
        return TRUE;
    return CFECurWnd::OnCmdMsg(id, code, ui);
}

void CFEHeaderBaseWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // Kept current even while the list has no window, so that GetListRect answers for the latest
    // size; the move itself has to wait for the window.
    m_rcList = RECT{0, HeaderHeight(), cx, cy};
    CFEListWnd* list = GetList();
    if (!list || !list->GetSafeHwnd())
        return;
    list->MoveWindow(0, m_rcList.top, cx, cy - m_rcList.top, TRUE);
    list->Invalidate(TRUE);
}

void CFEHeaderBaseWnd::OnSetFocus(Window* oldWindow)
{
    CFECurWnd::OnSetFocus(oldWindow);
    CFEListWnd* list = GetList();
    if (list && list->GetSafeHwnd())
        list->SetFocus();
}

void CFEHeaderBaseWnd::OnLButtonDown(UINT, POINT point)
{
    CFEListWnd* list = GetList();
    if (list && list->GetSafeHwnd())
        list->SetFocus();
    if (!m_pSizeInfo)
        return;
    const int column = m_pSizeInfo->HitColumnEdge(point.x);
    if (column < 0)
        return;
    // The border's position is the sum of the widths up to and including its column. With widths
    // 50 and 70, unscrolled, the border of column 1 lies at 120; a press at 118 stores the offset
    // 2, and a move to 130 puts the border at 132, so it does not jump to the mouse.
    int edge = 0;
    for (int i = 0; i <= column; ++i)
        edge += m_pSizeInfo->GetColumnWidth(i);
    m_nGrabOffset = m_pSizeInfo->ScrollPoint(edge, false) - point.x;
    m_nSizingColumn = column;
    SetCapture();
}

void CFEHeaderBaseWnd::OnMouseMove(UINT, POINT point)
{
    if (!m_pSizeInfo)
        return;
    if (m_nSizingColumn < 0) {
        const bool overBorder = point.y < HeaderHeight() && m_pSizeInfo->HitColumnEdge(point.x) >= 0;
        GetClientWidget()->setCursor(overBorder ? HeaderCursor(IDC_HDRRESIZE) : QCursor(Qt::ArrowCursor));
        return;
    }
    m_pSizeInfo->DragColumnEdge(m_nSizingColumn, point.x + m_nGrabOffset);
    // Only this window is invalidated during the drag; the list gets its repaint on release.
    Invalidate(TRUE);
}

void CFEHeaderBaseWnd::OnLButtonUp(UINT, POINT)
{
    if (m_nSizingColumn < 0)
        return;
    m_nSizingColumn = -1;
    ReleaseCapture();
    CFEListWnd* list = GetList();
    if (list && list->GetSafeHwnd())
        list->Invalidate(TRUE);
}

LRESULT SetHelpContext(Window* window, int helpContext)
{
    if (!window || !window->GetSafeHwnd())
        return 0;
    return window->SendMessage(WM_FE_SETHELPCONTEXT, static_cast<WPARAM>(helpContext), 0);
}
