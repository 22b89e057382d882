/*
 * Keeps a pop-up order grid as large as its rows and hands the chosen order to its owner. Row
 * notices go through FitToRows, which posts a message whose handler runs FitNow; that closes an
 * empty list, resizes a changed one and puts the focus row back in view. Choosing a row selects it
 * in the table, passes its id through NotifyOwner and then destroys the window. The fit flag,
 * laid-out count, top row and focus row are used from more than one thread, so they change under
 * the state lock.
 */
#include "orders/OrderListWnd.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>

namespace {

// The list's own request to fit itself, posted to itself by the stream's thread.
constexpr UINT kOrderListFitMessage = WM_USER + 0x2F0;
constexpr DWORD kOrderListStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VSCROLL;

}  // namespace

COrderListWnd::COrderListWnd() : CFEListWnd(FE_SHOWSELALWAYS)
{
    AttachSizeInfo(&m_sizeInfo);
    MapMessage(kOrderListFitMessage, &COrderListWnd::OnFitMessage);
}

COrderListWnd::~COrderListWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
    // m_sizeInfo is destroyed before the base class, so the base must let go of its pointer here.
    AttachSizeInfo(nullptr);
}

void COrderListWnd::FitToRows()
{
    StateLock lock(*this);
    if (m_bFitPosted || !ListHandle())
        return;
    // A failed post leaves the flag false, so the next notice tries again.
    m_bFitPosted = ::PostMessage(ListHandle(), kOrderListFitMessage) != FALSE;
}

LRESULT COrderListWnd::OnFitMessage(WPARAM, LPARAM)
{
    {
        StateLock lock(*this);
        // Cleared before the fit: a row that changes while FitNow runs then posts another fit
        // instead of being swallowed.
        m_bFitPosted = false;
    }
    FitNow();
    return 0;
}

void COrderListWnd::OnViewRateChanged() { FitToRows(); }

void COrderListWnd::OnDataRowChanged(int, int) { FitToRows(); }

void COrderListWnd::FitNow()
{
    if (!GetSafeHwnd())
        return;
    const int rows = CountShownRows();
    // The close is posted, so the window still exists when FitNow returns to its caller;
    // CreatePopup on an empty table therefore still returns true.
    if (rows == 0) {
        PostMessage(WM_CLOSE);
        return;
    }
    const int page = std::min(rows, kMaxShownRows);
    if (rows != GetLaidOutRows()) {
        // The scroll bar only when the rows do not fit, as the width allows for it.
        ShowScrollBar(SB_VERT, rows > kMaxShownRows);
        int width = NaturalWidth() + 2 * GetSystemMetrics(SM_CXDLGFRAME);
        if (rows > kMaxShownRows)
            width += GetSystemMetrics(SM_CXVSCROLL);
        const int height =
            2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYSMCAPTION) + GetRowHeight() * page;
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    }
    // The list's own refresh (count, top and focus rows, repaint), then the focus kept on the page.
    CFEListWnd::OnViewRateChanged();
    bool moved = false;
    {
        StateLock lock(*this);
        m_nLaidOutRows = rows;
        // With 30 rows and a page of 12 the top row is at most 18. If the rows drop to 15, a top
        // of 18 becomes 3, and a focus of 20 becomes 14, the last row of that page.
        m_nTopRow = std::max(std::min(m_nTopRow, rows - page), 0);
        const int old = m_nFocusRow;
        m_nFocusRow = std::max(std::min(m_nFocusRow, rows - 1), 0);
        m_nFocusRow = std::clamp(m_nFocusRow, m_nTopRow, m_nTopRow + page - 1);
        if (m_nFlags & FE_MULTISELECT)
            m_selection.insert(m_nFocusRow);
        moved = m_nFocusRow != old;
    }
    // Told after the lock is released, so handlers do not run while this function holds it.
    if (moved)
        NotifySelChange();
}

int COrderListWnd::NaturalWidth() const
{
    // Frame and scroll bar are left out; FitNow adds them.
    int width = 0;
    for (int column = 0; column < m_sizeInfo.GetColumnCount(); ++column)
        width += m_sizeInfo.GetMinWidth(column);
    return width;
}

void COrderListWnd::Choose()
{
    CFEDataObject* table = GetDataObject();
    // GetCurrentId reads the row SelectItem has just made current. If the selection fails nothing
    // is reported, but the list still closes.
    if (table && table->SelectItem(GetFocusRow()))
        NotifyOwner(table->GetCurrentId());
    // Checked after the notice, because the owner handles it synchronously and may already have
    // taken the focus, which destroys the window.
    if (GetSafeHwnd())
        DestroyWindow();
}

void COrderListWnd::OnEnterKey() { Choose(); }

void COrderListWnd::OnEscapeKey()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void COrderListWnd::OnLButtonDblClk(UINT, POINT) { Choose(); }

void COrderListWnd::OnKillFocus(Window* newWindow)
{
    CFEListWnd::OnKillFocus(newWindow);
    if (GetSafeHwnd())
        DestroyWindow();
}

bool COrderListWnd::CreatePopup(Window* owner, const RECT& rect, UINT titleId, CFEDataObject& table)
{
    const QString title = MakeLocalizedString(titleId);
    if (!CFECurWnd::Create(titleId == 391 ? QStringLiteral("AskOrderList") : QStringLiteral("BidOrderList"), title,
                           kOrderListStyle, rect, nullptr, 0))
        return false;
    m_hOwner = owner ? owner->GetSafeHwnd() : Hwnd{};
    AttachData(&table);
    // Needed before FitNow, which multiplies the row height by the page.
    UpdateRowHeight();
    {
        StateLock lock(*this);
        // Zero differs from any count FitNow lays out, so a reopened window is sized even when the
        // row count is the same as last time.
        m_nLaidOutRows = 0;
    }
    NotifySelChange();
    FitNow();
    return true;
}

void COrderListWnd::SendChosen(int orderId, int side)
{
    if (!m_hOwner)
        return;
    ::SendMessage(m_hOwner, WM_FE_ORDERCHOSEN, static_cast<WPARAM>(orderId), static_cast<LPARAM>(side));
}
