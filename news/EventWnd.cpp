/*
 * Stacks the filter panel above the event list and turns each filter the panel sends into a new
 * snapshot. Create makes the panel first, because its height decides where the list begins, and
 * OnSize keeps that split. The filter itself lives in the header, from where OnFilter hands it to
 * the table object.
 */
#include "news/EventWnd.h"

#include "news/resources/NewsChartIpoSymbols.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/post/PrivateMessages.h"

CEventWnd::CEventWnd(StreamRegistry& registry) : CFECurWnd(0), m_header(0, registry)
{
    MapMessage(WM_FE_NOTIFY, &CEventWnd::OnFilter);
    MapMessage(WM_SETFONT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The font is set before the row height is worked out, since the height depends on it.
        const LRESULT result = OnSetFont(wParam, lParam);
        m_header.GetListWindow().UpdateRowHeight();
        return result;
    });
}

CEventWnd::~CEventWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CEventWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                       Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_filterDlg.Create(IDD_EVENT_FILTER, this))
        return FALSE;
    RECT panel{};
    m_filterDlg.GetWindowRect(&panel);
    // The height the dialog template gave is kept for good; later sizing changes just the panel's
    // width.
    m_nPanelHeight = panel.bottom - panel.top;
    m_filterDlg.ShowWindow(SW_SHOW);
    RECT client{};
    GetClientRect(&client);
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, this, kHeaderId))
        return FALSE;
    // The header was created over the whole client area, so the layout is run once by hand to move
    // it below the panel.
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

UINT CEventWnd::GetNewWindowCommand()
{
    return ID_WINDOW_EVENTUP;
}

QString CEventWnd::GetNewWindowText()
{
    return MakeLocalizedString(IDS_MNUITEVENTS);
}

Window* CEventWnd::GetListWnd()
{
    return &m_header.GetListWindow();
}

LOGFONT* CEventWnd::GetLogFont()
{
    return m_header.GetListFont();
}

// Sizing can come before the children exist, hence the handle tests. A window lower than the panel
// gives the list height 0, not a negative one: 100 - 130 becomes 0.
void CEventWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_filterDlg.GetSafeHwnd())
        m_filterDlg.MoveWindow(0, 0, cx, m_nPanelHeight);
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, m_nPanelHeight, cx, std::max(0, cy - m_nPanelHeight));
}

LRESULT CEventWnd::OnFilter(WPARAM wParam, LPARAM)
{
    const auto* sent = reinterpret_cast<const CEventFilter*>(wParam);
    if (!sent)
        return 0;
    // The filter is copied at once because the sender's object lasts just for this call. Filter
    // and range are set before OpenSnapshot, which fetches by them.
    CEventFilter& filter = m_header.GetFilter();
    filter = *sent;
    CEventsDataObject* data = m_header.GetDataObject();
    data->SetFilter(filter);
    data->SetRange(filter.From, filter.To);
    data->OpenSnapshot();
    CFEListWnd& list = m_header.GetListWindow();
    // The old scroll position belonged to the previous snapshot.
    if (list.GetSafeHwnd())
        list.ScrollTo(0);
    return 0;
}
