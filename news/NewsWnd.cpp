/*
 * Turns a focused row of the news list into that news's text on screen. The list sends the focused
 * id to the window, idle passes turn it into a data request, the request's callbacks gather body
 * and keywords and post a message, and the window then takes the strings and refills the view.
 * Both strings pass over through Take, under the registry lock. A second path opens a given news:
 * it empties a set filter, then tries on a timer until the list is synchronized or a deadline
 * passes.
 */
#include "news/NewsWnd.h"

#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "link/VoiceNotice.h"
#include "platform/ui/post/Post.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/DataDriver.h"
#include "tables/RegistrySection.h"
#include "tables/RowTable.h"

#include <cstdio>

namespace {

constexpr DWORD kNewsViewStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE;
constexpr DWORD kNewsViewTableStyle = kNewsViewStyle | WS_HSCROLL | ES_AUTOHSCROLL;

std::chrono::steady_clock::time_point NewsSteadyNow()
{
    return std::chrono::steady_clock::now();
}

CNewsWnd::ShowClock g_newsShowClock = &NewsSteadyNow;

}  // namespace

bool NewsBodyHasTable(const QString& body)
{
    // Three equal characters in a row anywhere in the body are enough: "Total --- 5" counts as a
    // table, "a -- b" does not.
    return body.contains(QStringLiteral("---")) || body.contains(QStringLiteral("==="));
}

// --- the list

CNewsHeader::CNewsHeader(StreamRegistry& registry)
    : THeaderWnd<CFEListRAWnd, CNewsDataObject, CNewsSizeInfo, CDragHeaderWnd>(kFlags, true, registry)
{
    MapMessage(WM_FE_SELCHANGED, [this](WPARAM row, LPARAM) -> LRESULT {
        if (!m_pReceiver || !m_pReceiver->GetSafeHwnd())
            return 0;
        // The focused record's id is preferred; the row number in wParam serves only when the list
        // reports a negative id. The result is sent, not posted, so the window knows the wanted id
        // before this handler returns.
        int id = m_list.GetFocusRecordId();
        if (id < 0 && m_pData)
            id = m_pData->GetItemId(static_cast<int>(row));
        m_pReceiver->SendMessage(WM_NEWS_SELECTED, static_cast<WPARAM>(id), 0);
        return 0;
    });
}

// --- the detail request

CNewsWnd::CDetailRecordset::CDetailRecordset(CNewsWnd&, StreamRegistry& registry) : DSDataSource(registry) {}

void CNewsWnd::CDetailRecordset::SetOwner(Hwnd owner)
{
    TableLock lock(Lock());
    m_owner = owner;
}

CNewsWnd::CDetailRecordset::~CDetailRecordset()
{
    // Closed here rather than left to the base, whose destructor runs after the strings and this
    // class's overrides are gone.
    Close();
}

void CNewsWnd::CDetailRecordset::OnError(const char*)
{
    PostVoiceBeep();
}

void CNewsWnd::CDetailRecordset::ClearRows()
{
    m_strBody.clear();
    m_strKeywords.clear();
}

void CNewsWnd::CDetailRecordset::OnBegin(std::uint32_t, const char*)
{
    ClearRows();
}

void CNewsWnd::CDetailRecordset::OnInsertRow(RowCursor& row)
{
    // Each read takes the next field from the cursor, so the order here must match the
    // "body,keywords" list in Request, which also settles the width flag before it opens.
    m_strBody = m_bWideBody ? RowTextW(row) : RegistryText(row);
    m_strKeywords = RegistryText(row);
}

// The message is posted, so the stream does not wait for the window; OnDetailArrived fetches the
// strings later through Take. A snapshot without a row still posts, and since OnBegin emptied the
// strings the view then shows no text.
void CNewsWnd::CDetailRecordset::OnSynchronized()
{
    ::PostMessage(m_owner, WM_FE_NOTIFY, 0, 0);
}

void CNewsWnd::CDetailRecordset::Request(int id)
{
    char key[256];
    std::snprintf(key, sizeof key, "%u", static_cast<unsigned>(id));
    {
        TableLock lock(Lock());
        m_bWideBody = g_SchemeWrapper.FieldType(kNewsTable) == 'o';
    }
    Open(table_detail::DsAddress(), 2, kNewsTable, "body,keywords", "id", key, key, 0, 0, "");
}

void CNewsWnd::CDetailRecordset::Take(QString& body, QString& keywords)
{
    TableLock lock(Lock());
    body = std::move(m_strBody);
    keywords = std::move(m_strKeywords);
    // A moved-from QString is valid but its content is unspecified, so both are cleared to make a
    // second Take give empty strings.
    m_strBody.clear();
    m_strKeywords.clear();
}

// --- the window

CNewsWnd::CNewsWnd(StreamRegistry& registry)
    : CFECurWnd(FE_DROPTARGET), m_header(registry), m_filterDlg(registry), m_detail(*this, registry)
{
    MapMessage(WM_NEWS_SELECTED, [this](WPARAM id, LPARAM) -> LRESULT {
        m_nWantedId = static_cast<int>(id);
        m_nIdleCount = 0;
        return 0;
    });
    MapMessage(WM_IDLEUPDATECMDUI, [this](WPARAM, LPARAM) -> LRESULT {
        RequestDetail();
        return 0;
    });
    MapMessage(WM_FE_NOTIFY, [this](WPARAM, LPARAM) -> LRESULT {
        OnDetailArrived();
        return 0;
    });
    MapMessage(WM_TAB_SHOWNEWS, [this](WPARAM, LPARAM id) -> LRESULT {
        OnShowNews(static_cast<int>(id));
        return 0;
    });
    MapMessage(WM_FE_CONTROLCMD, [this](WPARAM code, LPARAM values) -> LRESULT {
        if (code != CNewsFilterDlg::kNewsFilterCommand || !values)
            return 0;
        const NewsFilterValues filter = *reinterpret_cast<const NewsFilterValues*>(values);
        m_header.GetDataObject()->SetFilter(filter.instrument, filter.source, filter.text);
        return 0;
    });
    MapMessage(WM_FE_SETTINGSCHANGED, [this](WPARAM, LPARAM) -> LRESULT {
        if (m_pEdit)
            m_pEdit->ApplyFont();
        return 0;
    });
    MapMessage(WM_SETFONT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const LRESULT result = OnSetFont(wParam, lParam);
        m_header.GetListWindow().UpdateRowHeight();
        return result;
    });
}

CNewsWnd::~CNewsWnd()
{
    // The window goes while this class is still whole, so its own OnDestroy runs with all members
    // alive. The Close below also covers an object whose window was never created.
    if (GetSafeHwnd())
        DestroyWindow();
    m_detail.Close();
}

void CNewsWnd::SetShowClock(ShowClock clock)
{
    g_newsShowClock = clock ? clock : &NewsSteadyNow;
}

// Builds the parts from the outside in: the splitter must exist before the list and the text view,
// which are its panes and take their ids from it. The detail request gets its owner handle only
// once the window is made. The panel's measured height has to be stored before the closing OnSize,
// which divides the client area by it.
BOOL CNewsWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                      Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_filterDlg.Create(IDD_NEWS_FILTER, this))
        return FALSE;
    m_filterDlg.ShowWindow(SW_SHOW);
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 200}, &m_splitter,
                         static_cast<UINT>(m_splitter.IdFromRowCol(0, 0))))
        return FALSE;
    if (!CreateTextView(false))
        return FALSE;
    m_splitter.SetRowInfo(0, 200, 0);
    m_splitter.SetColumnInfo(0, 100, 0);
    m_splitter.RecalcLayout();
    m_header.SetReceiver(this);
    m_detail.SetOwner(GetSafeHwnd());
    RECT panel{};
    m_filterDlg.GetWindowRect(&panel);
    m_nPanelHeight = panel.bottom - panel.top;
    RECT client{};
    GetClientRect(&client);
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

bool CNewsWnd::CreateTextView(bool horizontal)
{
    // The new view is created and given its font before the old one is destroyed, so a failure
    // leaves the old text on screen. The view is replaced, not altered, because the horizontal bar
    // is chosen by the creation style.
    auto edit = std::make_unique<CNewsEdit>();
    if (!edit->Create(horizontal ? kNewsViewTableStyle : kNewsViewStyle, RECT{0, 0, 100, 100}, &m_splitter,
                      static_cast<UINT>(m_splitter.IdFromRowCol(1, 0))))
        return false;
    edit->m_bHorzScroll = horizontal;
    edit->ApplyFont();
    if (m_pEdit && m_pEdit->GetSafeHwnd())
        m_pEdit->DestroyWindow();
    m_pEdit = std::move(edit);
    m_splitter.RecalcLayout();
    return true;
}

UINT CNewsWnd::GetNewWindowCommand()
{
    return ID_WINDOW_NEWS;
}

QString CNewsWnd::GetNewWindowText()
{
    return MakeLocalizedString(IDS_MNUITEMNEWS2);
}

const AcceptedDrop* CNewsWnd::GetAcceptedDrops()
{
    return kNewsWindowDrops;
}

Window* CNewsWnd::GetListWnd()
{
    return &m_header.GetListWindow();
}

LOGFONT* CNewsWnd::GetLogFont()
{
    return m_header.GetListFont();
}

void CNewsWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_filterDlg.GetSafeHwnd())
        m_filterDlg.MoveWindow(0, 0, cx, m_nPanelHeight);
    // With a panel 60 pixels high, a client height of 200 leaves 140 for the splitter; a height of
    // 40 gives 0 instead of -20.
    if (m_splitter.GetSafeHwnd())
        m_splitter.MoveWindow(0, m_nPanelHeight, cx, std::max(0, cy - m_nPanelHeight));
}

void CNewsWnd::OnSetFocus(Window* oldWindow)
{
    if (m_bFirstFocus) {
        m_bFirstFocus = false;
        FocusListRow(0);
    }
    CFECurWnd::OnSetFocus(oldWindow);
    m_header.GetListWindow().SetFocus();
}

void CNewsWnd::OnDestroy()
{
    KillTimer(kShowTimer);
    m_nShowId = -1;
    m_detail.Close();
    CFECurWnd::OnDestroy();
}

void CNewsWnd::RequestDetail()
{
    if (m_nWantedId == m_nOpenedId)
        return;
    // The first pass after a selection only raises the count from 0 to 1; the next one finds 1 and
    // goes on. The opened id is stored before the request, so later passes stop at the test above
    // instead of asking again.
    if (m_nIdleCount++ == 0)
        return;
    m_nOpenedId = m_nWantedId;
    m_detail.Request(m_nOpenedId);
}

void CNewsWnd::OnDetailArrived()
{
    // The rows are copied under the registry lock; the view is rebuilt without it, so that no stream
    // waits for the user-interface thread.
    QString body;
    QString keywords;
    m_detail.Take(body, keywords);
    const bool table = NewsBodyHasTable(body);
    if (!m_pEdit || m_pEdit->m_bHorzScroll != table)
        if (!CreateTextView(table))
            return;
    CNewsEdit& view = *m_pEdit;
    view.SetRedraw(FALSE);
    view.ScrollToTop();
    view.SetWindowText(body);
    view.MarkInstrumentNames(keywords);
    // The whole text is selected so that the paragraph format reaches all of it, then the
    // selection collapses to the start. The second scroll follows because changing the selection
    // can move the view.
    view.SetSel(0, -1);
    PARAFORMAT indents;
    indents.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT;
    view.SetParaFormat(indents);
    view.SetSel(0, 0);
    view.ScrollToTop();
    view.SetRedraw(TRUE);
    view.Invalidate();
}

void CNewsWnd::OnShowNews(int id)
{
    CNewsDataObject* data = m_header.GetDataObject();
    bool filtered = false;
    {
        TableLock lock(data->Lock());
        filtered = !data->m_strKeywordsFilter.isEmpty() || !data->m_strSource.isEmpty() || !data->m_strTextFilter.isEmpty();
    }
    if (filtered)
        m_filterDlg.SendFilter(InitStringTriple(), true);
    // A page made for this news gets its first focus afterwards: that must not move the focus to row 0.
    m_bFirstFocus = false;
    m_nShowId = id;
    m_showDeadline = g_newsShowClock() + kShowLimit;
    if (!TryShowNews(false))
        SetTimer(kShowTimer, kShowPoll);
}

bool CNewsWnd::TryShowNews(bool limitPassed)
{
    // Nothing pending counts as done, so that OnTimer stops its timer.
    if (m_nShowId < 0)
        return true;
    CNewsDataObject* data = m_header.GetDataObject();
    int row = -1;
    {
        TableLock lock(data->Lock());
        if (!data->IsSynchronized() && !limitPassed)
            return false;
        if (data->IsSynchronized())
            row = data->FindIndexById(m_nShowId);
    }
    // The id is cleared first, which ends the wait. A negative row, left by a list still
    // incomplete at the limit, becomes row 0.
    m_nShowId = -1;
    FocusListRow(std::max(row, 0));
    return true;
}

void CNewsWnd::OnTimer(UINT_PTR id)
{
    if (id != kShowTimer) {
        CFECurWnd::OnTimer(id);
        return;
    }
    if (TryShowNews(g_newsShowClock() >= m_showDeadline))
        KillTimer(kShowTimer);
}

void CNewsWnd::FocusListRow(int row)
{
    CFEListRAWnd& list = m_header.GetListWindow();
    if (!list.GetSafeHwnd())
        return;
    {
        TableLock lock(m_header.GetDataObject()->Lock());
        list.SelectRowKeepRecord(row);
    }
    list.ScrollTo(row);
}

NewsWindowDrop ReadNewsWindowDrop(CDataDriver& records)
{
    NewsWindowDrop drop;
    if (records.TableName() == QLatin1String("News") && records.ClassTag() == QLatin1String("Alert")) {
        drop.isAlert = true;
        const int column = records.FindColumn(QStringLiteral("id"));
        // An alert without an id column keeps -1, which TryShowNews treats as nothing pending.
        std::int32_t id = -1;
        if (column >= 0)
            records.GetInt(-1, column, id);
        drop.showId = id;
        return drop;
    }
    drop.filter = InitStringTriple();
    const int column = records.FindColumn(QStringLiteral("issue_name"));
    if (column >= 0)
        drop.filter.instrument = records.GetCellText(-1, column);
    return drop;
}

int CNewsWnd::OnDataDropped(CDataDriver* records, int, int)
{
    if (!records)
        return 0;
    const NewsWindowDrop drop = ReadNewsWindowDrop(*records);
    if (drop.isAlert)
        PostMessage(WM_TAB_SHOWNEWS, 0, drop.showId);
    else
        m_filterDlg.SendFilter(drop.filter, true);
    return 1;
}
