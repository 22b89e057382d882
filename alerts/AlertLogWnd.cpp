/*
 * Builds the alert log page: an outer window whose client area is filled by one child holding the
 * header and the list. The child's table object reads the engine's log, so Attach only passes the
 * engine on. Size, font and view-rate messages are handled here so that the inner list is adjusted
 * along with the page.
 */
#include "alerts/AlertLogWnd.h"

#include "toolkit/AcceptedDrops.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"

#include <iterator>

namespace {

constexpr UINT kAlertLogText = 104;      // "Alert log"
constexpr UINT kAlertLogCaptions = 191;  // "Moment,Icon,Alert,Firm,Price,Curr,Quantity,Type,Note"

constexpr ColumnFormat kLeft = 0;
constexpr ColumnFormat kCentred = DT_CENTER;
constexpr ColumnFormat kRight = DT_RIGHT;

// The order is the column numbering of AlertLogText: entry 0 is the moment, entry 8 the note.
constexpr ColumnDefinition kAlertLogColumnTable[] = {
    // The moment is "dd/mm/yy hh:mm:ss": its sample leaves the cell's margins room.
    {u"88/88/88 88:88:88  ", 100, DT_NOCLIP, u"Moment"},
    {u"XXXXXXXXXXXXXXXX", 100, kLeft, u"Icon"},
    {u"WWWWWWWWWWWWWWWWWWW", 100, kLeft, u"Alert"},
    {u"XXXXXXX", 100, kCentred, u"Firm"},
    {u"99999999999.99999", 100, kRight, u"Price"},
    {u"WWWW", 100, kCentred, u"Curr"},
    {u"999999999", 100, kRight, u"Quantity"},
    {u"XXXXXXXXXXXX", 100, kLeft, u"Type"},
    {u"XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", 100, kLeft, u"Note"},
};
static_assert(std::size(kAlertLogColumnTable) == kAlertLogColumns);

}  // namespace

CAlertLogSizeInfo::CAlertLogSizeInfo()
{
    InitColumnsFromTable(kAlertLogColumnTable);
    LoadCaptions(kAlertLogCaptions);
}

CAlertLogInnerWnd::CAlertLogInnerWnd(StreamRegistry& registry) : THeaderWnd(kListFlags, registry) {}

CAlertLogWnd::CAlertLogWnd(StreamRegistry& registry) : CFECurWnd(0), m_inner(registry)
{
    MapMessage(WM_FE_SETVIEWRATEIFSET, &CAlertLogWnd::OnSetViewRateIfSetHere);
    MapMessage(WM_SETFONT, &CAlertLogWnd::OnSetFontHere);
}

CAlertLogWnd::~CAlertLogWnd()
{
    // Done in the destructor's body, while m_inner still exists; members are destroyed only after
    // it.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAlertLogWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                          Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className.isEmpty() ? QStringLiteral("CAlertLogWnd") : className, windowName, style, rect,
                           parent, id))
        return FALSE;
    if (!m_inner.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, kInnerId))
        return FALSE;
    const RECT client = GetClientRect();
    // The child was created with an empty rectangle, and a size message during the outer window's
    // creation would have found no child to move.
    OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
    return TRUE;
}

void CAlertLogWnd::Attach(CAlertsListImpl* engine)
{
    GetDataObject().Attach(engine);
}

UINT CAlertLogWnd::GetNewWindowCommand()
{
    return ID_WINDOW_ALERTLOG;
}

QString CAlertLogWnd::GetNewWindowText()
{
    return MakeLocalizedString(kAlertLogText);
}

const AcceptedDrop* CAlertLogWnd::GetAcceptedDrops()
{
    return kNoDrops;
}

void CAlertLogWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_inner.GetSafeHwnd())
        m_inner.MoveWindow(0, 0, cx, cy);
}

LRESULT CAlertLogWnd::OnSetViewRateIfSetHere(WPARAM wParam, LPARAM lParam)
{
    // The list is laid out again whatever the message carries; the rate itself is applied only for
    // a nonzero wParam and a view rate with a currency.
    RelayoutInnerList(m_inner.GetListWindow());
    if (wParam != 0 && !GetViewRate().currency.isEmpty())
        return OnSetViewRate(wParam, lParam);
    return 0;
}

LRESULT CAlertLogWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    // The font is set first; a row height taken before it would still belong to the old font.
    const LRESULT result = OnSetFont(wParam, lParam);
    m_inner.GetListWindow().UpdateRowHeight();
    return result;
}

void RelayoutInnerList(CFEListWnd& list)
{
    if (!list.GetSafeHwnd())
        return;
    list.ModifyStyle(WS_HSCROLL, 0);
    RECT rect{};
    list.GetWindowRect(&rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // Setting the size it already has would change nothing, so a list of 300 by 200 goes to 301 by
    // 201 and back. SWP_NOMOVE ignores the two zeros, which keeps the list in its place.
    list.SetWindowPos(nullptr, 0, 0, width + 1, height + 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    list.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
