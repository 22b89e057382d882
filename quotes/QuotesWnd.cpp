/*
 * Drives an order book window: a detail bar on top and, beneath it, either a bid and an ask list
 * side by side or a chart. The bar holds the current instrument; SelectIssue passes a new one to
 * the bar and to the panes that are visible, and ShowLists and ShowChart hand it to the panes they
 * reveal. Each list sits in a header window that owns the side's data source, so a list reaches
 * the quote window through two parents. Changes in the Limit table arrive on another thread, which
 * only invalidates or posts; rows are examined and repainted on the window's thread. Settings must
 * be in the data sources before an instrument is set, because that opens the books.
 */
#include "quotes/QuotesWnd.h"

#include "quotes/QuoteContainer.h"

#include "quotes/CounterOrder.h"
#include "quotes/CreateWithDetailBar.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ShellServices.h"
#include "toolkit/lists/SizeInfo.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/ToolkitUtilities.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/StandardCommands.h"

#include "link/Link.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/Limit.h"

// Shared by all quote windows. MakeChart sets it to 0 when a chart window cannot be created, which
// turns charts off for the rest of them too.
int g_chartsAvailable = 1;

namespace {

constexpr int kQuotesWndFlags = FE_VIEWRATE | FE_DROPTARGET | FE_VIEWSTOP;
// The lists have no font menu of their own: GetLogFont takes the quote window's font for them.
constexpr int kQuotesListFlags = FE_VIEWRATE | FE_VIEWSTOP | FE_NOFONTMENU;
constexpr UINT kQuotesBidId = 1001;
constexpr UINT kQuotesAskId = 1002;
constexpr UINT kQuotesChartCommand = 1148;
constexpr UINT kQuotesListsCommand = 1147;
constexpr UINT kQuotesChartPropertiesCommand = 1144;
constexpr UINT kQuotesPrevPane = 0xE151;
constexpr UINT kQuotesQuickOrderString = 386;
constexpr UINT kQuotesListsString = 393;
constexpr UINT kQuotesChartString = 394;
constexpr UINT kQuotesChartPropertiesString = 276;
// The same value as kDetailYieldColor in the detail bar, so the "PCT" key looks alike in the bar
// and in the lists while yields are shown.
constexpr COLORREF kQuotesYieldColor = 0xCCCCFF;
constexpr int kQuotesHelpContext = 1;

QString QuotesSection(int n) { return QStringLiteral("CQuotesWnd%1").arg(n); }


// Order-driven: flag 0x4, or 0x200000, or both 0x800 and 0x10000000.
bool QuotesOrderDriven(const CIssuesWideItem& issue)
{
    return (issue.type & (0x4 | 0x200000)) != 0 || issue.HasFlags800And10000000();
}

bool QuotesTradableIssue(const QString& name, CIssuesWideItem& issue)
{
    // The caller's item is overwritten even when the answer is false, so its fields are to be used
    // only after true.
    issue = CIssuesWideItem(name);
    return !name.isEmpty() && LookupIssue(issue) && !issue.IsAuctionIssue();
}

// The chart items at the top of a menu, when charts are available.
void QuotesAddChartItems(Menu& menu)
{
    if (!g_chartsAvailable)
        return;
    // The five entries are inserted at the top, one after another, so whatever the menu held
    // before now begins at position 5.
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, kQuotesListsCommand, MakeLocalizedString(kQuotesListsString));
    menu.InsertMenu(1, MF_BYPOSITION | MF_STRING, kQuotesChartCommand, MakeLocalizedString(kQuotesChartString));
    menu.InsertMenu(2, MF_BYPOSITION | MF_SEPARATOR);
    menu.InsertMenu(3, MF_BYPOSITION | MF_STRING, kQuotesChartPropertiesCommand,
                    MakeLocalizedString(kQuotesChartPropertiesString));
    menu.InsertMenu(4, MF_BYPOSITION | MF_SEPARATOR);
}

}  // namespace

// --- CQuotesListWnd

const ListenerRoutines CQuotesListWnd::kLimitListener = {
    &CQuotesListWnd::LimitReset,
    &CQuotesListWnd::LimitRowsMoved,
    &CQuotesListWnd::LimitRowInsertedOrDeleted,
    &CQuotesListWnd::LimitRowInsertedOrDeleted,
    &CQuotesListWnd::LimitRowChanged,
};

CQuotesListWnd::CQuotesListWnd(int flags) : CFEListWnd(flags)
{
    MapMessage(WM_FE_CONTROLCMD, &CQuotesListWnd::OnLimitRowChanged);
    MapMessage(WM_FE_SETVIEWRATEIFSET, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    // The menu command needs only an order-driven instrument and a shown row, unlike double click
    // and Enter, which also look at the focused row's firm.
    MapCommand(ID_QUICKORDER, [this] {
        if (m_pHeader && CanCounterOrder())
            m_pHeader->DoCounterOrder();
    });
    MapUpdateCommand(ID_QUICKORDER, [this](CmdUI* ui) { ui->Enable(CanCounterOrder()); });
    // Posted to the quote window, so this list's command handler has returned before ShowChart
    // hides the list.
    for (const UINT id : {kQuotesChartPropertiesCommand, kQuotesChartCommand})
        MapCommand(id, [this, id] {
            if (CQuotesWnd* wnd = QuotesWnd())
                wnd->PostMessage(WM_COMMAND, id);
        });
    MapUpdateCommand(kQuotesChartCommand, [this](CmdUI* ui) {
        CIssuesWideItem issue;
        // The chart takes the lists' place, so a menu opened on a list marks the list entry and
        // never the chart entry.
        ui->SetRadio(FALSE);
        ui->Enable(m_pHeader && QuotesTradableIssue(m_pHeader->GetIssue(), issue));
    });
    MapCommand(kQuotesListsCommand, [] {});
    MapUpdateCommand(kQuotesListsCommand, [](CmdUI* ui) { ui->SetRadio(TRUE); });
    MapCommand(ID_SHOWYIELD, [this] {
        if (CQuotesWnd* wnd = QuotesWnd())
            wnd->SetShowYield(true);
    });
    MapCommand(ID_SHOWPRICE, [this] {
        if (CQuotesWnd* wnd = QuotesWnd())
            wnd->SetShowYield(false);
    });
    MapUpdateCommand(ID_SHOWYIELD, [this](CmdUI* ui) { ui->SetRadio(QuotesWnd() && QuotesWnd()->ShowsYield()); });
    MapUpdateCommand(ID_SHOWPRICE, [this](CmdUI* ui) { ui->SetRadio(QuotesWnd() && !QuotesWnd()->ShowsYield()); });
}

CQuotesListWnd::~CQuotesListWnd()
{
    // Covers a list whose OnDestroy did not run; the flag keeps the listener from being removed
    // twice.
    if (m_bLimitListening && g_pAdminLimitDataObject)
        g_pAdminLimitDataObject->RemoveListener(this);
}

CQuotesWnd* CQuotesListWnd::QuotesWnd() const
{
    // The direct parent is the header window and its parent is the quote window. The result is
    // null when either is absent or of another type.
    Window* header = GetParent();
    return header ? dynamic_cast<CQuotesWnd*>(header->GetParent()) : nullptr;
}

BOOL CQuotesListWnd::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CFEListWnd::Create(style, rect, parent, id))
        return FALSE;
    // The listener routines use this copy from the Limit table's thread, so it is set before the
    // listener is added.
    m_hQuotesList = GetSafeHwnd();
    if (g_pAdminLimitDataObject && !m_bLimitListening) {
        g_pAdminLimitDataObject->AddListener(&kLimitListener, this);
        m_bLimitListening = true;
    }
    return TRUE;
}

void CQuotesListWnd::OnDestroy()
{
    if (m_bLimitListening && g_pAdminLimitDataObject)
        g_pAdminLimitDataObject->RemoveListener(this);
    m_bLimitListening = false;
    CFEListWnd::OnDestroy();
}

LOGFONT* CQuotesListWnd::GetLogFont()
{
    if (CQuotesWnd* wnd = QuotesWnd())
        return wnd->GetLogFont();
    return CFEListWnd::GetLogFont();
}

bool CQuotesListWnd::CanCounterOrder() const
{
    // Decides whether the menu command is enabled: a tradable, order-driven instrument and at
    // least one shown row.
    CIssuesWideItem issue;
    return m_pHeader && QuotesTradableIssue(m_pHeader->GetIssue(), issue) && QuotesOrderDriven(issue) &&
           CountShownRows() > 0;
}

bool CQuotesListWnd::TakesCounterOrder() const
{
    if (!m_pHeader)
        return false;
    CIssuesWideItem issue;
    if (!QuotesTradableIssue(m_pHeader->GetIssue(), issue) || !QuotesOrderDriven(issue))
        return false;
    // A row that does not exist gives an empty firm, which refuses the order, and so does a row of
    // the user's own firm.
    const QString firm = m_pHeader->GetRowFirm(GetFocusRow());
    return !firm.isEmpty() && firm != g_strLoginName1.Get();
}

void CQuotesListWnd::OnLButtonDblClk(UINT flags, POINT point)
{
    // A double click that cannot start an order falls back to the list's usual handling; Enter in
    // the same case does nothing.
    if (TakesCounterOrder()) {
        m_pHeader->DoCounterOrder();
        return;
    }
    CFEListWnd::OnLButtonDblClk(flags, point);
}

void CQuotesListWnd::OnEnterKey()
{
    if (TakesCounterOrder())
        m_pHeader->DoCounterOrder();
}

void CQuotesListWnd::PrepareContextMenu(Menu& menu)
{
    CFEListWnd::PrepareContextMenu(menu);
    // The chart items are inserted at 0 afterwards, so they end up on top and the quick order
    // entry moves from 0 to 5.
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_QUICKORDER, MakeLocalizedString(kQuotesQuickOrderString));
    menu.InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
    QuotesAddChartItems(menu);
    if (m_pHeader)
        AddPriceYieldItems(menu, m_pHeader->GetIssue());
}

// The Limit table's notices: its thread, its lock held.

bool CQuotesListWnd::GrantsUsersFirm(int index)
{
    // True when the Limit row's contra firm is the user's login name. Without a table, or when the
    // row cannot be copied, the answer is false and the notice is ignored.
    CAdminLimitDataObject* limits = g_pAdminLimitDataObject;
    CLimitItem row;
    return limits && limits->CopyItemById(limits->GetItemId(index), row) &&
           row.GetContraFirm() == g_strLoginName1.Get();
}

// A reset names no rows, so the whole list is repainted.
void CQuotesListWnd::LimitReset(void* context) { ::Invalidate(static_cast<CQuotesListWnd*>(context)->m_hQuotesList); }

void CQuotesListWnd::LimitRowsMoved(void* context, int lower, int higher)
{
    // Either of the two rows is enough, since both have changed place.
    if (GrantsUsersFirm(lower) || GrantsUsersFirm(higher))
        ::Invalidate(static_cast<CQuotesListWnd*>(context)->m_hQuotesList);
}

void CQuotesListWnd::LimitRowInsertedOrDeleted(void* context, int index)
{
    if (GrantsUsersFirm(index))
        ::Invalidate(static_cast<CQuotesListWnd*>(context)->m_hQuotesList);
}

void CQuotesListWnd::LimitRowChanged(void* context, int index)
{
    // Only the index travels to the window's thread, where OnLimitRowChanged finds the quote rows
    // to repaint.
    if (GrantsUsersFirm(index))
        ::PostMessage(static_cast<CQuotesListWnd*>(context)->m_hQuotesList, WM_FE_CONTROLCMD,
                    static_cast<WPARAM>(index));
}

LRESULT CQuotesListWnd::OnLimitRowChanged(WPARAM limitRow, LPARAM)
{
    CAdminLimitDataObject* limits = g_pAdminLimitDataObject;
    // A hidden list needs no work, as it is painted afresh when shown.
    if (!limits || !IsWindowVisible() || !m_pDataObject)
        return 0;
    // The Limit table's lock, then the quote table's.
    TableLock limitLock(limits->Lock());
    CLimitItem limit;
    // The index was posted, so the table may have shrunk in the meantime; the bound is checked
    // under the lock that also covers the copy.
    if (static_cast<int>(limitRow) >= limits->GetCount() ||
        !limits->CopyItemById(limits->GetItemId(static_cast<int>(limitRow)), limit))
        return 0;
    const QString firm = limit.GetFirmName();
    TableLock quoteLock(m_pDataObject->Lock());
    const int top = m_nTopRow;
    // One row beyond a full page is included for a row that is partly visible. With top 10 and 20
    // rows a page, 100 rows give 10 to 30 and 25 rows give 10 to 24.
    const int last = std::min(m_nRowCount, top + m_nPageRows + 1);
    for (int row = top; row < last; ++row) {
        if (m_pHeader && m_pHeader->GetRowFirm(row) == firm) {
            InvalidateRow(row);
            ++m_nLimitRepaints;
        }
    }
    return 0;
}

// --- TQuoteHeaderWnd

template <class Item>
TQuoteHeaderWnd<Item>::TQuoteHeaderWnd(StreamRegistry& registry) : Base(kQuotesListFlags, registry)
{
    // The list asks its header for the instrument, for a row's firm and for the counter order, so
    // the header hands itself over here.
    this->m_list.SetCounterOrder(this);
}

template <class Item>
void TQuoteHeaderWnd<Item>::SetIssue(const QString& issue)
{
    TQuoteDataSource<Item>* side = this->GetDataObject();
    // The name is stored first because Reopen takes no argument and works from the source's own
    // state. Setting the same name again still reopens the book, which OnSetViewStopMessage relies
    // on.
    side->m_strIssue = issue;
    m_nPercentFlag = IsIssuePricedInPercent(issue);
    if (issue.isEmpty())
        side->CloseBook();
    else
        side->Reopen();
    // A new book is shown from its first row, not from the old scroll position.
    if (this->m_list.GetSafeHwnd())
        this->m_list.ScrollTo(0);
}

template <class Item>
void TQuoteHeaderWnd<Item>::RefreshRecent()
{
    // Called at every timer tick; the list is repainted only when the source reports a change.
    if (this->GetDataObject()->RefreshRecentFlags() && this->m_list.GetSafeHwnd())
        this->m_list.Invalidate(FALSE);
}

template <class Item>
void TQuoteHeaderWnd<Item>::DoCounterOrder()
{
    // No order can be composed for some rows, and then nothing is opened.
    std::optional<CounterOrder> order = ComposeCounterOrder(*this->GetDataObject(), this->m_list.GetFocusRow());
    if (!order)
        return;
    const CQuotesWnd* wnd = dynamic_cast<CQuotesWnd*>(this->GetParent());
    // Passes a pointer into the local order, which is valid only until this method returns.
    // Without a quote window as parent the last field is false.
    OpenQuickOrder({&*order, this, wnd && wnd->m_bHandOverFailedOrders});
}

template <class Item>
QString TQuoteHeaderWnd<Item>::GetIssue() const
{
    return this->GetDataObject()->m_strIssue;
}

template <class Item>
QString TQuoteHeaderWnd<Item>::GetRowFirm(int row) const
{
    TQuoteDataSource<Item>* side = this->GetDataObject();
    // One lock covers the bound check and the copy, so the row cannot disappear between them. A
    // negative row, as when nothing has the focus, gives an empty firm.
    TableLock lock(side->Lock());
    Item item;
    if (row < 0 || row >= side->GetCount() || !side->CopyItemById(side->GetItemId(row), item))
        return {};
    return item.firm_name;
}

template <class Item>
COLORREF TQuoteHeaderWnd<Item>::GetKeyColor(const QString& code)
{
    const CQuotesWnd* wnd = dynamic_cast<CQuotesWnd*>(this->GetParent());
    if (code == u"PCT" && wnd && wnd->ShowsYield())
        return kQuotesYieldColor;
    return Base::GetKeyColor(code);
}

template <class Item>
LOGFONT* TQuoteHeaderWnd<Item>::GetLogFont()
{
    // Asks the quote window, which in turn asks its container if it has one, so a page's font
    // reaches both headers and lists.
    if (auto* parent = dynamic_cast<CFECurWnd*>(this->GetParent()))
        return parent->GetLogFont();
    return Base::GetLogFont();
}

template <class Item>
void TQuoteHeaderWnd<Item>::PaintHeader()
{
    CSizeInfo* layout = this->GetSizeInfo();
    // The buffered drawing below is used only with charts available, a layout present and
    // transparency mode on; otherwise the base paints.
    if (!g_chartsAvailable || !layout || !GetShellServices().TransparencyMode()) {
        Base::PaintHeader();
        return;
    }
    const QRegion& region = this->GetPaintRegion();
    if (region.isEmpty())
        return;
    PaintDc dc(this->GetClientWidget(), region);
    const RECT client = this->GetClientRect();
    const int height = layout->GetHeaderHeight();
    // Width and height are kept at 1 or more, because a bitmap cannot have an empty side.
    const int width = std::max(1, static_cast<int>(client.right));
    // Double-buffered, over a button-face band: the captions of the plain band in the window's font.
    Dc memory;
    memory.CreateCompatibleDC(&dc);
    Bitmap band;
    band.CreateCompatibleBitmap(width, std::max(1, height));
    memory.SelectObject(band);
    Font font;
    font.CreateFontIndirect(*GetLogFont());
    memory.SelectObject(font);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    memory.FillSolidRect(RECT{0, 0, width, height}, face);
    // The qualified name calls CSizeInfo's own version even if the layout's class overrides it.
    layout->CSizeInfo::PaintHeader(memory, face);
    // The strip to the right of the last column, one scroll bar wide, gets the list's background
    // instead of the button face.
    const int corner = layout->ScrollPoint(layout->GetTotalWidth(), false);
    memory.FillSolidRect(RECT{corner, 0, corner + GetSystemMetrics(SM_CXVSCROLL), height}, this->GetBackColor());
    // The finished band reaches the screen in one copy, so the intermediate fills are never seen.
    dc.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
}

// The member bodies exist only in this file, so both sides must be instantiated here for other
// files to link with them.
template class TQuoteHeaderWnd<CQuoteBidItem>;
template class TQuoteHeaderWnd<CQuoteAskItem>;

// --- CQuotesWnd

CQuotesWnd::CQuotesWnd(StreamRegistry& registry)
    : CFECurWnd(kQuotesWndFlags), m_bid(registry), m_ask(registry), m_chart(this, nullptr, registry)
{
    MapMessage(WM_FE_SETISSUE, &CQuotesWnd::OnSetIssueMessage);
    MapMessage(WM_FE_SETVIEWSTOP, &CQuotesWnd::OnSetViewStopMessage);
    MapMessage(WM_FE_SETVIEWRATEIFSET, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    // The bar's hidden edit posts this command when it gets the focus, and Shift reverses the
    // direction as it does for tabbing.
    MapCommand(ID_NEXT_PANE, [this] { OnNextPane((GetKeyState(VK_SHIFT) & 0x8000) != 0); });
    MapCommand(kQuotesPrevPane, [this] { OnNextPane(true); });
    MapCommand(kQuotesListsCommand, [this] { ShowLists(); });
    MapUpdateCommand(kQuotesListsCommand, [this](CmdUI* ui) { ui->SetRadio(m_bShowChart == 0); });
    MapCommand(kQuotesChartCommand, [this] { ShowChart(); });
    MapUpdateCommand(kQuotesChartCommand, [this](CmdUI* ui) {
        CIssuesWideItem issue;
        ui->SetRadio(m_bShowChart != 0);
        ui->Enable(QuotesTradableIssue(m_bar.GetIssue(), issue));
    });
    MapCommand(kQuotesChartPropertiesCommand, [this] {
        // The chart may not exist yet, so it is created before its dialog is opened.
        if (MakeChart())
            m_chart.ShowPropertiesDialog();
    });
    MapCommand(ID_FONT_WND, [this] {
        OnFont();
        if (g_chartsAvailable && m_chart.GetSafeHwnd())
            m_chart.ApplyChartFont(m_logFont);
    });
}

CQuotesWnd::~CQuotesWnd()
{
    // Destroyed here while the bar, lists and chart are still alive as members.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CQuotesWnd::Create(const RECT& rect, Window* parent, UINT id)
{
    // A page lays its windows out in its font at once: their bars are made in it.
    const LOGFONT* barFont = m_pContainer ? GetLogFont() : nullptr;
    if (!CreateWithDetailBar(*this, QStringLiteral("CQuotesWnd"), rect, parent, id, m_bar, m_rcBar, barFont))
        return FALSE;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The bar is made first because its height decides where the lists begin. At width 801 the bid
    // side spans 0 to 400 and the ask side 400 to 801.
    const int barHeight = m_rcBar.bottom - m_rcBar.top;
    m_rcBid = RECT{0, barHeight, width / 2, height};
    m_rcAsk = RECT{width / 2, barHeight, width, height};
    m_bid.Create(WS_CHILD, m_rcBid, this, kQuotesBidId);
    m_ask.Create(WS_CHILD, m_rcAsk, this, kQuotesAskId);
    // A negative number means no saved section, so MakeChart loads the chart's defaults alone. It
    // must be set before MakeChart is called.
    m_nChartSettings = -1;
    if (!m_bChartOnDemand)
        MakeChart();
    m_bid.ShowWindow(SW_SHOW);
    m_ask.ShowWindow(SW_SHOW);
    m_bar.ShowWindow(SW_SHOW);
    SetTimer(QUOTES_RECENT_TIMER, kQuotesRecentMilliseconds);
    SendMessage(WM_FE_SETHELPCONTEXT, kQuotesHelpContext);
    return TRUE;
}

void CQuotesWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // The first size message can come before the bar exists, and then there is nothing to place.
    if (!m_bar.GetSafeHwnd())
        return;
    const int h = m_rcBar.bottom - m_rcBar.top;
    m_rcBar.right = m_rcBar.left + cx;
    m_bar.MoveWindow(m_rcBar.left, m_rcBar.top, cx - m_rcBar.left, h);
    m_rcBid = RECT{0, h, cx / 2, cy};
    m_rcAsk = RECT{cx / 2, h, cx, cy};
    m_bid.MoveWindow(0, h, cx / 2, cy - h);
    // The ask side takes the odd pixel: at 801 the bid is 400 wide and the ask 401, leaving no
    // gap.
    m_ask.MoveWindow(cx / 2, h, cx - cx / 2, cy - h);
    // A chart that is not on display is left alone, since ShowChart places it from the client size
    // when it is shown.
    if (g_chartsAvailable && m_chart.GetSafeHwnd() && m_bShowChart)
        m_chart.MoveWindow(0, h, cx, cy - h);
}

void CQuotesWnd::OnSetFocus(Window*)
{
    if (m_bar.GetSafeHwnd())
        m_bar.SetFocus();
}

void CQuotesWnd::OnNextPane(bool backwards)
{
    Window* focus = Window::GetFocus();
    const auto within = [focus](Window& w) { return focus && (focus == &w || w.IsChild(focus)); };
    // Forward goes bar, bid, ask and back to the bar; backwards goes bar, ask, bid. The bid list
    // is the default, so it is reached from the bar going forward, from the ask going backwards,
    // and from anywhere outside the three.
    Window* next = &m_bid;
    if (backwards) {
        if (within(m_bid))
            next = &m_bar;
        else if (within(m_bar))
            next = &m_ask;
    } else if (within(m_bid)) {
        next = &m_ask;
    } else if (within(m_ask)) {
        next = &m_bar;
    }
    if (next == &m_bid)
        m_bid.GetListWindow().SetFocus();
    else if (next == &m_ask)
        m_ask.GetListWindow().SetFocus();
    else
        m_bar.IssueCombo().SetFocus();
}

LRESULT CQuotesWnd::OnSetIssueMessage(WPARAM, LPARAM issue)
{
    // The string is used only during this call; nothing keeps the pointer.
    if (issue)
        SelectIssue(*reinterpret_cast<const QString*>(issue));
    return 0;
}

void CQuotesWnd::SelectIssue(const QString& name)
{
    CIssuesWideItem issue;
    // An empty, unknown or auction instrument leaves the bar, lists and chart as they are.
    if (!QuotesTradableIssue(name, issue))
        return;
    m_bar.SetIssue(name);
    // A hidden side is skipped, so no book is opened for it; ShowLists gives it the bar's
    // instrument when it comes back.
    if (m_bid.IsWindowVisible())
        m_bid.SetIssue(name);
    if (m_ask.IsWindowVisible())
        m_ask.SetIssue(name);
    if (g_chartsAvailable && m_chart.GetSafeHwnd() && m_chart.IsWindowVisible())
        m_chart.SetIssue(name);
    // Yield display makes no sense for other kinds, so the command goes through the bid list,
    // whose handler calls SetShowYield(false) for both sides.
    if (!issue.IsKind1Or4() && m_bid.GetListWindow().GetSafeHwnd())
        m_bid.GetListWindow().SendMessage(WM_COMMAND, ID_SHOWPRICE);
}

LRESULT CQuotesWnd::OnSetViewStopMessage(WPARAM stop, LPARAM lParam)
{
    if (!OnSetViewStop(stop, lParam))
        return 0;
    // Both sources take the new value first; setting each side's unchanged instrument again then
    // reopens its book with it.
    m_bid.GetDataObject()->m_bViewStop = static_cast<int>(stop);
    m_ask.GetDataObject()->m_bViewStop = static_cast<int>(stop);
    m_bid.SetIssue(m_bid.GetIssue());
    m_ask.SetIssue(m_ask.GetIssue());
    return 1;
}

void CQuotesWnd::OnTimer(UINT_PTR id)
{
    if (id != QUOTES_RECENT_TIMER) {
        CFECurWnd::OnTimer(id);
        return;
    }
    // The clock is brought up to date before the two sides refresh their recent marks.
    RefreshExchangeClock();
    m_bid.RefreshRecent();
    m_ask.RefreshRecent();
}

// The bid side speaks for both, because SetShowYield and LoadSettings always write the two flags
// together.
bool CQuotesWnd::ShowsYield() const { return m_bid.GetDataObject()->m_bShowYield != 0; }

void CQuotesWnd::SetShowYield(bool yield)
{
    m_bid.GetDataObject()->m_bShowYield = yield ? 1 : 0;
    m_ask.GetDataObject()->m_bShowYield = yield ? 1 : 0;
    RepaintAll();
    // The colour of "PCT" depends on ShowsYield, so the children are told that the colour table
    // changed, after the flags are in place.
    SendMessageToDescendants(WM_FE_SETTINGSCHANGED, kColorTableChanged);
}

void CQuotesWnd::RepaintAll()
{
    Invalidate(TRUE);
    if (m_bar.GetSafeHwnd())
        m_bar.Invalidate(TRUE);
    m_bid.Invalidate(TRUE);
    m_ask.Invalidate(TRUE);
}

bool CQuotesWnd::MakeChart()
{
    if (!g_chartsAvailable || !GetSafeHwnd())
        return false;
    // Calling again with a chart in place is harmless and reports success without loading
    // anything.
    if (m_chart.GetSafeHwnd())
        return true;
    // The size is provisional; ShowChart moves the chart to its real place.
    if (!m_chart.Create(WS_CHILD, RECT{0, 0, 100, 100}, this, CChartWindow::kWindowId)) {
        g_chartsAvailable = 0;
        return false;
    }
    // The chart takes what it would have taken, in the same order, had it been made with the window.
    m_chart.LoadSettings(-1);
    m_chart.ApplyColors();
    if (m_nChartSettings >= 0) {
        m_chart.LoadSettings(m_nChartSettings);
        m_chart.ApplyColors();
    }
    if (GetViewRate().IsValid()) {
        const QString currency = GetViewRate().currency;
        // Sent rather than posted, since it carries the address of a local string.
        m_chart.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&currency));
    }
    m_chart.ApplyChartFont(m_logFont);
    return true;
}

void CQuotesWnd::ApplyChartDefaults()
{
    if (!g_chartsAvailable || !GetSafeHwnd())
        return;
    if (!m_chart.GetSafeHwnd()) {
        // A chart made later starts from the defaults alone.
        m_nChartSettings = -1;
        return;
    }
    m_chart.LoadSettings(-1);
    m_chart.ApplyColors();
    m_chart.ApplyChartFont(m_logFont);
    m_chart.Refresh();
}

void CQuotesWnd::ShowLists()
{
    // SelectIssue skips hidden lists, so they may hold an older instrument; both take the bar's
    // before they are shown.
    m_bid.SetIssue(m_bar.GetIssue());
    m_ask.SetIssue(m_bar.GetIssue());
    m_bid.ShowWindow(SW_SHOW);
    m_ask.ShowWindow(SW_SHOW);
    if (m_chart.GetSafeHwnd())
        m_chart.ShowWindow(SW_HIDE);
    m_bid.GetListWindow().SetFocus();
    m_bShowChart = 0;
}

void CQuotesWnd::ShowChart()
{
    m_bShowChart = 1;
    // Without charts the lists stay.
    if (!MakeChart())
        return;
    const RECT client = GetClientRect();
    const int h = m_rcBar.bottom - m_rcBar.top;
    // The chart fills everything below the bar: a client of 800 by 600 with a bar of 50 gives it
    // 800 by 550 from y 50. The lists are hidden only after it is shown.
    m_chart.MoveWindow(0, h, client.right, client.bottom - h);
    m_chart.ShowWindow(SW_SHOW);
    m_chart.SetIssue(m_bar.GetIssue());
    m_bid.ShowWindow(SW_HIDE);
    m_ask.ShowWindow(SW_HIDE);
}

void CQuotesWnd::AddWindowMenuItems(Menu& menu) { QuotesAddChartItems(menu); }

void CQuotesWnd::OnContextMenu(Window*, POINT point)
{
    if (m_bShowChart)
        SetActiveToolkitWindow(this);
    if (g_chartsAvailable) {
        ShowToolkitContextMenu(*this, IDR_LIST3, GetFlags(), point, [this](Menu& menu) { AddWindowMenuItems(menu); });
        return;
    }
    Menu popup;
    popup.CreatePopupMenu();
    if (GetFlags() & FE_VIEWRATE)
        SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&popup), 1);
    if (GetFlags() & (FE_VIEWSTOPON | FE_VIEWSTOP))
        SendMessage(WM_FE_BUILDCONTEXTMENU, reinterpret_cast<WPARAM>(&popup), FE_MENU_VIEWSTOP);
    // A point of -1, -1 means the menu was opened from the keyboard, so it is placed at the
    // window's top left corner.
    if (point.x == -1 && point.y == -1) {
        point = POINT{0, 0};
        ClientToScreen(&point);
    }
    Window* owner = AfxGetMainWnd();
    popup.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, owner ? owner : this);
}

void CQuotesWnd::GetMinSize(SIZE* size)
{
    SIZE list{};
    SIZE bar{};
    m_bid.GetMinSize(&list);
    m_bar.GetMinSize(&bar);
    // The lists stand side by side in equal halves under the bar: lists of 200 by 100 and a bar 34
    // high give 400 by 134.
    size->cx = 2 * list.cx;
    size->cy = list.cy + bar.cy;
}

const AcceptedDrop* CQuotesWnd::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

int CQuotesWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    const QString name = records->GetCellText(0, records->FindColumn(QStringLiteral("issue_name")));
    CIssuesWideItem issue;
    // Unlike a drop on the bar, this needs no entry in the combo: any tradable instrument is
    // accepted and selected directly.
    if (!QuotesTradableIssue(name, issue))
        return 0;
    SelectIssue(name);
    return 1;
}

void CQuotesWnd::Relayout()
{
    m_bid.GetListWindow().UpdateRowHeight();
    m_ask.GetListWindow().UpdateRowHeight();
    // The bar is laid out before it is measured, because its height is taken from the volume
    // field's new position.
    m_bar.LayoutControls();
    SIZE bar{};
    if (Window* volume = m_bar.GetDlgItem(IDC_TODAYS_VOL)) {
        RECT r;
        volume->GetWindowRect(&r);
        m_bar.ScreenToClient(&r);
        // The height is the field's lower edge plus half its own height: a field from 24 to 44
        // makes the bar 54 high.
        const int half = (r.bottom - r.top) / 2;
        bar = SIZE{r.right + half, r.bottom + half};
    }
    m_rcBar.bottom = m_rcBar.top + bar.cy;
    const RECT client = GetClientRect();
    // OnSize places all panes from m_rcBar, so a size message with the unchanged client size moves
    // them once the bar's height is updated.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    if (m_pContainer)
        m_pContainer->RebuildModeMenu();
}

LOGFONT* CQuotesWnd::GetLogFont()
{
    return m_pContainer ? m_pContainer->GetLogFont() : CFECurWnd::GetLogFont();
}

void CQuotesWnd::LoadSettings(int n)
{
    const QString section = QuotesSection(n);
    // The bar is loaded first because ShowLists and ShowChart take the instrument from it.
    m_bar.LoadSettings(n);
    const QString issue = ReadProfileString(section, QStringLiteral("Issue"));
    // When the key is absent the lists take 1 here, while the window's own flag further down takes
    // 0. The sources need the value before the books are opened.
    const int listStop = ReadQuotesProfileInt(section, "ViewStop", 1);
    m_bid.GetDataObject()->m_bViewStop = listStop;
    m_ask.GetDataObject()->m_bViewStop = listStop;
    for (CFEHeaderBaseWnd* header : {static_cast<CFEHeaderBaseWnd*>(&m_bid), static_cast<CFEHeaderBaseWnd*>(&m_ask)}) {
        auto* layout = static_cast<CSizeInfo*>(header->GetSizeInfo());
        // Columns are kept per side, in "CQuotesWnd2Bid" and "CQuotesWnd2Ask" for window 2. The
        // formats are set after loading, so these fixed ones win over whatever was loaded.
        layout->LoadColumns(section + (header == &m_bid ? QStringLiteral("Bid") : QStringLiteral("Ask")));
        const ColumnFormat formats[] = {0x100, 0x102, 0x101, 0x102};
        for (int c = 0; c < 4 && c < layout->GetColumnCount(); ++c)
            layout->SetColumnFormat(c, formats[c]);
    }
    // Remembered for a chart that does not exist yet: MakeChart, which ShowChart may call just
    // below, loads this section on top of the defaults.
    m_nChartSettings = n;
    if (g_chartsAvailable && m_chart.GetSafeHwnd()) {
        m_chart.LoadSettings(n);
        m_chart.ApplyColors();
    }
    m_bShowChart = ReadQuotesProfileInt(section, "ShowChart", 0) != 0 ? 1 : 0;
    // Each side's book is opened once: by the lists shown, or here behind the chart.
    if (m_bShowChart && g_chartsAvailable) {
        m_bid.SetIssue(issue);
        m_ask.SetIssue(issue);
        ShowChart();
    } else {
        ShowLists();
    }
    // Here the section's name is the key, under "ViewRate"; SaveSettings writes it the same way
    // round.
    const QString rate = ReadProfileString(QStringLiteral("ViewRate"), section);
    SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&rate));
    m_bViewStop = ReadQuotesProfileInt(section, "ViewStop", 0);
    const int yield = ReadQuotesProfileInt(section, "ShowYield", 0);
    m_bid.GetDataObject()->m_bShowYield = yield;
    m_ask.GetDataObject()->m_bShowYield = yield;
    SendMessageToDescendants(WM_FE_SETTINGSCHANGED, kColorTableChanged);
    // For window 2 the key is "CQuotesWndChart2" under "Font". An absent entry keeps the present
    // font.
    const QString font = ReadProfileString(QStringLiteral("Font"), QStringLiteral("CQuotesWndChart%1").arg(n));
    if (!font.isEmpty())
        StringToFont(font, &m_logFont);
    // Applied again at the end, because a chart made or loaded above did not yet know the font
    // just read.
    if (g_chartsAvailable && m_chart.GetSafeHwnd())
        m_chart.ApplyChartFont(m_logFont);
}

void CQuotesWnd::SaveSettings(int n)
{
    const QString section = QuotesSection(n);
    CProfileWriter& writer = GetProfileWriter();
    m_bar.SaveSettings(n);
    if (m_bShowChart && m_chart.GetSafeHwnd())
        m_chart.SaveSettings(n);
    if (!m_bShowChart) {
        // The bar has just written the same key in the same section, so while the lists are shown
        // the bid list's currency is the one that stays. Behind a chart the bar's remains and the
        // columns are not saved.
        writer.WriteProfileString(section, QStringLiteral("Currency"), m_bid.GetListWindow().GetViewRate().currency);
        static_cast<CSizeInfo*>(m_bid.GetSizeInfo())->SaveColumns(section + QStringLiteral("Bid"));
        static_cast<CSizeInfo*>(m_ask.GetSizeInfo())->SaveColumns(section + QStringLiteral("Ask"));
    }
    writer.WriteProfileInt(section, QStringLiteral("ShowChart"), m_bShowChart);
    writer.WriteProfileInt(section, QStringLiteral("ShowYield"), m_bid.GetDataObject()->m_bShowYield);
    writer.WriteProfileString(QStringLiteral("ViewRate"), section, GetViewRate().currency);
    writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("CQuotesWndChart%1").arg(n), FontToString(m_logFont));
}
