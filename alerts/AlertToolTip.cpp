/*
 * Shows the details of one fired alert in a popup by its box. ShowFor copies the alert's cells
 * while it holds the fired list's gate, then measures them, works out the place and creates the
 * window. OnPaint draws from that copy and so needs no gate. m_nCurrent is the index shown, or -1;
 * OnDestroy resets it however the window goes.
 */
#include "alerts/AlertToolTip.h"

#include "alerts/AlertBox.h"
#include "alerts/AlertBoxLayout.h"
#include "alerts/AlertsList.h"

#include "toolkit/FECurWnd.h"
#include "toolkit/localisation/Localization.h"

#include "link/XHandle.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Monitors.h"
#include "platform/ui/MouseTracking.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/WinDefs.h"

#include <QWidget>

namespace {

constexpr std::uint32_t kTipNoteFormat = 0x810;
constexpr std::uint32_t kTipGoFormat = 0x811;
// A COLORREF has blue in its high byte, so this is RGB(180, 196, 212).
constexpr COLORREF kTipNoteBack = 0xD4C4B4;
constexpr COLORREF kTipGoBack = 0x585858;
constexpr COLORREF kTipWhite = RGB(255, 255, 255);
constexpr COLORREF kTipBlack = RGB(0, 0, 0);
constexpr COLORREF kTipEdgeGrey = 0x808080;
constexpr UINT kTipGoText = 6223;

CAlertLine TipCell(std::int32_t width, std::uint32_t format, COLORREF back, COLORREF text, QString value)
{
    CAlertLine cell;
    cell.m_nWidth = width;
    cell.m_nFormat = format;
    cell.m_crBack = back;
    cell.m_crText = text;
    cell.m_strText = std::move(value);
    return cell;
}

}  // namespace

// setWindowFlags replaces the flags the base class gave the widget; it does not add to them.
QWidget* CAlertToolTip::CreateWidget(const QString& className, DWORD style, QWidget* parent)
{
    QWidget* widget = CLocalizedWnd::CreateWidget(className, style, parent);
    if (widget) {
        // Topmost and never active: the pointer stays over the box and the focus where it was.
        widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::WindowStaysOnTopHint);
        widget->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    return widget;
}

// With alert 2 shown, ShowFor(2) does nothing, ShowFor(3) destroys the window and builds another,
// and ShowFor(-1) just destroys it.
void CAlertToolTip::ShowFor(int index)
{
    if (index != m_nCurrent) {
        if (GetSafeHwnd())
            DestroyWindow();
    } else if (GetSafeHwnd() || index == -1) {
        return;
    }
    // Set first, so that the early returns below leave no alert marked as shown.
    m_nCurrent = -1;
    if (index < 0 || !m_box.GetSafeHwnd())
        return;

    RECT box;
    try {
        // Throws XHandle when another thread keeps the gate past the wait; the catch then goes
        // without a tooltip. The gate is let go at the end of the try block, before the measuring
        // and the window's creation.
        CAlertsDataLock fired(m_box.GetOwner().Fired());
        const auto& records = m_box.GetOwner().Fired().records;
        // The list may have become shorter since the caller worked out the index.
        if (static_cast<std::size_t>(index) >= records.size())
            return;
        m_nCurrent = index;
        const CAlertRecord& alert = *records[static_cast<std::size_t>(index)];
        m_cells.assign(alert.m_Lines.begin(), alert.m_Lines.end());
        if (!alert.m_strNote.isEmpty())
            m_cells.push_back(TipCell(0, kTipNoteFormat, kTipNoteBack, kTipBlack, alert.m_strNote));
        QString go;
        if (alert.m_nAction != 0 || alert.m_nAction2 != 0)
            LoadLocalizedString(kTipGoText, go);
        // This cell is added with or without an action; without one its text stays empty.
        m_cells.push_back(TipCell(30, kTipGoFormat, kTipGoBack, kTipWhite, go));
        box = m_box.BoxScreenRect(index);
    } catch (const XHandle&) {
        m_nCurrent = -1;
        return;
    }

    Dc measure;
    // The same font as in OnPaint, or the measured cells would not fit the drawn text.
    measure.SelectObject(CFECurWnd::CListFont());
    const SIZE size = MeasureAlertCells(m_cells, [&measure](const QString& text, std::uint32_t format, const RECT& bounds) {
        RECT rect = bounds;
        // DT_CALCRECT makes DrawText size the rectangle and draw nothing.
        measure.DrawText(text, &rect, format | DT_CALCRECT);
        return rect;
    });
    const POINT at{box.left, box.bottom + 2};
    // A box with left 100 and bottom 40 and cells of 200 by 60 give a tip from (100, 42) to (300,
    // 102). That place stands when the monitor cannot be queried.
    RECT tip{at.x, at.y, at.x + size.cx, at.y + size.cy};
    MONITORINFO monitor;
    if (GetMonitorInfo(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor))
        tip = PlaceAlertToolTip(tip, box.top, monitor.rcWork);

    // Kept in a local across Create and put back afterwards, so that a reset of m_nCurrent on the
    // way does not lose it.
    const int current = m_nCurrent;
    Window* focus = Window::GetFocus();
    if (!Create(QStringLiteral("tooltips_class32"), QString(), WS_POPUP | WS_VISIBLE, tip, &m_box, 0)) {
        m_nCurrent = -1;
        return;
    }
    m_nCurrent = current;
    ShowWindow(SW_SHOWNOACTIVATE);
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    // The leave notice is asked for the box, not for the tooltip, since the pointer is over the
    // box.
    track.hwndTrack = m_box.GetSafeHwnd();
    TrackMouseEvent(&track);
    if (focus && focus != Window::GetFocus())
        focus->SetFocus();
}

void CAlertToolTip::OnPaint()
{
    const QRegion& region = GetPaintRegion();
    if (region.isEmpty())
        return;
    PaintDc dc(GetClientWidget(), region);
    const RECT client = GetClientRect();
    // The brush has no colour of its own: the desktop's tooltip colour.
    dc.FillSolidRect(client, GetSysColor(COLOR_INFOBK));
    dc.SelectObject(CFECurWnd::CListFont());
    dc.SetBkMode(TRANSPARENT);
    for (const CAlertLine& cell : m_cells) {
        const RECT& r = cell.m_rect;
        // The frame reaches 2 pixels out at the left and top and 1 at the right and bottom: a cell
        // at (10, 10, 60, 24) fills (8, 8, 61, 25). The edge below uses the same rectangle and
        // must change with it.
        dc.FillSolidRect(RECT{r.left - 2, r.top - 2, r.right + 1, r.bottom + 1}, cell.m_crBack);
        dc.SetTextColor(cell.m_crText);
        RECT text = r;
        dc.DrawText(cell.m_strText, &text, cell.m_nFormat);
        dc.Draw3dRect(RECT{r.left - 2, r.top - 2, r.right + 1, r.bottom + 1}, kTipEdgeGrey, kTipWhite);
    }
    // Drawn last, so that no cell covers the border.
    dc.Draw3dRect(client, kTipBlack, kTipBlack);
}

// Closing goes through OnDestroy, so a later ShowFor with the same index shows the tooltip again.
void CAlertToolTip::OnLButtonUp(UINT, POINT) { DestroyWindow(); }

void CAlertToolTip::OnRButtonUp(UINT, POINT) { DestroyWindow(); }

void CAlertToolTip::OnDestroy()
{
    m_nCurrent = -1;
    CLocalizedWnd::OnDestroy();
}
