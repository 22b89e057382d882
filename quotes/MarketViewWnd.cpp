/*
 * Puts a filter bar above a sortable list of instruments and keeps both on one table object. The
 * constructor reads the currency, the list and the filter; Create makes the header and the bar,
 * then ties the filter to the table object and to the bar; the destructor writes the settings and
 * unties them. A change in the bar goes through data exchange into the shared CMVFilter, and
 * Refilter then applies it. Dropped records are pasted into the table object, and a timer
 * refreshes it and repaints the list when Refresh returns true.
 */
#include "quotes/MarketViewWnd.h"

#include "quotes/resources/MarketViewSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/ShellSymbols.h"
#include "toolkit/resources/ToolkitBaseSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/ExchangeClock.h"
#include "tables/ReferenceLists.h"

#include <algorithm>

namespace {

// DT_LEFT is 0, so left alignment needs no flag of its own.
constexpr ColumnFormat kMvLeft = DT_NOCLIP;
constexpr ColumnFormat kMvCentre = DT_NOCLIP | DT_CENTER;
constexpr ColumnFormat kMvRight = DT_NOCLIP | DT_RIGHT;

// The Market View's columns: sample, maximum factor, alignment, setting name.
constexpr ColumnDefinition kMarketViewColumns[] = {
    {u"MMMMMMM", 100, kMvLeft, u"  Instr"},
    {u"XXXXX", 100, kMvCentre, u"  Tick"},
    {u"0000.0000", 100, kMvRight, u"  Last"},
    {u"0000.0000+", 100, kMvRight, u"  ±Last"},
    {u"88/88/88 88:88:88", 100, kMvLeft, u"  Moment"},
    {u"000.00000", 100, kMvRight, u"  Bid"},
    {u"000.00000", 100, kMvRight, u"  Ask"},
    {u"0000.0000", 100, kMvRight, u"  High"},
    {u"0000.0000", 100, kMvRight, u"  Low"},
    {u"0000.0000", 100, kMvRight, u"  Average"},
    {u"0000.0000", 100, kMvRight, u"  Market"},
    {u"0000.0000", 100, kMvRight, u"  Volume"},
    {u"0000.0000", 100, kMvRight, u"  BOV"},
    {u"0000.0000", 100, kMvRight, u"  SOV"},
    {u"000.00000", 100, kMvRight, u"  Close"},
    {u"000.00000+", 100, kMvRight, u"  ±Close"},
    {u"000.00000+", 100, kMvRight, u"  %Close"},
    {u"000.00000", 100, kMvRight, u"  Open"},
    {u"000.00000+", 100, kMvRight, u"  ±Open"},
    {u"000.00000+", 100, kMvRight, u"  %Open"},
    {u"000.00000", 100, kMvRight, u"  Spread"},
    {u"000.00000", 100, kMvRight, u"  %Spread"},
    {u"000.00000", 100, kMvRight, u"  %Volume"},
    {u"99999", 100, kMvRight, u"  Trades"},
    {u"0000.0000", 100, kMvRight, u"  Ofc Open"},
    {u"0000.0000", 100, kMvRight, u"  Ofc Close"},
    {u"0000.0000", 100, kMvRight, u"  Ofc Cur"},
    {u"0000.0000", 100, kMvRight, u"  Market Price 0352ps"},
    {u"0000.0000", 100, kMvRight, u"  Market Price 046ps"},
    {u"0000.0000", 100, kMvRight, u"  Quote Price"},
    {u"XXXXXXXXXXXXX", 100, kMvRight, u"  Lot Size"},
};

}  // namespace

// --- the filter

void CMVFilterSection::Save(const QString& section)
{
    WriteText(section, "Instr", m_strInstr);
    WriteText(section, "List", m_strList);
}

void CMVFilterSection::Load(const QString& section)
{
    m_strInstr = ReadText(section, "Instr");
    m_strList = ReadText(section, "List");
}

void CMVFilterSection::Clear()
{
    m_strInstr.clear();
    m_strList.clear();
}

CMVFilter::CMVFilter() : m_section(QStringLiteral("MarketView"))
{
    m_nUseFilter = 1;
}

// The record must point to a CMVItem; the cast is not checked. Both criteria must hold, and an
// empty one lets every record through. With the text "bc" and no listing, "ABCD" passes and "ACBD"
// does not.
bool CMVFilter::Accept(const void* record)
{
    const auto* item = static_cast<const CMVItem*>(record);
    if (!m_section.m_strInstr.isEmpty() && !item->name.toUpper().contains(m_section.m_strInstr.toUpper()))
        return false;
    // Unlike the name, the listing must match as a whole and without case folding.
    return m_section.m_strList.isEmpty() || m_section.m_strList == item->lstg;
}

void CMVFilter::SaveSettings(const char* section) { m_section.Save(QString::fromLatin1(section)); }

void CMVFilter::LoadSettings(const char* section) { m_section.Load(QString::fromLatin1(section)); }

void CMVFilter::Reset() { m_section.Clear(); }

// --- the filter bar

CMVFilterPanel::CMVFilterPanel() : CFECurDlg(32, IDD_MVFILTERPANEL), m_listCombo(g_pListingDataObjectDS, 0, 1)
{
    MapControl(EN_CHANGE, IDC_ISSUE, &CMVFilterPanel::OnFilterChanged);
    MapControl(CBN_SELCHANGE, IDC_LISTKEY, &CMVFilterPanel::OnFilterChanged);
}

CMVFilterPanel::~CMVFilterPanel()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// With data null the filter is dropped too, whatever was passed, and from then on neither data
// exchange nor a control's notification has any effect.
void CMVFilterPanel::SetFiltered(CMVDataObject* data, CMVFilter* filter)
{
    m_pData = data;
    m_pFilter = data ? filter : nullptr;
}

void CMVFilterPanel::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    // The exchange started by OnInitDialog ends here when the panel is created before SetFiltered,
    // as CMarketViewWnd does; the controls are filled by a later UpdateData(FALSE).
    if (!m_pData || !m_pFilter)
        return;
    DDX_Text(dx, IDC_ISSUE, m_pFilter->m_section.m_strInstr);
    // The listing is exchanged only once the combo object is attached to its control by
    // SubclassDlgItem; until then the text alone is.
    if (m_listCombo.GetSafeHwnd())
        DDX_DataKeyCombo(dx, IDC_LISTKEY, m_pFilter->m_section.m_strList);
}

BOOL CMVFilterPanel::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_MVFILTERPANEL, this);
    UpdateData(FALSE);
    m_listCombo.SetDataObject(g_pListingDataObjectDS);
    m_listCombo.SetAnyItem(true);
    m_listCombo.SubclassDlgItem(IDC_LISTKEY, this);
    // Filled last, when the combo has its data object, its "any" item setting and its window.
    m_listCombo.Refill();
    return TRUE;
}

void CMVFilterPanel::OnFilterChanged()
{
    // Edit controls also notify when their text is set by code, so this can run with nothing
    // attached.
    if (!m_pData || !m_pFilter)
        return;
    // The controls must be read into the filter first, since Refilter judges the rows by what the
    // filter holds.
    UpdateData(TRUE);
    m_pData->Refilter();
}

// --- the list and its header

CMVSizeInfo::CMVSizeInfo()
{
    InitColumnsFromTable(kMarketViewColumns);
    LoadCaptions(310);
}

const AcceptedDrop* CMarketViewListWnd::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

// Takes the records into the table object and returns how many were taken; the drop point is
// ignored. When nothing was taken the list is left as it is.
int CMarketViewListWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records || !GetDataObject())
        return 0;
    const int taken = GetDataObject()->OnPaste(*records, 0, 0);
    if (taken)
        OnViewRateChanged();
    return taken;
}

CMarketViewHeader::CMarketViewHeader(StreamRegistry& registry) : THeaderWnd(kFlags, registry)
{
    MapMessage(WM_FE_SELCHANGED, &CMarketViewHeader::OnSelChanged);
    // Answered here with 0 and nothing done, so this message changes no currency through the
    // header.
    MapMessage(WM_FE_SETVIEWRATEIFSET, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

void CMarketViewHeader::SetSort(int column, int code)
{
    SetMarketSortFromHeader(column, code);
    GetDataObject()->SortAndReset();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// Turns the row number into the instrument's name and passes it to the parent. A row that cannot
// be selected sends an empty name. The parent receives the address of a local string, valid only
// during the call, so a handler that wants to keep the name must copy it.
LRESULT CMarketViewHeader::OnSelChanged(WPARAM row, LPARAM)
{
    QString name;
    {
        // The name is copied inside this block so that the lock is released before the parent's
        // handler runs; sending under the lock would hold the table for as long as that handler
        // takes.
        TableLock lock(GetDataObject()->Lock());
        if (GetDataObject()->SelectItem(static_cast<int>(row)))
            name = GetDataObject()->Current().name;
    }
    Window* parent = GetParent();
    if (!parent)
        return 0;
    return parent->SendMessage(WM_FE_SELCHANGED, reinterpret_cast<WPARAM>(&name));
}

// --- the window

CMarketViewWnd::CMarketViewWnd(StreamRegistry& registry) : CFECurWnd(3), m_header(registry)
{
    MapMessage(WM_FE_CONTROLCMD, &CMarketViewWnd::OnControlCmd);
    MapMessage(WM_FE_SETTINGSCHANGED, &CMarketViewWnd::OnSettingsChangedHere);
    MapMessage(WM_SETFONT, &CMarketViewWnd::OnSetFontHere);
    // The header's selection message ends here: the page answers 0 and passes nothing on.
    MapMessage(WM_FE_SELCHANGED, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    const QString rate = ReadProfileString(QStringLiteral("ViewRate"), QStringLiteral("CMarketViewWnd"));
    SetViewRate(rate);
    GetDataObject().LoadList();
    m_filter.LoadSettings("MVFilter");
}

// Settings are written first, while the list, filter and currency are still in place. The filter
// is then detached from the bar and the table object, so that a control's notification during the
// window's destruction can no longer start a refilter.
CMarketViewWnd::~CMarketViewWnd()
{
    m_filter.SaveSettings("MVFilter");
    GetProfileWriter().WriteProfileString(QStringLiteral("ViewRate"), QStringLiteral("CMarketViewWnd"),
                                          GetViewRate().currency);
    GetDataObject().SaveList();
    m_filterPanel.SetFiltered(nullptr, nullptr);
    GetDataObject().SetFilter(nullptr);
    if (GetSafeHwnd())
        DestroyWindow();
}

// Builds the page in a fixed order: window, header, filter bar, filter, currency, timer, layout.
// On FALSE, whatever was already made stays until the destructor destroys the window.
BOOL CMarketViewWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                            Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    RECT client{};
    GetClientRect(&client);
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, client, this, kHeaderId))
        return FALSE;
    if (!m_filterPanel.Create(IDD_MVFILTERPANEL, this))
        return FALSE;
    CMVDataObject& data = GetDataObject();
    // The filter read by the constructor is set before Refilter, so the loaded list starts out
    // filtered.
    data.SetFilter(&m_filter);
    data.Refilter();
    // Must come before UpdateData, which moves nothing while the panel has no data and filter.
    m_filterPanel.SetFiltered(&data, &m_filter);
    m_filterPanel.UpdateData(FALSE);
    RECT panel{};
    m_filterPanel.GetWindowRect(&panel);
    // Measured once from the created panel and used for every later layout: top 100 and bottom 130
    // give a height of 30.
    m_nPanelHeight = panel.bottom - panel.top;
    m_filterPanel.ShowWindow(SW_SHOW);
    // The view currency read at construction reaches the list now that it exists.
    const QString rate = GetViewRate().currency;
    m_header.GetListWindow().SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&rate));
    SetTimer(kRefreshTimer, kRefreshPeriod);
    // Sizes that came during creation found no children or no panel height, so the layout is done
    // once by hand. A client rectangle starts at 0, 0, which makes right and bottom the width and
    // height.
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

UINT CMarketViewWnd::GetNewWindowCommand() { return ID_WINDOW_MVIEW; }

QString CMarketViewWnd::GetNewWindowText() { return MakeLocalizedString(319).trimmed(); }

Window* CMarketViewWnd::GetListWnd() { return &m_header.GetListWindow(); }

// The page reports its list's font as its own.
LOGFONT* CMarketViewWnd::GetLogFont() { return m_header.GetListFont(); }

const AcceptedDrop* CMarketViewWnd::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

int CMarketViewWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    const int taken = GetDataObject().OnPaste(*records, 0, 0);
    if (taken)
        m_header.GetListWindow().OnViewRateChanged();
    return taken;
}

void CMarketViewWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_filterPanel.GetSafeHwnd())
        m_filterPanel.MoveWindow(0, 0, cx, m_nPanelHeight);
    // The header gets what the bar leaves. With a bar of 30, a height of 300 gives it 270, and a
    // height of 20 gives it 0 instead of -10.
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, m_nPanelHeight, cx, std::max(0, cy - m_nPanelHeight));
}

void CMarketViewWnd::OnSetFocus(Window*)
{
    if (m_header.GetSafeHwnd())
        m_header.SetFocus();
}

void CMarketViewWnd::OnTimer(UINT_PTR id)
{
    if (id != kRefreshTimer) {
        CFECurWnd::OnTimer(id);
        return;
    }
    // The clock is brought up to date before the table is refreshed. The repaint does not erase
    // the background, which spares the list flicker every five seconds.
    RefreshExchangeClock();
    if (GetDataObject().Refresh() && m_header.GetListWindow().GetSafeHwnd())
        m_header.GetListWindow().Invalidate(FALSE);
}

LRESULT CMarketViewWnd::OnControlCmd(WPARAM code, LPARAM)
{
    if (code != 3)
        return 0;
    GetDataObject().SortAndReset();
    return 0;
}

LRESULT CMarketViewWnd::OnSettingsChangedHere(WPARAM code, LPARAM lParam)
{
    if (code != ID_WINDOW_MVIEW)
        return OnSettingsChanged(code, lParam);
    // Saved before it is loaded again, so that changes to the list not yet written survive the
    // reload. The filter is then applied to the new rows.
    GetDataObject().SaveList();
    GetDataObject().LoadList();
    GetDataObject().Refilter();
    return 0;
}

LRESULT CMarketViewWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    OnSetFont(wParam, lParam);
    // The rows are measured after the page's own handler has dealt with the new font; measured
    // earlier, they would keep the old font's height.
    m_header.GetListWindow().UpdateRowHeight();
    return 0;
}
