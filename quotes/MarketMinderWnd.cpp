/*
 * Shows one tab's instruments in a header window that holds the list and gives access to the table
 * object behind it. Settings may be loaded before the window exists: the view currency then waits
 * in the page, and Create passes it to CreateMinderHeader, which hands it to the list. Dropped
 * records go to the table object, and the list is told only when something was taken.
 */
#include "quotes/MarketMinderWnd.h"

#include "quotes/MinderFontHelperWnd.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ProfileWriter.h"

#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"

#include <algorithm>

namespace {

QString MMWndSection(int i) { return QStringLiteral("CMarketMinderWnd%1").arg(i); }

}  // namespace

// --- the header

CMMHeaderWnd::CMMHeaderWnd(const QString& settingsKey, StreamRegistry& registry)
    : THeaderWnd(kFlags, registry), m_strKey(settingsKey)
{
}

void CMMHeaderWnd::SetSort(int column, int code)
{
    // The shared sort state is set first, so that SortAndReset works with the new column and
    // direction. The repaint is skipped while the header has no window.
    SetMarketSortFromHeader(column, code);
    GetDataObject()->SortAndReset();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// --- one tab

CMarketMinderWnd::CMarketMinderWnd(int index, StreamRegistry& registry)
    : CFECurWnd(FE_VIEWRATE | FE_NOFONTMENU), m_nIndex(index),
      m_header(QStringLiteral("CMMHeaderWnd%1").arg(index), registry)
{
    MapMessage(WM_SETFONT, &CMarketMinderWnd::OnSetFontHere);
}

CMarketMinderWnd::~CMarketMinderWnd()
{
    // Destroyed here, the window goes while m_header still exists; members are destroyed only
    // after this body has run.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CMarketMinderWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                              Window* parent, UINT id)
{
    // The view currency read before the window existed survives the creation's linking.
    const QString rate = GetViewRate().currency;
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    return CreateMinderHeader(*this, m_header, GetList(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, kHeaderId,
                              kHelpContext, rate);
}

const AcceptedDrop* CMarketMinderWnd::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

int CMarketMinderWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    const int taken = GetDataObject().OnPaste(*records, 0, 0);
    if (taken)
        GetList().OnViewRateChanged();
    return taken;
}

void CMarketMinderWnd::LoadSettings(int i)
{
    GetDataObject().LoadList(i);
    const QString rate = ReadProfileString(QStringLiteral("ViewRate"), MMWndSection(i));
    // The messages carry the address of the local string; that works because SendMessage returns
    // only once the message has been handled.
    if (GetSafeHwnd()) {
        SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&rate));
        GetList().SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&rate));
    } else {
        SetViewRate(rate);
    }
    // Text that is no number, empty text included, converts to 0 and so leaves the flag FALSE.
    m_bViewStop = ReadProfileString(MMWndSection(i), QStringLiteral("ViewStop")).toInt() != 0 ? TRUE : FALSE;
}

void CMarketMinderWnd::SaveSettings(int i)
{
    GetDataObject().SaveList(i);
    GetProfileWriter().WriteProfileString(QStringLiteral("ViewRate"), MMWndSection(i), GetViewRate().currency);
    GetProfileWriter().WriteProfileInt(MMWndSection(i), QStringLiteral("ViewStop"), m_bViewStop ? 1 : 0);
}

void CMarketMinderWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // WM_SIZE also arrives while the page is being created, before Create has made the header.
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, 0, cx, cy);
}

void CMarketMinderWnd::OnSetFocus(Window*)
{
    if (m_header.GetSafeHwnd())
        m_header.SetFocus();
}

LRESULT CMarketMinderWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    OnSetFont(wParam, lParam);
    HandFontToList(GetList(), wParam, lParam);
    return 0;
}
