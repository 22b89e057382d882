/*
 * Runs one aggregated-orders pane by joining a detail bar and a ladder window that work on the
 * same table object. A new instrument arrives by message, drop or direct call and passes the
 * checks in OnSetIssue, then goes to the bar and on through the header window to the table object.
 * Both mode commands end in SwitchMode, which brings bar and ladder back in line. A timer keeps
 * the fresh flags current and repeats the loading of settings once the instrument lists are
 * synchronized. The table object knows the bar only between Create and the destructor.
 */
#include "quotes/AggsWnd.h"

#include "quotes/CreateWithDetailBar.h"
#include "quotes/QuoteDetailDlg.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/localisation/StandardCommands.h"

#include "platform/ui/InputState.h"
#include "platform/ui/Menu.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/ExchangeClock.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"

#include <algorithm>

namespace {

constexpr int kAggsWndFlags = FE_VIEWRATE | FE_DROPTARGET | FE_VIEWSTOP;
constexpr int kAggsListFlags = FE_VIEWRATE | FE_VIEWSTOP;
// No view-currency choices; the window's new-window item.
constexpr int kAggsMenuFlags = 0x90;
constexpr UINT kAggsHeaderId = 1001;
constexpr UINT kAggsPrevPane = 0xE151;
constexpr int kAggsHelpContext = 1;
constexpr COLORREF kAggsYieldColor = 0xCCCCFF;
constexpr UINT kAggsViewAsQuoteString = 116;
constexpr UINT kAggsViewAsAggregateString = 117;
constexpr UINT kAggsShowIndicatorString = 118;
// Checked means aggregate mode, unchecked means quote by quote.
constexpr UINT kAggsModeButton = 5212;
// Formats of the first four ladder columns, laid over the stored layout in
// CAggHeaderWnd::LoadSettings.
constexpr ColumnFormat kAggsColumnFormats[] = {0x100, 0x102, 0x101, 0x102};

// Pane 2 keeps its settings in section "CAggsWnd2" and its font under the key "CAggsWndHeader2" of
// section "Font".
QString AggsSection(int n) { return QStringLiteral("CAggsWnd%1").arg(n); }
QString AggsFontKey(int n) { return QStringLiteral("CAggsWndHeader%1").arg(n); }

bool AggsInAggregatedList(const QString& name)
{
    // Index 0 is a valid hit, so the test is >= 0. Without the list object the answer is false.
    return g_pAggIssuesDataObject && g_pAggIssuesDataObject->FindByName(name, 0) >= 0;
}

bool AggsListsSynchronized()
{
    // Both lists must exist and be synchronized; one alone does not count.
    return g_pAggIssuesDataObject && g_pAggIssuesDataObject->IsSynchronized() && g_pNonIPOIssuesDataObject &&
           g_pNonIPOIssuesDataObject->IsSynchronized();
}

}  // namespace

// --- CAggHeaderWnd

CAggHeaderWnd::CAggHeaderWnd(StreamRegistry& registry) : Base(kAggsListFlags, registry) { m_list.SetOwner(this); }

void CAggHeaderWnd::SetInstrument(const QString& name)
{
    GetDataObject()->SetInstrument(name);
    m_list.SetMenuFlags(GetIssueCurrencyFlags(name));
    // Without a list window the instrument and the menu flags are still set; only the scrolling
    // and repainting are left out.
    if (m_list.GetSafeHwnd()) {
        m_list.ResetTop();
        m_list.Invalidate(FALSE);
    }
}

void CAggHeaderWnd::AddMenuItems(Menu& menu)
{
    const CAggDataObject* data = GetDataObject();
    const QString name = data->InstrumentName();
    AddPriceYieldItems(menu, name);
    // The two mode items appear only for an instrument in the aggregated list, and exactly one of
    // them carries the check mark.
    if (AggsInAggregatedList(name)) {
        const bool quote = data->ViewAsQuote();
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | (quote ? MF_CHECKED : 0), ID_AGG_VIEWASQUOTE,
                        MakeLocalizedString(kAggsViewAsQuoteString));
        menu.AppendMenu(MF_STRING | (quote ? 0 : MF_CHECKED), ID_AGG_VIEWASAGGREGATE,
                        MakeLocalizedString(kAggsViewAsAggregateString));
    }
    // The bar holds the indicator's state, so it is asked each time the menu is built; without a
    // pane the item is unchecked.
    const bool indicator = m_pPane && m_pPane->m_bar.IsIndicatorOn();
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (indicator ? MF_CHECKED : 0), ID_AGG_SHOWINDICATOR,
                    MakeLocalizedString(kAggsShowIndicatorString));
}

COLORREF CAggHeaderWnd::GetKeyColor(const QString& code)
{
    // The fixed colour replaces the table colour of "PCT" only while yields are shown.
    if (code == u"PCT" && GetDataObject()->m_bShowYield)
        return kAggsYieldColor;
    return GetAppColor(10, FindColorIdByName(code));
}

void CAggHeaderWnd::LoadSettings(int n)
{
    const QString section = AggsSection(n);
    CAggDataObject* data = GetDataObject();
    const QString issue = ReadProfileString(section, QStringLiteral("Issue"));
    // The instrument below reopens the stream with the switch and the mode read here.
    data->SetViewStop(ReadQuotesProfileInt(section, "ViewStop", 1) != 0);
    data->SetViewAsQuote(ReadQuotesProfileInt(section, "State", 0) != 0);
    SetInstrument(issue);
    CSizeInfo* layout = GetSizeInfo();
    layout->LoadColumns(section);
    // Applied after LoadColumns so that these formats have the last word, and bounded by the real
    // column count.
    for (int c = 0; c < 4 && c < layout->GetColumnCount(); ++c)
        layout->SetColumnFormat(c, kAggsColumnFormats[c]);
}

void CAggHeaderWnd::SaveSettings(int n)
{
    const QString section = AggsSection(n);
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileString(section, QStringLiteral("Currency"), m_list.GetViewRate().currency);
    // 1 stands for quote by quote, 0 for aggregate, as LoadSettings reads it.
    writer.WriteProfileInt(section, QStringLiteral("State"), GetDataObject()->ViewAsQuote() ? 1 : 0);
    GetSizeInfo()->SaveColumns(section);
}

// --- CAggsWnd

CAggsWnd::CAggsWnd(StreamRegistry& registry) : CFECurWnd(kAggsWndFlags), m_header(registry)
{
    // No window exists yet: the constructor only links the parts. The header needs the pane for
    // the indicator state, and the bar calls back through IAggDetailOwner.
    m_header.SetPane(this);
    m_bar.SetOwner(this);
    m_header.SetListMenuFlags(kAggsMenuFlags);
    m_bar.SetMenuFlags(kAggsMenuFlags);
    MapMessage(WM_FE_SETISSUE, &CAggsWnd::OnSetIssueMessage);
    MapMessage(WM_FE_SETVIEWSTOP, &CAggsWnd::OnSetViewStopMessage);
    MapCommand(ID_NEXT_PANE, [this] { OnNextPane(); });
    // There are only two stops, list and instrument combo, so stepping back is the same move as
    // stepping forward.
    MapCommand(kAggsPrevPane, [this] { OnNextPane(); });
    MapCommand(ID_AGG_VIEWASQUOTE, [this] { OnViewAsQuote(); });
    MapCommand(ID_AGG_VIEWASAGGREGATE, [this] { OnViewAsAggregate(); });
    MapCommand(ID_AGG_SHOWINDICATOR, [this] { ToggleIndicator(); });
    MapCommand(kCmdAggCenter, [this] { CenterBook(); });
}

CAggsWnd::~CAggsWnd()
{
    // Cut before the windows go, so that the table object no longer points at a bar being torn
    // down.
    m_header.GetDataObject()->SetDetailBar(nullptr);
    // Destroyed here, while the members and this class's overrides still exist; in a base
    // destructor they would be gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAggsWnd::Create(const RECT& rect, Window* parent, UINT id)
{
    if (!CreateWithDetailBar(*this, QStringLiteral("CAggsWnd"), rect, parent, id, m_bar, m_rcBar))
        return FALSE;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int barHeight = m_rcBar.bottom - m_rcBar.top;
    // A RECT holds edges, not sizes: the header runs from the bar's lower edge to the bottom of
    // the pane.
    m_rcHeader = RECT{0, barHeight, width, height};
    if (!m_header.Create(WS_CHILD, m_rcHeader, this, kAggsHeaderId))
        return FALSE;
    m_header.GetDataObject()->SetDetailBar(&m_bar);
    m_bar.ShowWindow(SW_SHOW);
    m_header.ShowWindow(SW_SHOW);
    SetTimer(AGGS_FRESH_TIMER, kAggsFreshMilliseconds);
    SendMessage(WM_FE_SETHELPCONTEXT, kAggsHelpContext);
    const RECT client = GetClientRect();
    // A size message sent while the pane itself was being made found no bar and returned early, so
    // the layout is run once more now that both children exist.
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    return TRUE;
}

void CAggsWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    const int barHeight = m_rcBar.bottom - m_rcBar.top;
    // With no bar, no width or less height than the bar needs, the last layout stays.
    if (!m_bar.GetSafeHwnd() || cx == 0 || cy < barHeight)
        return;
    m_rcBar.right = cx;
    m_bar.MoveWindow(m_rcBar.left, m_rcBar.top, cx - m_rcBar.left, barHeight);
    if (Window* center = m_bar.GetDlgItem(IDC_AGG_CENTER)) {
        RECT r{};
        center->GetWindowRect(&r);
        m_bar.ScreenToClient(&r);
        // Keeps the centre button 2 pixels off the right edge: at cx 400 a button 60 wide starts
        // at 338 and ends at 398.
        center->MoveWindow(cx - 2 - r.Width(), r.top, r.Width(), r.Height());
    }
    // Posted rather than sent, so the book is centred after the ladder below has its new size.
    PostMessage(WM_COMMAND, kCmdAggCenter);
    m_rcHeader = RECT{0, barHeight, cx, cy};
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, barHeight, cx, cy - barHeight);
}

void CAggsWnd::OnSetFocus(Window*)
{
    if (m_header.GetSafeHwnd())
        m_header.SetFocus();
}

void CAggsWnd::OnNextPane()
{
    Window* focus = Window::GetFocus();
    CAggHeaderListWnd& list = List();
    // Focus in the list or one of its children moves to the combo; focus anywhere else, or
    // nowhere, moves to the list.
    if (focus && (focus == &list || list.IsChild(focus)))
        m_bar.IssueCombo().SetFocus();
    else
        list.SetFocus();
}

BOOL CAggsWnd::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    // The bar is asked first, then the header, then the pane's own command map; the first to
    // handle the command ends the search.
    if (m_bar.GetSafeHwnd() && m_bar.OnCmdMsg(id, code, ui))
        return TRUE;
    if (m_header.GetSafeHwnd() && m_header.OnCmdMsg(id, code, ui))
        return TRUE;
    return CFECurWnd::OnCmdMsg(id, code, ui);
}

LRESULT CAggsWnd::OnSetIssueMessage(WPARAM, LPARAM issue)
{
    // lParam points to the sender's QString, so the message must be sent, not posted; a null
    // pointer is ignored.
    if (issue)
        OnSetIssue(*reinterpret_cast<const QString*>(issue));
    return 0;
}

void CAggsWnd::OnSetIssue(const QString& name)
{
    CIssuesWideItem issue(name);
    // An empty, unknown or auction instrument changes nothing: bar and ladder keep what they show.
    if (name.isEmpty() || !LookupIssue(issue) || issue.IsAuctionIssue())
        return;
    // The bar comes first because the mode check below and SwitchMode read the name back from it.
    m_bar.SelectInstrument(name);
    // An instrument without aggregated levels is shown quote by quote.
    if (!m_header.GetDataObject()->ViewAsQuote() && !AggsInAggregatedList(m_bar.GetInstrumentName())) {
        // SwitchMode hands the bar's instrument to the ladder itself, hence the return.
        OnViewAsQuote();
        return;
    }
    m_header.SetInstrument(name);
    if (!issue.IsKind1Or4() && List().GetSafeHwnd())
        List().SendMessage(WM_COMMAND, ID_SHOWPRICE);
}

// Sets the mode before the combo is refilled and the instrument set again, so both steps run under
// the new mode. Works without windows too; only the bar update and the repaint are then left out.
void CAggsWnd::SwitchMode(bool quote)
{
    m_header.GetDataObject()->SetViewAsQuote(quote);
    if (m_bar.GetSafeHwnd()) {
        m_bar.CheckDlgButton(kAggsModeButton, quote ? 0 : 1);
        m_bar.FillIssueCombo();
        m_bar.Invalidate(FALSE);
    }
    // Read after the refill, so that the ladder follows whatever the bar now shows.
    m_header.SetInstrument(m_bar.GetInstrumentName());
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CAggsWnd::OnViewAsQuote() { SwitchMode(true); }

void CAggsWnd::OnViewAsAggregate() { SwitchMode(false); }

void CAggsWnd::CenterBook() { List().CenterBook(); }

void CAggsWnd::ToggleIndicator()
{
    if (m_bar.GetSafeHwnd())
        m_bar.SendMessage(WM_COMMAND, ID_AGG_SHOWINDICATOR);
}

LRESULT CAggsWnd::OnSetViewStopMessage(WPARAM stop, LPARAM lParam)
{
    if (!OnSetViewStop(stop, lParam))
        return 0;
    CAggDataObject* data = m_header.GetDataObject();
    // The stream is reopened only when the switch really changes and an instrument is set. The
    // list returns to its top whenever OnSetViewStop accepts the message.
    if (data->ViewStop() != (stop != 0)) {
        data->SetViewStop(stop != 0);
        if (!data->InstrumentName().isEmpty())
            data->Reopen();
    }
    List().ResetTop();
    return 1;
}

void CAggsWnd::OnTimer(UINT_PTR id)
{
    if (id != AGGS_FRESH_TIMER) {
        CFECurWnd::OnTimer(id);
        return;
    }
    RefreshExchangeClock();
    if (m_header.GetDataObject()->RefreshFreshFlags())
        List().Invalidate(FALSE);
    // Settings that came before the instrument lists are loaded once the lists are there.
    if (!AggsListsSynchronized())
        m_bSettingsPending = 1;
    else if (m_bSettingsPending)
        LoadSettings(m_nIndex);
}

// Can run twice for one pane: a call before the lists are ready leaves the pending flag up, and
// OnTimer calls again with the remembered index.
void CAggsWnd::LoadSettings(int n)
{
    const QString section = AggsSection(n);
    m_header.LoadSettings(n);
    if (m_bar.GetSafeHwnd())
        m_bar.CheckDlgButton(kAggsModeButton, m_header.GetDataObject()->ViewAsQuote() ? 0 : 1);
    // The bar's settings wait for the instrument lists; only this branch clears the pending flag.
    if (AggsListsSynchronized()) {
        m_bar.LoadSettings(n);
        m_bSettingsPending = 0;
    }
    m_nIndex = n;
    const QString rate = ReadProfileString(QStringLiteral("ViewRate"), section);
    // The message carries the address of a local string, which holds only because SendMessage
    // returns after the handling.
    SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&rate));
    m_bViewStop = ReadQuotesProfileInt(section, "ViewStop", 0) != 0;
    m_header.GetDataObject()->m_bShowYield = ReadQuotesProfileInt(section, "ShowYield", 0);
    // Sent after m_bShowYield is read, since GetKeyColor chooses the "PCT" colour by it.
    SendMessageToDescendants(WM_FE_SETTINGSCHANGED, kColorTableChanged);
    const QString font = ReadProfileString(QStringLiteral("Font"), AggsFontKey(n));
    if (!font.isEmpty())
        StringToFont(font, m_header.GetListFont());
}

void CAggsWnd::SaveSettings(int n)
{
    const QString section = AggsSection(n);
    CProfileWriter& writer = GetProfileWriter();
    m_bar.SaveSettings(n);
    m_header.SaveSettings(n);
    // Here "ViewRate" is the section and the pane's section name is the key.
    writer.WriteProfileString(QStringLiteral("ViewRate"), section, GetViewRate().currency);
    writer.WriteProfileInt(section, QStringLiteral("ShowYield"), m_header.GetDataObject()->m_bShowYield);
    const QString font = FontToString(*m_header.GetListFont());
    // An empty font text is not written, so a stored font survives.
    if (!font.isEmpty())
        writer.WriteProfileString(QStringLiteral("Font"), AggsFontKey(n), font);
}

void CAggsWnd::GetMinSize(SIZE* size)
{
    SIZE header{};
    SIZE bar{};
    m_header.GetMinSize(&header);
    m_bar.GetMinSize(&bar);
    // Bar and ladder are stacked: the wider one sets the width, the heights add up.
    size->cx = std::max(header.cx, bar.cx);
    size->cy = header.cy + bar.cy;
}

const AcceptedDrop* CAggsWnd::GetAcceptedDrops() { return kIssueTradeQuoteDrops; }

int CAggsWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    // Only the first dropped record counts. The result 1 says the drop was taken, even if
    // OnSetIssue then ignores the name.
    OnSetIssue(records->GetCellText(0, records->FindColumn(QStringLiteral("issue_name"))));
    return 1;
}
