/*
 * Joins the selection panel and the orders list into one page and lets the panel's choices drive
 * the list. A choice arrives as WM_FE_NOTIFY and a dropped record through OnDataDropped; both end
 * in OnFilterNotify, which sets the table object's filter, reopens it and adjusts the price
 * display. The list is stacked under the panel by OnSize, with the height Create measured. The
 * view currency is read from the profile at construction and written back at destruction.
 */
#include "trades/AllQuotesWnd.h"

#include "trades/TradeListPage.h"
#include "trades/resources/AllQuotesSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/TradeSortOrder.h"

#include <algorithm>

namespace {

const QString kAqPageSection = QStringLiteral("OrdersWnd");
const QString kAqViewRateKey = QStringLiteral("ViewRate");
constexpr UINT kAqHeaderId = 1000;

void AqNothing(void*) {}
void AqNothingAt(void*, int) {}
void AqNothingBetween(void*, int, int) {}

}  // namespace

// --- the list

CAllQuotesHeader::CAllQuotesHeader(StreamRegistry& registry)
    : TFilteringHeader<CAllQuotesListWnd, CAllQuotesDataObject, CAllQuotesSizeInfo, CAllQuotesFilter,
                       CDragHeaderWnd>(kFlags, registry)
{
}

void CAllQuotesHeader::SortByColumn(int column, int code)
{
    // The globals change before Resort is called, so the new order is in place when the rows are
    // sorted, and the repaint comes after. With -1 held, code 2 on another column changes the
    // column and stays at -1.
    g_nAllQuotesSortColumn = column;
    if (code == 0)
        g_nAllQuotesSortDirection = 1;
    else if (code == 1)
        g_nAllQuotesSortDirection = -1;
    if (m_pData)
        m_pData->Resort();
    if (GetSafeHwnd())
        Invalidate();
}

// --- the page

const ListenerRoutines CAllQuotesWnd::kNoListener = {&AqNothing, &AqNothingBetween, &AqNothingAt, &AqNothingAt, &AqNothingAt};

CAllQuotesWnd::CAllQuotesWnd(StreamRegistry& registry)
    : CFECurWnd(FE_VIEWRATE | FE_DROPTARGET), m_header(registry)
{
    SetViewRate(ReadProfileString(kAqPageSection, kAqViewRateKey, QStringLiteral("USD")));
    // OnFilterNotify copies the selection into the table object and the header, so neither refers
    // to the payload once it is freed.
    MapMessage(WM_FE_NOTIFY, [this](WPARAM flag, LPARAM payload) -> LRESULT {
        // The layer owns the payload and frees it after the handler.
        if (const auto* selection = reinterpret_cast<const CItemGroup*>(payload))
            OnFilterNotify(*selection, static_cast<int>(flag));
        return 0;
    });
    MapMessage(WM_SETFONT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The base handler goes first because m_logFont is read after it.
        const LRESULT result = OnSetFont(wParam, lParam);
        // The list draws with a font of its own: it takes the page's and measures its rows again.
        CAllQuotesListWnd& list = m_header.GetListWindow();
        *list.GetLogFont() = m_logFont;
        list.UpdateRowHeight();
        if (list.GetSafeHwnd())
            list.Invalidate(TRUE);
        return result;
    });
}

CAllQuotesWnd::~CAllQuotesWnd()
{
    // OnDestroy reaches the table object through m_header, so the window has to go before the
    // members do.
    if (GetSafeHwnd())
        DestroyWindow();
    GetProfileWriter().WriteProfileString(kAqPageSection, kAqViewRateKey, GetViewRate().currency);
}

BOOL CAllQuotesWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                           Window* parent, UINT id)
{
    // Each step needs the one before it. A failure returns at once and leaves the windows already
    // made to the destructor.
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_filterDlg.Create(this))
        return FALSE;
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 200}, this, kAqHeaderId))
        return FALSE;
    RECT panel{};
    m_filterDlg.GetWindowRect(&panel);
    m_nPanelHeight = panel.bottom - panel.top;
    m_filterDlg.ShowWindow(SW_SHOW);
    // The panel shows the page's currency from the start.
    QString currency = GetViewRate().currency;
    // Sent, not posted: the message carries the address of a local string, which must live until
    // the handler returns.
    m_filterDlg.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&currency));
    // The page reacts to no table event; it is merely registered until OnDestroy, with its own
    // address as the key for removal.
    GetDataObject().AddListener(&kNoListener, this);
    RECT client{};
    GetClientRect(&client);
    // Called by hand because sizes that came earlier were laid out with a panel height of 0, and
    // the list still has its provisional rectangle.
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

void CAllQuotesWnd::OnDestroy()
{
    GetDataObject().RemoveListener(this);
    CFECurWnd::OnDestroy();
}

UINT CAllQuotesWnd::GetNewWindowCommand() { return ID_WINDOW_ORDERS; }

QString CAllQuotesWnd::GetNewWindowText() { return MakeLocalizedString(kAllQuotesNewWindowText); }

const AcceptedDrop* CAllQuotesWnd::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

Window* CAllQuotesWnd::GetListWnd() { return &m_header.GetListWindow(); }

LOGFONT* CAllQuotesWnd::GetLogFont() { return m_header.GetListFont(); }

// The panel keeps its height and the list takes the rest. With a panel of 80, a client height of
// 600 gives the list 520, and one of 50 gives 0 instead of -30. The handle checks cover sizes that
// come before the children exist.
void CAllQuotesWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_filterDlg.GetSafeHwnd())
        m_filterDlg.MoveWindow(0, 0, cx, m_nPanelHeight);
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, m_nPanelHeight, cx, std::max(0, cy - m_nPanelHeight));
}

void CAllQuotesWnd::OnSetFocus(Window* oldWindow)
{
    CFECurWnd::OnSetFocus(oldWindow);
    m_header.GetListWindow().SetFocus();
}

void CAllQuotesWnd::OnFilterNotify(const CItemGroup& selection, int flag)
{
    m_filterDlg.SelectIssue(selection);
    CAllQuotesDataObject& data = GetDataObject();
    {
        // The filter and its group flag change together under the table's lock, so a reader
        // holding it cannot see one without the other. The block ends before Reopen, which is
        // called with this lock released.
        TableLock lock(data.Lock());
        data.m_filter = selection;
        data.m_bGroup = selection.kind == 1;
    }
    m_header.GetFilter() = selection;
    data.Reopen();
    CAllQuotesListWnd& list = m_header.GetListWindow();
    // The reopened table brings other rows, so the old scroll position means nothing.
    if (list.GetSafeHwnd())
        list.ScrollTo(0);
    const bool single = selection.kind == 0 && !selection.name.isEmpty();
    // The flag is set for a single named instrument priced in percent; a group or "all" gets 0,
    // which takes away a flag left by an earlier choice.
    const int percent = single && IsIssuePricedInPercent(selection.name) == kViewRateNoCurrencies
                            ? kViewRateNoCurrencies
                            : 0;
    list.SetMenuFlags(WithPriceDisplayFlag(list.GetMenuFlags(), percent));
    m_filterDlg.SetMenuFlags(WithPriceDisplayFlag(m_filterDlg.GetMenuFlags(), percent));
    // SetMode posts the instrument once more, now with flag 0. A drop therefore passes through
    // here twice, and the second pass stops at this test.
    if (flag != 0 && single)
        m_filterDlg.SetMode(CAllQuotesFilterDlg::kModeIssue, true);
}

int CAllQuotesWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    // Stays empty when the record has no such column; an empty name is not a single instrument, so
    // the panel's mode is then not switched in spite of the flag 1.
    QString issue;
    const int column = records->FindColumn(QStringLiteral("issue_name"));
    if (column >= 0)
        issue = records->GetCellText(-1, column);
    CItemGroup selection;
    SetFilterIssue(selection, issue);
    OnFilterNotify(selection, 1);
    return 1;
}
