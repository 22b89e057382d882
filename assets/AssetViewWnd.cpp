/*
 * Builds the Assets page: a filter panel above a splitter, with the settlement pairs on the left
 * and the assets on the right. A filter arrives as WM_FE_NOTIFY at the page or at the tree view
 * and ends in ApplyFilter, which rebuilds the pairs before it narrows the assets. When the focus
 * moves in the pair list, FollowFocusedPair turns the focused pair into the asset list's pair
 * filter. The asset list remembers the id of the clicked record and finds its row again after each
 * change of the data. The two lists are linked only once both windows exist.
 */
#include "assets/AssetViewWnd.h"

#include "assets/resources/SAFilterSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/os/Profile.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>

namespace {

constexpr UINT kPairCaptions = 214;   // "Customer,Depo Account,Bank Account"
constexpr UINT kAssetCaptions = 361;  // "Instr,Issue,RF Code,..."
constexpr UINT kAssetsMenuText = 119;  // "Assets\tF8"
constexpr UINT kTreeViewId = 1000;
constexpr DWORD kChildStyle = 0x52000000;  // child, visible, clipping its siblings
// Format bit carried by the Customer column; CSPSizeInfo::LoadColumns strips it from the columns
// it appends.
constexpr ColumnFormat kPinned = 0x1000000;
constexpr const char* kPairWidthKey = "m_SPWndWidthInitial";

constexpr ColumnDefinition kPairColumns[] = {
    {u"XXXXXXXX", 100, 0x1000100, u"Customer"},
    {u"XXXXXX", 100, 0x100, u"Depo Account"},
    {u"XXXXXXXX", 100, 0x100, u"Bank Account"},
};

// Fifteen entries, matching columns 0..14 of AssetSortOrder and CellText; the last six follow the
// order of CAssetStatItem::Stat.
constexpr ColumnDefinition kAssetStatColumns[] = {
    {u"XXXXXX", 100, 0x100, u"Instr"},         {u"XXXXXXXXXXXX", 100, 0x100, u"Issue"},
    {u"XXXXXXXXXXXX", 100, 0x100, u"RF Code"}, {u"1 000 000 000", 100, 0x102, u"Available"},
    {u"1 000 000 000", 100, 0x102, u"Blocked"}, {u"1 000 000 000", 100, 0x102, u"Total"},
    {u"1 000 000 000", 100, 0x102, u"Initial"}, {u"XXXXXX", 100, 0x102, u"Org Code"},
    {u"XXXXXX", 100, 0x102, u"Acct Num"},       {u"1 000 000", 100, 0x100, u"Buy Av"},
    {u"1 000 000", 100, 0x100, u"Buy Qty"},     {u"1 000 000", 100, 0x102, u"Buy Am"},
    {u"1 000 000", 100, 0x102, u"Sell Av"},     {u"1 000 000", 100, 0x102, u"Sell Qty"},
    {u"1 000 000", 100, 0x102, u"Sell Am"},
};

}  // namespace

int ReadPairPaneWidth()
{
    const int width = GetPrivateProfileInt("CCATreeViewWnd", kPairWidthKey, CCATreeViewWnd::kDefaultPairWidth,
                                           GetProfileWriter().Path().toStdString());
    // Only a negative width falls back to the default; a stored 0 is returned as it is.
    return width < 0 ? CCATreeViewWnd::kDefaultPairWidth : width;
}

// --- the layouts

CSPSizeInfo::CSPSizeInfo()
{
    InitColumnsFromTable(kPairColumns);
    LoadCaptions(kPairCaptions);
}

// Completes a stored layout that has fewer columns than the definitions. With Customer and Depo
// Account stored, the loop starts at 2 and appends Bank Account; with nothing stored it appends
// all three. The result is still the base class's answer and doesn't tell whether columns were
// added.
bool CSPSizeInfo::LoadColumns(const QString& section)
{
    const bool whole = CSizeInfoEx::LoadColumns(section);
    std::vector<CColumn>& shown = GetShownColumns();
    // Taken before the loop, because push_back makes the list grow.
    const int stored = static_cast<int>(shown.size());
    const std::vector<CColumn>& definitions = GetDefinitions();
    for (int j = stored; j < static_cast<int>(definitions.size()); ++j) {
        const CColumn& definition = definitions[static_cast<std::size_t>(j)];
        // Compared by name, since a stored layout may hold the columns in another order; a column
        // already listed is not added twice.
        const bool listed = std::any_of(shown.begin(), shown.end(),
                                        [&](const CColumn& c) { return c.name == definition.name; });
        if (listed)
            continue;
        CColumn added = definition;
        // An appended column stands behind the stored ones, so it must not be pinned: 0x1000100
        // becomes 0x100.
        added.format &= ~kPinned;
        shown.push_back(added);
    }
    return whole;
}

CAssetStatSizeInfo::CAssetStatSizeInfo()
{
    InitColumnsFromTable(kAssetStatColumns);
    LoadCaptions(kAssetCaptions);
}

// --- the list that keeps the clicked record

const ListenerRoutines CFEListWnd_Ext::ExtListenerRoutines = {
    &CFEListWnd_Ext::ExtReset,      &CFEListWnd_Ext::ExtRowsMoved,  &CFEListWnd_Ext::ExtRowInserted,
    &CFEListWnd_Ext::ExtRowDeleted, &CFEListWnd_Ext::ExtRowChanged,
};

CFEListWnd_Ext::CFEListWnd_Ext(int flags) : CFEListWnd(flags) {}

void CFEListWnd_Ext::OnLButtonDown(UINT flags, POINT point)
{
    // The base class handles the click first, so that m_nFocusRow is already the clicked row when
    // the id is read. The id becomes -1 if that row selects no record.
    CFEListWnd::OnLButtonDown(flags, point);
    StateLock lock(*this);
    m_nClickedId = m_pDataObject && m_pDataObject->SelectItem(m_nFocusRow) ? m_pDataObject->GetCurrentId() : -1;
}

// Sets the focus row to where the clicked record now stands. `going` is a row being deleted that
// the data still counts, or -1 if there is none. With going 3, a record at row 7 is focused at 6,
// and one at row 3 itself gives row 0, as does an id that is no longer found. It takes no lock
// itself.
void CFEListWnd_Ext::RefocusClicked(int going)
{
    if (m_nClickedId == -1 || !m_pDataObject)
        return;
    int row = m_pDataObject->FindIndexById(m_nClickedId);
    if (row == going)
        row = -1;
    else if (going >= 0 && row > going)
        --row;
    m_nFocusRow = std::max(row, 0);
}

void CFEListWnd_Ext::FocusClickedRecord()
{
    int row = 0;
    {
        // The lock covers only the search and is released before SetFocusRow, so whatever the
        // focus change sets off runs without it.
        StateLock lock(*this);
        if (m_nClickedId != -1 && m_pDataObject)
            row = std::max(m_pDataObject->FindIndexById(m_nClickedId), 0);
    }
    SetFocusRow(row, TRUE);
}

void CFEListWnd_Ext::ExtReset(void* context)
{
    // The list's own routine runs first here and in the four routines below, so that the clicked
    // record has the last word on the focus row.
    ListListenerRoutines.OnReset(context);
    static_cast<CFEListWnd_Ext*>(context)->RefocusClicked(-1);
}

void CFEListWnd_Ext::ExtRowsMoved(void* context, int lower, int higher)
{
    ListListenerRoutines.OnRowsMoved(context, lower, higher);
    static_cast<CFEListWnd_Ext*>(context)->RefocusClicked(-1);
}

void CFEListWnd_Ext::ExtRowInserted(void* context, int row)
{
    ListListenerRoutines.OnRowInserted(context, row);
    static_cast<CFEListWnd_Ext*>(context)->RefocusClicked(-1);
}

void CFEListWnd_Ext::ExtRowDeleted(void* context, int row)
{
    ListListenerRoutines.OnRowDeleted(context, row);
    // The one routine that passes its row on, because the index found for the clicked record must
    // be corrected for the deletion.
    static_cast<CFEListWnd_Ext*>(context)->RefocusClicked(row);
}

void CFEListWnd_Ext::ExtRowChanged(void* context, int row)
{
    ListListenerRoutines.OnRowChanged(context, row);
    static_cast<CFEListWnd_Ext*>(context)->RefocusClicked(-1);
}

// --- the pair list

CSettlPairsList::CSettlPairsList(StreamRegistry& registry)
    : THeaderWnd<CFEListWnd, CSPViewDO, CSPSizeInfo, CDragHeaderWnd>(kFlags, registry)
{
    MapMessage(WM_FE_SELCHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        FollowFocusedPair();
        return 0;
    });
}

// Until SetAssetGrid links the lists, the pair is still selected but no filter is sent.
void CSettlPairsList::FollowFocusedPair()
{
    if (m_pData->SelectItem(m_list.GetFocusRow())) {
        if (m_pAssetGrid)
            m_pAssetGrid->SetSPFilter(CGridFilterBySP(m_pData->Current()));
        return;
    }
    // No pair: a filter of empty accounts, which admits no asset.
    CGridFilterBySP none;
    none.m_bAllPairs = 0;
    if (m_pAssetGrid)
        m_pAssetGrid->SetSPFilter(none);
}

void CSettlPairsList::Sort(int columnId, int direction)
{
    // The order must be set before Resort, which takes it. Afterwards the focused row may hold
    // another pair, so the asset list is told again.
    ApplySPHeaderSort(columnId, direction);
    m_pData->Resort();
    FollowFocusedPair();
}

// --- the asset list

CAssetStatList::CAssetStatList(StreamRegistry& registry)
    : THeaderWnd<CFEListWnd_Ext, CAssetStat_DO, CAssetStatSizeInfo, CDragHeaderWnd>(kFlags, registry)
{
}

void CAssetStatList::SetSPFilter(const CGridFilterBySP& filter)
{
    m_pData->SetSPFilter(filter);
    ShowFromTop();
}

void CAssetStatList::SetIssueFilter(const CIssFilter& filter)
{
    m_pData->SetIssueFilter(filter);
    ShowFromTop();
}

// The filters work on the data object alone and may be set before the list has a window; only the
// scrolling and the refresh need one.
void CAssetStatList::ShowFromTop()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.ScrollTo(0);
    m_list.OnViewRateChanged();
}

void CAssetStatList::Sort(int columnId, int direction)
{
    ApplyAssetHeaderSort(columnId, direction);
    m_pData->Resort();
    // Sorting moves the rows, so the focus follows the clicked record to its new place, or goes to
    // row 0 if nothing was clicked.
    if (m_list.GetSafeHwnd())
        m_list.FocusClickedRecord();
}

// --- the tree view

CCATreeViewWnd::CCATreeViewWnd(StreamRegistry& registry) : CFECurWnd(36), m_pairs(registry), m_assets(registry)
{
    // Both data objects learn their list windows before the pairs are first built by Reopen.
    m_assets.GetDataObject()->SetListWindow(&m_assets.GetListWindow());
    m_pairs.GetDataObject()->SetListWindow(&m_pairs.GetListWindow());
    m_pairs.GetDataObject()->Reopen();
    MapMessage(WM_FE_NOTIFY, [this](WPARAM filter, LPARAM) -> LRESULT {
        // A zero WPARAM stands for a default filter. ApplyFilter takes its own copy, so the
        // sender's filter need only live until the message is handled.
        ApplyFilter(filter ? *reinterpret_cast<const CIssueCustomerFilter*>(filter) : CIssueCustomerFilter());
        return 0;
    });
}

CCATreeViewWnd::~CCATreeViewWnd()
{
    // Destroyed here, while the object is still whole: from a base destructor this class's
    // OnDestroy would no longer be called and the pane width would not be saved.
    if (GetSafeHwnd())
        DestroyWindow();
    // Cleared before the members are destroyed, so that the data objects keep no pointer to a list
    // that is going away.
    m_assets.GetDataObject()->SetListWindow(nullptr);
    m_pairs.GetDataObject()->SetListWindow(nullptr);
}

BOOL CCATreeViewWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                            Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The splitter finds its panes by child id, so each list must be created with the id of its
    // cell.
    if (!m_pairs.Create(QString(), kChildStyle, RECT{0, 0, 100, 100}, &m_splitter,
                        static_cast<UINT>(m_splitter.IdFromRowCol(0, 0))))
        return FALSE;
    if (!m_assets.Create(QString(), kChildStyle, RECT{0, 0, 100, 100}, &m_splitter,
                         static_cast<UINT>(m_splitter.IdFromRowCol(0, 1))))
        return FALSE;
    m_pairs.SetAssetGrid(&m_assets);
    m_assets.SetPairList(&m_pairs);
    // Without a settings key the width keeps its initial value, and OnDestroy then writes none
    // either.
    if (!QuerySettingsKey().isEmpty())
        m_nPairWidth = ReadPairPaneWidth();
    m_splitter.SetRowInfo(0, 500, 100);
    m_splitter.SetColumnInfo(0, m_nPairWidth, 100);
    m_splitter.SetColumnInfo(1, 500, 100);
    RECT client{};
    GetClientRect(&client);
    // Any size message that came while the window was being created found no splitter, so the
    // first layout is done by hand.
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

void CCATreeViewWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_splitter.GetSafeHwnd()) {
        m_splitter.MoveWindow(0, 0, cx, cy);
        m_splitter.RecalcLayout();
    }
}

void CCATreeViewWnd::OnDestroy()
{
    // The width is read back while the splitter still has its window, hence before the base
    // class's OnDestroy; `minimum` is only there because GetColumnInfo returns it too.
    if (!QuerySettingsKey().isEmpty() && m_splitter.GetSafeHwnd()) {
        int minimum = 0;
        m_splitter.GetColumnInfo(0, m_nPairWidth, minimum);
        GetProfileWriter().WriteProfileString(QStringLiteral("CCATreeViewWnd"), QString::fromLatin1(kPairWidthKey),
                                              QString::number(m_nPairWidth));
    }
    SaveFont();
    CFECurWnd::OnDestroy();
}

void CCATreeViewWnd::ApplyFilter(CIssueCustomerFilter filter)
{
    CSPViewDO& pairs = *m_pairs.GetDataObject();
    pairs.SetFilter(filter);
    pairs.Reopen();
    CIssFilter instruments;
    // Mode 1 gives a list of one name, mode 2 the filter's members, and any other mode leaves the
    // list empty. With a filter in use the focused pair is not sent from here.
    if (filter.m_nUseFilter) {
        if (filter.m_instrument.m_nMode == 1)
            instruments.m_names.push_back(filter.m_instrument.m_strStr);
        else if (filter.m_instrument.m_nMode == 2)
            instruments.m_names = filter.m_instrument.m_members;
        m_assets.SetIssueFilter(instruments);
        return;
    }
    // With no filter in use the asset list takes the focused pair first, then the empty instrument
    // list, which replaces an earlier one.
    m_pairs.FollowFocusedPair();
    m_assets.SetIssueFilter(instruments);
}

// --- the page

CAssetViewWnd::CAssetViewWnd(StreamRegistry& registry) : CFECurWnd(0), m_panel(registry), m_tree(registry)
{
    LoadFont();
    ShareFont();
    MapMessage(WM_FE_NOTIFY, [this](WPARAM filter, LPARAM) -> LRESULT {
        m_tree.ApplyFilter(filter ? *reinterpret_cast<const CIssueCustomerFilter*>(filter) : CIssueCustomerFilter());
        return 0;
    });
    MapMessage(WM_SETFONT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The new font must be in m_logFont before ShareFont copies it to the lists.
        const LRESULT result = OnSetFont(wParam, lParam);
        ShareFont();
        return result;
    });
}

CAssetViewWnd::~CAssetViewWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Also called from the constructor, before the lists have windows: the font and row height are set
// regardless, and only the repaint waits for a window.
void CAssetViewWnd::ShareFont()
{
    for (CFEListWnd* list : {static_cast<CFEListWnd*>(&m_tree.GetPairList().GetListWindow()),
                             static_cast<CFEListWnd*>(&m_tree.GetAssetList().GetListWindow())}) {
        *list->GetLogFont() = m_logFont;
        list->UpdateRowHeight();
        if (list->GetSafeHwnd())
            list->Invalidate(TRUE);
    }
}

BOOL CAssetViewWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                           Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_panel.Create(IDD_SAFILTERPANEL, this))
        return FALSE;
    if (!m_tree.Create(QString(), QString(), kChildStyle, RECT{0, 0, 100, 100}, this, kTreeViewId))
        return FALSE;
    RECT panel{};
    m_panel.GetWindowRect(&panel);
    // The panel's height as created is kept, and OnSize uses it for every later layout.
    m_nPanelHeight = panel.bottom - panel.top;
    m_panel.ShowWindow(SW_SHOW);
    CIssueCustomerFilter& filter = m_panel.GetFilter();
    // Applied only after the tree view is created, since its Create links the pair list to the
    // asset list.
    m_tree.ApplyFilter(filter.m_nUseFilter ? filter : CIssueCustomerFilter());
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.right, client.bottom);
    // Posted rather than sent, so the main window handles it after this call has gone on; it
    // carries the tree view's handle, not the page's.
    if (Window* main = AfxGetMainWnd(); main && main->GetSafeHwnd())
        ::PostMessage(main->GetSafeHwnd(), WM_FE_ACTIVEWINDOW, 0, m_tree.GetSafeHwnd().ToParam());
    return TRUE;
}

UINT CAssetViewWnd::GetNewWindowCommand() { return ID_WINDOW_ASSETUP; }

QString CAssetViewWnd::GetNewWindowText() { return MakeLocalizedString(kAssetsMenuText); }

void CAssetViewWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_panel.GetSafeHwnd())
        m_panel.MoveWindow(0, 0, cx, m_nPanelHeight);
    // The tree view gets what the panel leaves: with a panel of 80, a page 600 high gives it 520,
    // and one 50 high gives 0 instead of -30.
    if (m_tree.GetSafeHwnd())
        m_tree.MoveWindow(0, m_nPanelHeight, cx, std::max(cy - m_nPanelHeight, 0));
}
