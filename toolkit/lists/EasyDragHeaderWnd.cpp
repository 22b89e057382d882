/*
 * Draws a band of column captions above a child list and lets the user resize the columns by their
 * edges. Create sizes the band from its font, loads the columns and then places the list below it.
 * The layout object holds widths and the scroll offset for both, so a resize changes the layout
 * first and then has the band and the list repainted. The band's colour can follow a currency that
 * comes from the parent or by message, and the columns are saved when the window is destroyed.
 */
#include "toolkit/lists/EasyDragHeaderWnd.h"

#include "toolkit/lists/ColumnTextMeasure.h"
#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/FECurWnd.h"
#include "toolkit/FETabCtrl.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/HeaderImages.h"
#include "toolkit/lists/SizeInfoEx.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QColor>
#include <QWidget>

#include <algorithm>

namespace {

constexpr UINT kEasyDragListId = 1002;
constexpr DWORD kEasyDragListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL;

}  // namespace

// Shifts the lightness in HSL and keeps hue and saturation. With scale the step is in thousandths
// of the present lightness, so 0.5 with step 100 becomes 0.55; without it the step is a 240th of
// the full range, so step 24 adds 0.1. The result is clamped to 0..1.
COLORREF ColorAdjustLuma(COLORREF colour, int step, bool scale)
{
    QColor c(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    float h = 0;
    float s = 0;
    float l = 0;
    c.getHslF(&h, &s, &l);
    const float delta = scale ? l * static_cast<float>(step) / 1000.0F : static_cast<float>(step) / 240.0F;
    l = std::clamp(l + delta, 0.0F, 1.0F);
    const QColor adjusted = QColor::fromHslF(h, s, l);
    return RGB(adjusted.red(), adjusted.green(), adjusted.blue());
}

CEasyDragHeaderWnd::CEasyDragHeaderWnd(int flags, CSizeInfoEx* layout)
    : m_nFlags(flags),
      m_bOwnBackground((flags & HDR_OWNBACKGROUND) != 0),
      m_pSizeInfo(layout),
      m_headerColor(GetSysColor(COLOR_BTNFACE)),
      m_fillColor(m_headerColor),
      m_baseColor(m_headerColor)
{
    m_lightEdge = ColorAdjustLuma(m_headerColor, m_nLumaStep, true);
    m_darkEdge = ColorAdjustLuma(m_headerColor, -m_nLumaStep, true);
    m_logFont = GetNonClientMetrics().lfStatusFont;
    m_font.CreateFontIndirect(m_logFont);
    // The margin moves the columns 30 pixels to the right, and CDragHeaderWnd reads a margin above
    // zero as the sign of a fixed first column.
    if (m_pSizeInfo && (flags & HDR_FIXEDFIRST))
        m_pSizeInfo->SetLeftMargin(30);
    MapMessage(WM_FE_SETVIEWRATE, &CEasyDragHeaderWnd::OnSetViewRateMessage);
    MapMessage(WM_FE_SETVIEWRATEIFSET, &CEasyDragHeaderWnd::OnSetViewRateMessage);
    MapMessage(WM_FE_SETTINGSCHANGED, &CEasyDragHeaderWnd::OnSettingsChangedMessage);
    MapMessage(WM_FE_SELCHANGED, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (GetParent())
            GetParent()->PostMessage(WM_FE_SELCHANGED, w, l);
        return 0;
    });
}

CEasyDragHeaderWnd::~CEasyDragHeaderWnd()
{
    // The constructor takes the layout without adding a reference, so this gives up the one handed
    // over by the caller.
    if (m_pSizeInfo)
        m_pSizeInfo->Release();
}

QString CEasyDragHeaderWnd::GetSettingsKey()
{
    // The nearest ancestor with a key that isn't empty wins; one that answers with an empty key is
    // passed over. If none has a key, the section name is just "Hdr".
    for (Window* w = GetParent(); w; w = w->GetParent()) {
        QString key;
        if (auto* curWnd = dynamic_cast<CFECurWnd*>(w))
            key = curWnd->QuerySettingsKey();
        else if (auto* dialog = dynamic_cast<CFECurDlg*>(w))
            key = dialog->QuerySettingsKey();
        else if (auto* tabs = dynamic_cast<CFETabCtrl*>(w))
            key = tabs->QuerySettingsKey();
        if (!key.isEmpty())
            return key;
    }
    return {};
}

void CEasyDragHeaderWnd::OnColumnResizing(int) {}

void CEasyDragHeaderWnd::OnColumnResized(int) {}

QString CEasyDragHeaderWnd::GetSectionName()
{
    return GetSettingsKey() + QStringLiteral("Hdr");
}

int CEasyDragHeaderWnd::GetHeaderHeight() const
{
    return m_pSizeInfo ? m_pSizeInfo->GetHeaderHeight() : 0;
}

BOOL CEasyDragHeaderWnd::Create(const QString& windowName, DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CLocalizedWnd::Create(QStringLiteral("CDragHeaderWnd"), windowName, style | WS_CLIPCHILDREN, rect, parent,
                               id))
        return FALSE;
    if (m_pSizeInfo) {
        // The height must be set before the list rectangle is worked out from it below. A text
        // height of 13 gives a band of 19.
        m_pSizeInfo->SetHeaderHeight(GetColumnTextMeasure().GetTextExtent(QStringLiteral("X"), &m_logFont).cy + 6);
        m_pSizeInfo->LoadColumns(GetSectionName());
    }
    m_listRect = RECT{0, GetHeaderHeight(), rect.right - rect.left, rect.bottom - rect.top};
    CFEListWnd* list = GetListWnd();
    if (!list || !list->Create(kEasyDragListStyle, m_listRect, this, kEasyDragListId))
        return FALSE;
    if (m_nFlags & HDR_VIEWRATECOLOR) {
        const QString currency = ParentCurrency();
        // The message carries the address of a local string, so it must be sent and not posted:
        // the string is gone when this function returns.
        list->SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&currency), 0);
        SetHeaderColor(CurrencyKeyColor(currency));
    } else {
        SetHeaderColor(GetSysColor(COLOR_BTNFACE));
    }
    return TRUE;
}

QString CEasyDragHeaderWnd::ParentCurrency()
{
    Window* parent = GetParent();
    if (!parent || parent->SendMessage(WM_FE_HASVIEWRATE) == 0)
        return QStringLiteral("USD");
    return ParentViewRate(*this).value_or(QStringLiteral("USD"));
}

void CEasyDragHeaderWnd::SetHeaderColor(COLORREF colour)
{
    m_headerColor = colour;
    m_fillColor = colour;
    m_lightEdge = ColorAdjustLuma(colour, m_nLumaStep, true);
    m_darkEdge = ColorAdjustLuma(colour, -m_nLumaStep, true);
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CEasyDragHeaderWnd::GetMinSize(SIZE* size) const
{
    if (!size)
        return;
    const int columns = m_pSizeInfo ? m_pSizeInfo->GetColumnCount() : 0;
    // Allows 5 pixels per shown column beside the scroll bar: four columns and a bar of 17 give
    // 37.
    size->cx = GetSystemMetrics(SM_CXVSCROLL) + 5 * columns;
    size->cy = 2 * GetHeaderHeight();
}

int CEasyDragHeaderWnd::ListCharWidth()
{
    CFEListWnd* list = GetListWnd();
    const LOGFONT* font = list ? list->GetLogFont() : nullptr;
    const SIZE extent = GetColumnTextMeasure().GetTextExtent(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), font);
    // The text has 52 letters, so a 26th of its width is that of two letters, and adding 1 before
    // halving rounds up. An extent of 364 gives 14, then 15 / 2 = 7.
    return std::max(1, static_cast<int>((extent.cx / 26 + 1) / 2));
}

LRESULT CEasyDragHeaderWnd::OnSetViewRateMessage(WPARAM wParam, LPARAM lParam)
{
    if (!wParam)
        return 0;
    const QString text = ViewRateText(wParam);
    SetHeaderColor((m_nFlags & HDR_VIEWRATECOLOR) ? CurrencyKeyColor(text) : m_headerColor);
    // The parent's handler may destroy this window while the message is being sent. The handle is
    // therefore kept in a local, and the descendants are told only if it still belongs to this
    // object.
    const Hwnd self = GetSafeHwnd();
    if (Window* parent = GetParent())
        parent->SendMessage(WM_FE_SETVIEWRATE, wParam, lParam);
    if (FromHandle(self) == this)
        SendMessageToDescendants(WM_FE_SETVIEWRATE, wParam, lParam, TRUE);
    return 1;
}

LRESULT CEasyDragHeaderWnd::OnSettingsChangedMessage(WPARAM wParam, LPARAM)
{
    if (wParam != kColorTableChanged)
        return 0;
    if (!(m_nFlags & HDR_VIEWRATECOLOR)) {
        // Setting the same colour again is not idle: it works out both edge colours anew and
        // repaints the band.
        SetHeaderColor(m_headerColor);
        return 0;
    }
    const QString currency = ParentCurrency();
    if (CFEListWnd* list = GetListWnd(); list && list->GetSafeHwnd())
        list->SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&currency), 0);
    SetHeaderColor(CurrencyKeyColor(currency));
    return 0;
}

void CEasyDragHeaderWnd::OnSize(UINT type, int cx, int cy)
{
    CLocalizedWnd::OnSize(type, cx, cy);
    m_listRect = RECT{0, GetHeaderHeight(), cx, cy};
    CFEListWnd* list = GetListWnd();
    // The list fills what the band leaves; a window lower than the band gives it height 0, not a
    // negative one.
    if (list && list->GetSafeHwnd())
        list->MoveWindow(0, m_listRect.top, cx, std::max(0, cy - m_listRect.top), TRUE);
}

void CEasyDragHeaderWnd::OnDestroy()
{
    // The section name is found by walking up the parents, so the columns are saved before the
    // base class handles the destruction.
    if (m_pSizeInfo)
        m_pSizeInfo->SaveColumns(GetSectionName());
    CLocalizedWnd::OnDestroy();
}

void CEasyDragHeaderWnd::OnPaint()
{
    const QRegion& region = GetPaintRegion();
    if (region.isEmpty())
        return;
    PaintDc dc(GetClientWidget(), region);
    PaintBand(dc, -1);
}

void CEasyDragHeaderWnd::PaintColumnCell(Dc& dc, int column, const RECT& cell, bool lightLeft, bool darkRight)
{
    dc.FillSolidRect(cell, m_fillColor);
    // A local string is needed because DT_MODIFYSTRING with DT_END_ELLIPSIS lets the drawing write
    // the shortened text back into it.
    QString caption = m_pSizeInfo->GetCaption(column);
    RECT text{cell.left + 3, cell.top + 3, cell.right - 3, cell.bottom - 3};
    dc.SetTextColor(m_textColor);
    dc.SetBkColor(m_fillColor);
    dc.DrawTextEx(&caption, &text,
                  m_pSizeInfo->GetColumnFormat(column) | DT_MODIFYSTRING | DT_END_ELLIPSIS | DT_SINGLELINE |
                      DT_VCENTER);
    if (darkRight) {
        dc.SelectObject(Pen(PS_SOLID, 1, m_darkEdge));
        dc.MoveTo(cell.right - 1, cell.top);
        dc.LineTo(cell.right - 1, cell.bottom);
    }
    if (lightLeft) {
        dc.SelectObject(Pen(PS_SOLID, 1, m_lightEdge));
        dc.MoveTo(cell.left, cell.top);
        dc.LineTo(cell.left, cell.bottom);
    }
}

void CEasyDragHeaderWnd::PaintBand(Dc& dc, int invertedColumn)
{
    if (!m_pSizeInfo)
        return;
    dc.SelectObject(m_font);
    const RECT client = GetClientRect();
    const int height = GetHeaderHeight();
    const int offset = m_pSizeInfo->GetScrollOffset();
    const int left = client.left + offset;
    const int top = 0;
    const int bottom = height;
    int x = left + 1;
    const int margin = m_pSizeInfo->GetLeftMargin();
    if (margin > 0) {
        dc.FillSolidRect(RECT{x, top + 1, x + margin, bottom - 1}, m_fillColor);
        dc.SelectObject(Pen(PS_SOLID, 1, m_darkEdge));
        dc.MoveTo(x + margin - 1, top + 1);
        dc.LineTo(x + margin - 1, bottom - 1);
        x += margin;
    }
    const int count = m_pSizeInfo->GetColumnCount();
    for (int i = 0; i < count; ++i) {
        const int width = m_pSizeInfo->GetColumnWidth(i);
        const RECT cell{x, top + 1, x + width, bottom - 1};
        PaintColumnCell(dc, i, cell, i > 0 || margin > 0, i + 1 < count);
        if (i == invertedColumn)
            dc.InvertRect(cell);
        x += width;
    }
    const int total = m_pSizeInfo->GetTotalWidth();
    dc.SelectObject(Pen(PS_SOLID, 1, m_darkEdge));
    dc.MoveTo(left, bottom - 1);
    // Each LineTo goes on from the last end point, also across the change of pen, so the order of
    // these calls forms the closed outline.
    dc.LineTo(left + total, bottom - 1);
    dc.LineTo(left + total, top);
    dc.SelectObject(Pen(PS_SOLID, 1, m_lightEdge));
    dc.LineTo(left, top);
    dc.LineTo(left, bottom - 1);
    // The first pixel right of the outline: a total width of 200 scrolled by -50 gives 151.
    const int rest = total + offset + 1;
    if (rest < client.right)
        dc.FillSolidRect(RECT{rest, 0, client.right, height}, m_bOwnBackground ? m_baseColor : m_fillColor);
}

// True means the press was on an edge and is now a resize with the mouse captured, so the caller
// must not handle it as a caption press.
bool CEasyDragHeaderWnd::BeginResize(POINT point)
{
    if (!m_pSizeInfo)
        return false;
    const CSizeInfoEx::ColumnHit hit = m_pSizeInfo->HitTest(point.x);
    if (hit.kind != CSizeInfoEx::HitKind::Edge)
        return false;
    m_nResizeColumn = hit.column;
    m_nMinResizeWidth = 2 * ListCharWidth();
    m_bCapturing = true;
    SetCapture();
    return true;
}

void CEasyDragHeaderWnd::ResizeTo(int x)
{
    const int left = m_pSizeInfo->GetColumnLeft(m_nResizeColumn);
    // A position that would make the column too narrow is ignored, and the column keeps its last
    // width.
    if (x <= left + m_nMinResizeWidth)
        return;
    const int oldRight = left + m_pSizeInfo->GetColumnWidth(m_nResizeColumn);
    m_pSizeInfo->SetColumnWidth(m_nResizeColumn, x - left);
    const int offset = m_pSizeInfo->GetScrollOffset();
    // When a scrolled column shrinks, the offset moves towards zero by the same amount: 20 pixels
    // less turn -50 into -30 and -10 into 0. The old right edge is therefore taken before the new
    // width is set.
    if (oldRight - x > 0 && offset < 0)
        m_pSizeInfo->SetScrollOffset(std::min(oldRight - x + offset, 0));
    OnColumnResizing(m_nResizeColumn);
    Invalidate(TRUE);
    UpdateListScroll();
    RepaintList();
}

void CEasyDragHeaderWnd::EndResize()
{
    // The hook needs the column's position, so it runs before m_nResizeColumn is cleared.
    OnColumnResized(m_nResizeColumn);
    if (m_bCapturing)
        ReleaseCapture();
    m_bCapturing = false;
    m_nResizeColumn = -1;
    Invalidate(TRUE);
}

void CEasyDragHeaderWnd::TrackCursor(POINT point)
{
    const bool edge = m_pSizeInfo && point.y < GetHeaderHeight() &&
                      m_pSizeInfo->HitTest(point.x).kind == CSizeInfoEx::HitKind::Edge;
    GetClientWidget()->setCursor(edge ? HeaderCursor(IDC_HDRRESIZE) : QCursor(Qt::ArrowCursor));
}

void CEasyDragHeaderWnd::UpdateListScroll()
{
    CFEListWnd* list = GetListWnd();
    if (list && list->GetSafeHwnd())
        list->UpdateHScroll();
}

void CEasyDragHeaderWnd::RepaintList()
{
    CFEListWnd* list = GetListWnd();
    if (list && list->GetSafeHwnd())
        list->Invalidate(TRUE);
}

void CEasyDragHeaderWnd::OnLButtonDown(UINT, POINT point)
{
    if (CFEListWnd* list = GetListWnd(); list && list->GetSafeHwnd())
        list->SetFocus();
    BeginResize(point);
}

void CEasyDragHeaderWnd::OnMouseMove(UINT, POINT point)
{
    // Without a resize in progress a move just updates the cursor over the edges.
    if (m_nResizeColumn < 0) {
        TrackCursor(point);
        return;
    }
    ResizeTo(point.x);
}

void CEasyDragHeaderWnd::OnLButtonUp(UINT, POINT)
{
    if (m_nResizeColumn >= 0)
        EndResize();
}
