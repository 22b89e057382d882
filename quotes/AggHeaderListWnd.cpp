/*
 * Shows an aggregated order ladder as list rows and turns keys, clicks and table notices into
 * scrolling, focus moves, repaints and counter orders. Each layout step takes a snapshot of the
 * list state, passes it to a pure function from AggLadderLayout and writes the result back under
 * the state lock. Table notices that alter the row set end in one posted message whose handler
 * runs Relayout, while changes inside a row mark or repaint just the lines concerned. Display rows
 * include the blank rows, so a row index has to lose LeadingRows() before it reaches the table
 * object.
 */
#include "quotes/AggHeaderListWnd.h"

#include "quotes/AggsWnd.h"
#include "quotes/CounterOrder.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/ToolkitProtocol.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/lists/SizeInfoBase.h"

#include "link/Bcd.h"
#include "link/Link.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Menu.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/Limit.h"

#include <algorithm>

namespace {

// The one re-layout the table's notices ask for; posted again only after it ran.
constexpr UINT kAggListRelayoutMessage = WM_APP + 0x171;
// ID_AGG_REFRESH waits this long for more instrument changes before the re-layout.
constexpr UINT_PTR kAggListRefreshTimer = 1;
constexpr UINT kAggListRefreshMilliseconds = 200;
constexpr UINT kAggListQuickOrderString = 386;
constexpr UINT kAggListViewStopCommand = 113;
constexpr UINT kAggListCaptionsString = 6240;

}  // namespace

CAggSizeInfo::CAggSizeInfo() { LoadCaptions(kAggListCaptionsString); }

// --- CAggHeaderListWnd

const ListenerRoutines CAggHeaderListWnd::kAggListListener = {
    &CAggHeaderListWnd::AggListReset,
    &CAggHeaderListWnd::AggListRowsMoved,
    &CAggHeaderListWnd::AggListRowInsertedOrDeleted,
    &CAggHeaderListWnd::AggListRowInsertedOrDeleted,
    &CAggHeaderListWnd::AggListRowChanged,
};

const ListenerRoutines CAggHeaderListWnd::kLimitListener = {
    &CAggHeaderListWnd::LimitReset,
    &CAggHeaderListWnd::LimitRowsMoved,
    &CAggHeaderListWnd::LimitRowInsertedOrDeleted,
    &CAggHeaderListWnd::LimitRowInsertedOrDeleted,
    &CAggHeaderListWnd::LimitRowChanged,
};

CAggHeaderListWnd::CAggHeaderListWnd(int flags) : CFEListWnd(flags)
{
    // The flag is cleared before the layout runs, so a notice arriving meanwhile can post again;
    // cleared afterwards, that change could go without a re-layout. The inner block ends the lock
    // because Relayout takes it itself.
    MapMessage(kAggListRelayoutMessage, [this](WPARAM, LPARAM) -> LRESULT {
        {
            StateLock lock(*this);
            m_bRelayoutPosted = false;
        }
        Relayout();
        return 0;
    });
    MapMessage(WM_FE_CONTROLCMD, [this](WPARAM row, LPARAM) -> LRESULT {
        OnLimitChanged(static_cast<int>(row));
        return 0;
    });
    // The pane is looked up when the command runs, not captured here, because the owner is set
    // separately through SetOwner.
    MapCommand(ID_AGG_VIEWASQUOTE, [this] {
        if (CAggsWnd* pane = Pane())
            pane->OnViewAsQuote();
    });
    MapCommand(ID_AGG_VIEWASAGGREGATE, [this] {
        if (CAggsWnd* pane = Pane())
            pane->OnViewAsAggregate();
    });
    MapCommand(ID_AGG_SHOWINDICATOR, [this] {
        if (CAggsWnd* pane = Pane())
            pane->ToggleIndicator();
    });
    // The instrument is tested here because OnQuickOrder checks the row but not the instrument.
    MapCommand(ID_QUICKORDER, [this] {
        if (OrderDriven())
            OnQuickOrder();
    });
    MapUpdateCommand(ID_QUICKORDER, [this](CmdUI* ui) { ui->Enable(OrderDriven()); });
    MapCommand(ID_AGG_REFRESH, [this] {
        // Setting a timer under the same id restarts it: refreshes at 0 and 150 ms give one
        // re-layout at about 350 ms. If no timer can be had, the re-layout runs at once.
        m_bRefreshTimer = SetTimer(kAggListRefreshTimer, kAggListRefreshMilliseconds) != 0;
        if (!m_bRefreshTimer)
            Relayout();
    });
    // One pass registers the yield command and the other the price command; each handler keeps its
    // own copy of the loop value.
    for (const bool yield : {true, false}) {
        MapCommand(yield ? ID_SHOWYIELD : ID_SHOWPRICE, [this, yield] {
            if (CAggDataObject* data = AggData())
                data->m_bShowYield = yield ? 1 : 0;
            if (CAggsWnd* pane = Pane())
                pane->SendMessageToDescendants(WM_FE_SETTINGSCHANGED, kColorTableChanged);
        });
        MapUpdateCommand(yield ? ID_SHOWYIELD : ID_SHOWPRICE, [this, yield](CmdUI* ui) {
            const CAggDataObject* data = AggData();
            // Without a table object neither choice is marked; with one, exactly one of the two
            // is.
            ui->SetRadio(data && (data->m_bShowYield != 0) == yield);
        });
    }
    MapUpdateCommand(kAggListViewStopCommand, [this](CmdUI* ui) { ui->Enable(AggData() && AggData()->ViewAsQuote()); });
}

CAggHeaderListWnd::~CAggHeaderListWnd()
{
    // The window has to go while this object is still a CAggHeaderListWnd: from a base destructor,
    // virtual calls would no longer reach the OnDestroy override.
    if (GetSafeHwnd())
        DestroyWindow();
    if (m_bLimitListening && g_pAdminLimitDataObject)
        g_pAdminLimitDataObject->RemoveListener(this);
}

// The cast is unchecked, so m_pDataObject must be null or point to a CAggDataObject. Null passes
// through, and callers test for it.
CAggDataObject* CAggHeaderListWnd::AggData() const { return static_cast<CAggDataObject*>(m_pDataObject); }

CAggsWnd* CAggHeaderListWnd::Pane() const { return m_pOwner ? m_pOwner->Pane() : nullptr; }

BOOL CAggHeaderListWnd::Create(DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CFEListWnd::Create(style, rect, parent, id))
        return FALSE;
    // The table object is given the handle after the base call, when the window exists.
    if (CAggDataObject* data = AggData())
        data->SetListWindow(GetSafeHwnd());
    // The flag keeps the list from being registered twice with the Limit table.
    if (g_pAdminLimitDataObject && !m_bLimitListening) {
        g_pAdminLimitDataObject->AddListener(&kLimitListener, this);
        m_bLimitListening = true;
    }
    return TRUE;
}

void CAggHeaderListWnd::OnDestroy()
{
    if (CAggDataObject* data = AggData())
        data->SetListWindow(Hwnd{});
    if (m_bLimitListening && g_pAdminLimitDataObject)
        g_pAdminLimitDataObject->RemoveListener(this);
    // Clearing the flag keeps the destructor from removing the listener a second time.
    m_bLimitListening = false;
    if (m_bRefreshTimer)
        KillTimer(kAggListRefreshTimer);
    m_bRefreshTimer = false;
    CFEListWnd::OnDestroy();
}

// --- the layout (state lock held where marked)

AggLadderState CAggHeaderListWnd::StateLocked() const
{
    AggLadderState s;
    s.pageRows = m_nPageRows;
    s.askCount = AggData() ? AggData()->AskCount() : 0;
    // The data rows are counted afresh: m_nRowCount already includes the blank rows, and the
    // layout would add them again.
    s.shownRows = CountShownRows();
    s.top = m_nTopRow;
    s.focus = m_nFocusRow;
    s.centred = m_bCentred != 0;
    return s;
}

void CAggHeaderListWnd::ApplyLocked(const AggLadderLayout& l)
{
    // These five values belong together and are replaced under one lock. A new blank-row count
    // beside an old top row would map window lines to the wrong data rows.
    m_nLeadingRows = l.leading;
    m_nRowCount = l.total;
    m_nTopRow = l.top;
    m_nFocusRow = l.focus;
    m_bCentred = l.centred ? 1 : 0;
}

void CAggHeaderListWnd::RequestRelayoutLocked()
{
    // A pending message covers later notices too, since Relayout reads the state when it runs.
    if (m_bRelayoutPosted || !ListHandle())
        return;
    // If posting fails the flag stays false, so the next notice tries again.
    m_bRelayoutPosted = ::PostMessage(ListHandle(), kAggListRelayoutMessage) != FALSE;
}

void CAggHeaderListWnd::Relayout()
{
    if (!GetSafeHwnd())
        return;
    StateLock lock(*this);
    // Counts whole rows: a client height of 205 with rows of 20 gives 10. The lower bound of 1
    // avoids dividing by zero before a row height is known.
    m_nPageRows = m_cyClient / std::max(m_nRowHeight, 1);
    const AggLadderLayout l = AggRelayout(StateLocked());
    ApplyLocked(l);
    if (l.focusChanged)
        NotifySelChange();
    RequestScrollUpdate();
    MarkAllDirty();
}

// Unlike Relayout, this takes m_nPageRows as it stands, and it releases the state lock before it
// notifies, sets the scroll bar and invalidates.
template <class Compute>
void CAggHeaderListWnd::LayOutPage(Compute compute)
{
    bool focusChanged = false;
    {
        StateLock lock(*this);
        const AggLadderLayout l = compute(StateLocked());
        ApplyLocked(l);
        focusChanged = l.focusChanged;
    }
    if (focusChanged)
        NotifySelChange();
    UpdateVScroll();
    Invalidate(FALSE);
}

void CAggHeaderListWnd::OnSize(UINT type, int cx, int cy)
{
    CFEListWnd::OnSize(type, cx, cy);
    LayOutPage([](const AggLadderState& s) { return AggRelayout(s); });
}

void CAggHeaderListWnd::CenterBook()
{
    if (GetSafeHwnd())
        LayOutPage([](const AggLadderState& s) { return AggCenterBook(s); });
}

void CAggHeaderListWnd::ScrollPage(int moved)
{
    int page = 0;
    int height = 1;
    int top = 0;
    {
        // The values are copied under the lock so that the window calls below run without it.
        StateLock lock(*this);
        page = m_nPageRows;
        height = m_nRowHeight;
        top = m_nTopRow;
    }
    SetScrollPos(SB_VERT, top, TRUE);
    // A scroll within the page moves the painted rows and draws only those that came into view.
    if (std::abs(moved) < page)
        ScrollWindow(0, -moved * height);
    else
        Invalidate(FALSE);
}

template <class Compute>
void CAggHeaderListWnd::MoveBy(Compute compute)
{
    int moved = 0;
    int oldFocus = 0;
    AggLadderLayout l;
    {
        StateLock lock(*this);
        const AggLadderState s = StateLocked();
        l = compute(s);
        // Leaving here keeps a key press at the end of the list from repainting or notifying.
        if (!l.scrolled && !l.focusChanged)
            return;
        // Positive when the page moves down the list: a top row going from 10 to 13 gives 3, and
        // ScrollPage then shifts the pixels up by three row heights.
        moved = l.top - s.top;
        oldFocus = s.focus;
        ApplyLocked(l);
        // Dirty marks are kept by window line, so they shift under the same lock that changes the
        // top row; otherwise a mark would point at another row.
        ShiftDirtyLines(moved);
    }
    if (GetSafeHwnd()) {
        if (moved != 0)
            ScrollPage(moved);
        // The focus frame is part of a row's drawing, so the old row must lose it and the new one
        // gain it.
        if (l.focusChanged) {
            InvalidateRow(oldFocus);
            InvalidateRow(l.focus);
        }
    }
    if (l.focusChanged)
        NotifySelChange();
}

void CAggHeaderListWnd::ScrollTo(int top)
{
    MoveBy([top](const AggLadderState& s) { return AggScrollTo(s, top); });
}

void CAggHeaderListWnd::MoveFocusRow(int row)
{
    MoveBy([row](const AggLadderState& s) { return AggMoveFocusRow(s, row); });
}

void CAggHeaderListWnd::ResetTop()
{
    {
        StateLock lock(*this);
        // While the book is centred, AggRelayout replaces this zero with the centred position; it
        // lasts only when centring is off.
        m_nTopRow = 0;
    }
    Relayout();
}

// The notify argument has no effect: MoveBy reports the selection whenever the focus changes and
// not otherwise.
void CAggHeaderListWnd::SetFocusRow(int row, BOOL notify)
{
    // The keys (Home, End, Up, Down, the pages) and every other caller: never onto a blank row.
    MoveFocusRow(row);
    (void)notify;
}

// --- the table object's notices (its stream's thread, its lock held)

void CAggHeaderListWnd::OnDataRowChanged(int, int)
{
    // The row does not matter, because one row more or less can alter the blank rows, the total
    // and the top together.
    StateLock lock(*this);
    RequestRelayoutLocked();
}

void CAggHeaderListWnd::OnViewRateChanged()
{
    StateLock lock(*this);
    RequestRelayoutLocked();
}

void CAggHeaderListWnd::AggListReset(void* context) { static_cast<CAggHeaderListWnd*>(context)->OnViewRateChanged(); }

void CAggHeaderListWnd::AggListRowsMoved(void* context, int, int)
{
    static_cast<CAggHeaderListWnd*>(context)->OnViewRateChanged();
}

void CAggHeaderListWnd::AggListRowInsertedOrDeleted(void* context, int row)
{
    static_cast<CAggHeaderListWnd*>(context)->OnDataRowChanged(row, 0);
}

void CAggHeaderListWnd::AggListRowChanged(void* context, int row)
{
    auto* list = static_cast<CAggHeaderListWnd*>(context);
    const int line = row + list->m_nLeadingRows - list->m_nTopRow;
    if (line >= 0 && line <= list->m_nPageRows)
        list->MarkLineDirty(line);
}

// --- the Limit table's notices (its stream's thread, its lock held)

bool CAggHeaderListWnd::GrantsUsersFirm(int index)
{
    CAdminLimitDataObject* limits = g_pAdminLimitDataObject;
    CLimitItem row;
    // Gives false when there is no Limit table or the row cannot be copied, so such notices are
    // ignored.
    return limits && limits->CopyItemById(limits->GetItemId(index), row) &&
           row.GetContraFirm() == g_strLoginName1.Get();
}

// A reset names no row to test, so the re-layout is asked for whatever the table now holds.
void CAggHeaderListWnd::LimitReset(void* context) { static_cast<CAggHeaderListWnd*>(context)->OnViewRateChanged(); }

void CAggHeaderListWnd::LimitRowsMoved(void* context, int lower, int higher)
{
    // One matching row of the two is enough.
    if (GrantsUsersFirm(lower) || GrantsUsersFirm(higher))
        static_cast<CAggHeaderListWnd*>(context)->OnViewRateChanged();
}

void CAggHeaderListWnd::LimitRowInsertedOrDeleted(void* context, int index)
{
    if (GrantsUsersFirm(index))
        static_cast<CAggHeaderListWnd*>(context)->OnViewRateChanged();
}

void CAggHeaderListWnd::LimitRowChanged(void* context, int index)
{
    auto* list = static_cast<CAggHeaderListWnd*>(context);
    if (!GrantsUsersFirm(index))
        return;
    // Only the index is posted; OnLimitChanged reads the row again on the user-interface thread.
    StateLock lock(*list);
    ::PostMessage(list->ListHandle(), WM_FE_CONTROLCMD, static_cast<WPARAM>(index));
}

void CAggHeaderListWnd::OnLimitChanged(int limitRow)
{
    CAdminLimitDataObject* limits = g_pAdminLimitDataObject;
    CAggDataObject* data = AggData();
    if (!limits || !data || !GetSafeHwnd() || limitRow < 0)
        return;
    // The Limit table's lock, then the ladder's.
    TableLock limitLock(limits->Lock());
    CLimitItem limit;
    // The table may have shrunk since the message was posted, so the index is checked again under
    // the lock.
    if (limitRow >= limits->GetCount() || !limits->CopyItemById(limits->GetItemId(limitRow), limit))
        return;
    const QString firm = limit.GetFirmName();
    TableLock dataLock(data->Lock());
    for (int line = 0; line < m_nPageRows; ++line) {
        const int dataRow = m_nTopRow + line - m_nLeadingRows;
        if (dataRow < 0 || !data->SelectItem(dataRow))
            continue;
        // The match is on the limit's own firm; its contra firm was tested before posting. A firm
        // may have several quotes on the page, so the loop goes on after a match.
        if (data->Current().firm_name != firm)
            continue;
        const RECT rect{0, line * m_nRowHeight, m_cxClient, (line + 1) * m_nRowHeight};
        InvalidateRect(&rect, FALSE);
        ++m_nLimitRepaints;
    }
}

// --- painting: the lines copied under the state lock, drawn without it

void CAggHeaderListWnd::CopyLine(int line, const RECT& rect, ListLineCopy& copy)
{
    StartLineCopy(line, copy);
    CAggDataObject* data = AggData();
    const int dataRow = copy.row - m_nLeadingRows;
    // CLR_INVALID means no colour of its own. Blank rows get it without asking the table object,
    // then take the list colours by display row: even rows kBk, odd rows kStripe.
    copy.back = copy.row < m_nLeadingRows ? CLR_INVALID : data->GetRowBackColor(dataRow);
    if (copy.back == CLR_INVALID)
        copy.back = GetAppColor(copy.folder, copy.row % 2 == 0 ? list_colors::kBk : list_colors::kStripe);
    // Blank rows and rows that cannot be selected keep a background but no cells.
    if (dataRow >= 0 && data->SelectItem(dataRow))
        CopyCells(dataRow, rect, false, copy);
}

void CAggHeaderListWnd::DrawRow(int line, Dc& dc, const RECT& rect)
{
    using namespace list_colors;
    const ListLineCopy* copy = LineCopy(line);
    if (!copy)
        return;
    const int height = m_nRowHeight;
    const int folder = copy->folder;
    dc.FillSolidRect(RECT{0, 0, rect.right, height}, copy->back);
    dc.FillSolidRect(RECT{0, 0, rect.right, 1}, GetAppColor(folder, kGrid));
    dc.SetBkColor(copy->back);
    if (copy->focus && (m_bHasFocus || (m_nFlags & FE_SHOWSELALWAYS))) {
        const COLORREF frame = GetAppColor(folder, m_bHasFocus ? kSelectionAct : kSelectionInact);
        // Starts one pixel down to spare the grid line; the second, inset rectangle makes the
        // frame two pixels thick.
        RECT outer{0, 1, m_cxClient, height};
        dc.Draw3dRect(outer, frame, frame);
        outer.Inflate(-1, -1);
        dc.Draw3dRect(outer, frame, frame);
    }
    if (copy->HasCells())
        DrawCells(*copy, dc);
}

// --- rows, menus and orders (user-interface thread)

bool CAggHeaderListWnd::GetRowFirm(int dataRow, QString& firm) const
{
    CAggDataObject* data = AggData();
    if (!data || dataRow < 0)
        return false;
    // SelectItem sets the row that Current() returns, so the lock spans both and the copy of the
    // firm. On false, firm is left untouched.
    TableLock lock(data->Lock());
    if (!data->SelectItem(dataRow))
        return false;
    const CAggItem& row = data->Current();
    if (!row.IsAskOrBid() || row.IsStopRow())
        return false;
    firm = row.firm_name;
    return true;
}

bool CAggHeaderListWnd::OrderDriven() const
{
    const CAggDataObject* data = AggData();
    if (!data)
        return false;
    // An empty name or a failed lookup counts as not order-driven, which disables the quick order.
    CIssuesWideItem issue(data->InstrumentName());
    if (issue.name.isEmpty() || !LookupIssue(issue))
        return false;
    return (issue.type & (0x4 | 0x200000)) != 0 || issue.HasFlags800And10000000();
}

bool CAggHeaderListWnd::TakesQuickOrder() const
{
    QString firm;
    // An aggregated level names no firm: it is always another firm's.
    return GetRowFirm(GetFocusRow() - LeadingRows(), firm) && OrderDriven() && firm != g_strLoginName1.Get();
}

void CAggHeaderListWnd::OnEnter()
{
    if (TakesQuickOrder())
        OnQuickOrder();
}

void CAggHeaderListWnd::OnLButtonDblClk(UINT flags, POINT point)
{
    const int dataRow = GetFocusRow() - LeadingRows();
    QString firm;
    if (!GetRowFirm(dataRow, firm))
        return;
    if (OrderDriven() && firm != g_strLoginName1.Get()) {
        OnQuickOrder();
        return;
    }
    CAggDataObject* data = AggData();
    const int command = data->GetDefaultCommand(dataRow);
    // The command opens the row's page, and the paste fills it from the record just copied.
    if (command != 0 && CFEListWnd::CopyRowAt(dataRow)) {
        if (Window* main = AfxGetMainWnd()) {
            // Both messages are posted to the same window, so the page's command is handled before
            // the paste.
            main->PostMessage(WM_COMMAND, static_cast<WPARAM>(command));
            main->PostMessage(WM_COMMAND, ID_EDIT_PASTE);
        }
    }
    CFECurWnd::OnLButtonDblClk(flags, point);
}

void CAggHeaderListWnd::OnQuickOrder()
{
    CAggDataObject* data = AggData();
    if (!data)
        return;
    CounterOrder order;
    {
        // The lock spans the whole walk, since each SelectItem changes the current row and the
        // quantities must come from one state of the ladder.
        TableLock lock(data->Lock());
        const int dataRow = GetFocusRow() - LeadingRows();
        // Only a level or quote can be countered: not a blank row, the indicator row or a stop order.
        if (dataRow < 0 || !data->SelectItem(dataRow) || !data->Current().IsAskOrBid() || data->Current().IsStopRow())
            return;
        // A copy, not a reference: the loop below selects other rows.
        const CAggItem focus = data->Current();
        static_cast<CQuoteItem&>(order.record) = focus;
        CopyBcd(order.qty, focus.qty, kBcdQuantity);
        // Towards the indicator row: the better levels of the same side.
        const int step = focus.type == 'A' ? 1 : -1;
        for (int row = dataRow + step; data->SelectItem(row); row += step) {
            const CAggItem& next = data->Current();
            // A stop row adds nothing but does not end the walk; a row of another type, such as
            // the indicator row, does.
            if (next.IsStopRow())
                continue;
            if (next.type != focus.type)
                break;
            AddBcd(order.qty, kBcdQuantity, order.qty, kBcdQuantity, next.qty, kBcdQuantity);
        }
        // The counter order takes the opposite side under the user's own firm; the other quote
        // fields stay those of the focused row.
        order.record.type = focus.type == 'A' ? 'B' : 'A';
        order.record.firm_name = g_strLoginName1.Get();
    }
    // The table lock has been released by now, so it is not held while the order opens.
    const CAggsWnd* pane = Pane();
    OpenQuickOrder({&order, this, pane && pane->m_bHandOverFailedOrders});
}

void CAggHeaderListWnd::PrepareContextMenu(Menu& menu)
{
    CFEListWnd::PrepareContextMenu(menu);
    if (m_pOwner)
        m_pOwner->AddMenuItems(menu);
    QString firm;
    if (!GetRowFirm(GetFocusRow() - LeadingRows(), firm))
        return;
    // Inserted last at position 0, so it stands above the base and owner items. It appears for any
    // firm row, and the update handler disables it when the instrument is not order-driven.
    menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, ID_QUICKORDER, MakeLocalizedString(kAggListQuickOrderString));
    menu.InsertMenu(1, MF_BYPOSITION | MF_SEPARATOR);
}

// --- mouse and timer

void CAggHeaderListWnd::PressRow(POINT point, bool right)
{
    int row = 0;
    bool rows = false;
    {
        StateLock lock(*this);
        // With rows of 20 and top row 7, a press at y 45 lands on display row 9.
        row = point.y / std::max(m_nRowHeight, 1) + m_nTopRow;
        rows = CountShownRows() > 0;
    }
    if (!rows) {
        SetFocus();
        return;
    }
    MoveFocusRow(row);
    SetFocus();
    CAggDataObject* data = AggData();
    // The focus is read back because MoveFocusRow may have chosen another row than the one
    // pressed, for instance the first data row after a click on a blank one.
    const int dataRow = GetFocusRow() - LeadingRows();
    const bool taken = right ? data->OnRowAction2(dataRow, ColumnAt(point.x)) : data->OnRowAction(dataRow, ColumnAt(point.x));
    // A drag can start only from a left press that the table object did not take.
    if (!right && !taken)
        m_ptDragStart = point;
}

void CAggHeaderListWnd::OnLButtonDown(UINT, POINT point) { PressRow(point, false); }

void CAggHeaderListWnd::OnRButtonDown(UINT, POINT point) { PressRow(point, true); }

void CAggHeaderListWnd::OnTimer(UINT_PTR id)
{
    if (id != kAggListRefreshTimer) {
        CFEListWnd::OnTimer(id);
        return;
    }
    // A window timer repeats until killed, and one re-layout per burst of refreshes is wanted.
    KillTimer(kAggListRefreshTimer);
    m_bRefreshTimer = false;
    Relayout();
}

// --- the record wrappers: display rows to data rows

void CAggHeaderListWnd::CutRowAt(int row)
{
    // Blank rows hold no record, so cutting one does nothing.
    if (row >= LeadingRows())
        CFEListWnd::CutRowAt(row - LeadingRows());
}

BOOL CAggHeaderListWnd::CopyRowAt(int row)
{
    return row >= LeadingRows() ? CFEListWnd::CopyRowAt(row - LeadingRows()) : FALSE;
}

// A paste on a blank row goes to the first data row: row 1 with 3 blank rows gives -2, raised to
// 0.
void CAggHeaderListWnd::PasteAt(int row) { CFEListWnd::PasteAt(std::max(row - LeadingRows(), 0)); }

void CAggHeaderListWnd::DeleteRowAt(int row)
{
    if (row >= LeadingRows())
        CFEListWnd::DeleteRowAt(row - LeadingRows());
}

BOOL CAggHeaderListWnd::DragRowAt(int row)
{
    return row >= LeadingRows() ? CFEListWnd::DragRowAt(row - LeadingRows()) : FALSE;
}
