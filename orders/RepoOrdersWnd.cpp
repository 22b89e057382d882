/*
 * Shows two order lists side by side under one filter bar, borrowing on the left and lending on
 * the right, and keeps both in step with the filter, the clock, the font and the settings. The
 * page owns the filter, the bar and the panes, and each pane stacks a caption over a grid. Create
 * builds the children, attaches the filter and only then opens the table objects; a timer
 * refreshes the fresh marks until OnDestroy detaches everything again. The colour time and the
 * abbreviation choice are globals, shared by all repo pages.
 */
#include "orders/RepoOrdersWnd.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/localisation/Localization.h"

#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SysColors.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/QuoteItem.h"

#include <algorithm>

namespace {

constexpr int kRoQuoteRetrievalOptions = 5306;  // WM_FE_SETTINGSCHANGED's wParam after the quote options
constexpr UINT kRoPaneAId = 1000;
constexpr UINT kRoPaneBId = 1001;
constexpr UINT kRoCaptionId = 999;
// The number repeats pane A's id without a clash, because the grid is a child of a pane and the
// panes are children of the page.
constexpr UINT kRoGridId = 1000;

// Surrounding blanks are ignored, so " 300 " reads as 300. Text that is not a whole number gives
// the default, while a stored "0" stays 0.
int RoReadQuoteRetrievalInt(const char* key, int defaultValue)
{
    bool ok = false;
    const int value = ReadProfileString(QStringLiteral("QuoteRetreival"), QLatin1String(key)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

}  // namespace

void ReadRepoUseAbbreviation() { g_quoteUseAbbreviation = RoReadQuoteRetrievalInt("UseAbbreviation", 0); }

// Called from the page's constructor. The settings handler re-reads the abbreviation alone.
void ReadRepoPageSettings()
{
    g_quoteColorTime = RoReadQuoteRetrievalInt("ColorTime", 300);
    // A row arriving is fresh by the same time as the refresh keeps it.
    g_repoColorTime = g_quoteColorTime.load();
    ReadRepoUseAbbreviation();
}

UINT RepoCaptionId(int kind)
{
    switch (kind) {
    case kRepoBorrowMoney:
        return 402;
    case kRepoLendMoney:
        return 403;
    case kRepoBorrowSecur:
        return 404;
    // The remaining kind, kRepoLendSecur, lands here.
    default:
        return 405;
    }
}

// --- the caption bar

template <class List>
BOOL CRepoOrdersInfoPanel<List>::PaintWindow()
{
    if (GetPaintRegion().isEmpty())
        return TRUE;
    PaintDc dc(GetClientWidget(), GetPaintRegion());
    RECT client = GetClientRect();
    dc.FillSolidRect(client, GetKeyColor(QStringLiteral("PCT")));
    dc.SelectObject(CListFont());
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    // The bar was just filled with its own colour, which has to show behind the letters.
    dc.SetBkMode(TRANSPARENT);
    QString caption = MakeLocalizedString(RepoCaptionId(List::kKind));
    // DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand in the
    // caption as it is.
    dc.DrawTextEx(&caption, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return TRUE;
}

// --- a pane

template <class List, class DataObject, class SizeInfo>
CRepoOrdersHeaderWnd<List, DataObject, SizeInfo>::CRepoOrdersHeaderWnd(StreamRegistry& registry)
    : CFECurWnd(96), m_grid(registry)
{
    // The pane passes its font on to the list. The row height is updated last, because it has to
    // follow the font the list has by then.
    MapMessage(WM_SETFONT, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const LRESULT result = OnSetFont(wParam, lParam);
        GetList().SendMessage(WM_SETFONT, wParam, lParam);
        GetList().UpdateRowHeight();
        return result;
    });
}

template <class List, class DataObject, class SizeInfo>
BOOL CRepoOrdersHeaderWnd<List, DataObject, SizeInfo>::Create(const QString& className, const QString& windowName,
                                                              DWORD style, const RECT& rect, Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_caption.Create(QString(), QString(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                          RECT{0, 0, rect.right - rect.left, kRepoCaptionHeight}, this, kRoCaptionId))
        return FALSE;
    if (!m_grid.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{0, kRepoCaptionHeight, 100, 200}, this, kRoGridId))
        return FALSE;
    m_grid.SetHeaderColor(GetKeyColor(QStringLiteral("PCT")));
    RECT client = GetClientRect();
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

template <class List, class DataObject, class SizeInfo>
void CRepoOrdersHeaderWnd<List, DataObject, SizeInfo>::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // A size message can arrive while the base Create is still running, before the children have
    // windows, so each handle is tested first.
    if (m_caption.GetSafeHwnd())
        m_caption.MoveWindow(0, 0, cx, kRepoCaptionHeight);
    // A pane lower than its caption gives the grid height 0, not a negative one.
    if (m_grid.GetSafeHwnd())
        m_grid.MoveWindow(0, kRepoCaptionHeight, cx, std::max(0, cy - kRepoCaptionHeight));
}

template <class List, class DataObject, class SizeInfo>
void CRepoOrdersHeaderWnd<List, DataObject, SizeInfo>::OnSetFocus(Window* oldWindow)
{
    CFECurWnd::OnSetFocus(oldWindow);
    if (m_grid.GetSafeHwnd())
        m_grid.SetFocus();
}

// --- the page

template <class PaneA, class PaneB>
CRepoOrdersWnd<PaneA, PaneB>::CRepoOrdersWnd(UINT titleId, StreamRegistry& registry)
    : CFECurWnd(0),
      m_filter(static_cast<int>(titleId)),
      m_paneA(registry),
      m_paneB(registry),
      m_nTitleId(titleId),
      m_strTitle(Resources::LoadString(titleId))
{
    m_filter.m_pDialogParent = this;
    m_filter.m_pDialogRegistry = &registry;
    // OnDestroy saves under the same m_strTitle, so both calls must keep one key. The localised
    // title from GetNewWindowText plays no part in it.
    m_filter.LoadSettings(m_strTitle.toLocal8Bit().constData());
    ReadRepoPageSettings();
    MapMessage(WM_SETFONT, &CRepoOrdersWnd::OnSetFontMessage);
    // Create gives the filter bar pane A's table object only, so pane B's table is reopened here
    // when the notification arrives.
    MapMessage(WM_FE_NOTIFY, [this](WPARAM, LPARAM) -> LRESULT {
        m_paneB.GetData().Refilter();
        return 0;
    });
    MapMessage(WM_FE_SETTINGSCHANGED, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // The abbreviation changes only how quantities are drawn, so a repaint is enough and the
        // tables stay open. The base handler still gets the message afterwards, whatever its
        // wParam.
        if (wParam == kRoQuoteRetrievalOptions) {
            ReadRepoUseAbbreviation();
            m_paneA.GetList().Invalidate();
            m_paneB.GetList().Invalidate();
        }
        return OnSettingsChanged(wParam, lParam);
    });
}

template <class PaneA, class PaneB>
CRepoOrdersWnd<PaneA, PaneB>::~CRepoOrdersWnd()
{
    // The window has to go while this class's members still exist: OnDestroy uses the filter, the
    // panes and the bar. By the time a base destructor ran, they would be gone.
    if (GetSafeHwnd())
        DestroyWindow();
}

template <class PaneA, class PaneB>
BOOL CRepoOrdersWnd<PaneA, PaneB>::Create(const QString& className, const QString& windowName, DWORD style,
                                          const RECT& rect, Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    // The first failure stops the chain, and Create returns before a filter is attached or the
    // timer started.
    if (!m_paneA.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, this, kRoPaneAId) ||
        !m_paneB.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{100, 0, 200, 100}, this, kRoPaneBId) ||
        !m_panel.Create(IDD_FILTERPANEL, this))
        return FALSE;
    // Admits passes every row of its kind while no filter is set, so opening the tables before
    // these calls would let in rows the filter refuses.
    m_paneA.GetData().SetFilter(&m_filter);
    m_paneB.GetData().SetFilter(&m_filter);
    m_panel.SetFiltered(&m_paneA.GetData(), &m_filter);
    m_panel.SyncUseFilter();
    // Each table object opens here, once, with the filter in place.
    m_paneA.GetData().Refilter();
    m_paneB.GetData().Refilter();
    // The rectangle is in screen coordinates, so only the difference is used. OnSize keeps the bar
    // at this height and starts the panes below it.
    RECT panel{};
    m_panel.GetWindowRect(&panel);
    m_nPanelHeight = panel.bottom - panel.top;
    m_panel.ShowWindow(SW_SHOW);
    SetTimer(kRepoFreshTimer, kRepoFreshPeriod);
    // Size messages that came earlier were handled before the bar's height was known, so the
    // layout is run again with all children in place.
    RECT client = GetClientRect();
    OnSize(0, client.right, client.bottom);
    return TRUE;
}

template <class PaneA, class PaneB>
QString CRepoOrdersWnd<PaneA, PaneB>::GetNewWindowText()
{
    return MakeLocalizedString(m_nTitleId).trimmed();
}

template <class PaneA, class PaneB>
void CRepoOrdersWnd<PaneA, PaneB>::RefreshFresh()
{
    // Read once, so both panes judge their rows by the same limit even if the global changes
    // meanwhile. A list is repainted only when one of its rows changed its mark.
    const int seconds = g_quoteColorTime.load();
    g_repoColorTime = seconds;
    if (m_paneA.GetData().RefreshFreshFlags(seconds))
        m_paneA.GetList().Invalidate();
    if (m_paneB.GetData().RefreshFreshFlags(seconds))
        m_paneB.GetList().Invalidate();
}

template <class PaneA, class PaneB>
void CRepoOrdersWnd<PaneA, PaneB>::OnTimer(UINT_PTR id)
{
    if (id == kRepoFreshTimer)
        RefreshFresh();
    else
        CFECurWnd::OnTimer(id);
}

template <class PaneA, class PaneB>
void CRepoOrdersWnd<PaneA, PaneB>::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_panel.GetSafeHwnd())
        m_panel.MoveWindow(0, 0, cx, m_nPanelHeight);
    const int height = std::max(0, cy - m_nPanelHeight);
    if (m_paneA.GetSafeHwnd())
        m_paneA.MoveWindow(0, m_nPanelHeight, cx / 2, height);
    // Integer division makes the panes equally wide: a page 801 pixels wide gets two panes of 400,
    // at 0 and at 400, with one pixel column left over.
    if (m_paneB.GetSafeHwnd())
        m_paneB.MoveWindow(cx / 2, m_nPanelHeight, cx / 2, height);
}

template <class PaneA, class PaneB>
void CRepoOrdersWnd<PaneA, PaneB>::OnSetFocus(Window* oldWindow)
{
    CFECurWnd::OnSetFocus(oldWindow);
    // Focus travels downwards: the page gives it to the left pane, whose own handler gives it to
    // the grid.
    if (m_paneA.GetSafeHwnd())
        m_paneA.SetFocus();
}

template <class PaneA, class PaneB>
LRESULT CRepoOrdersWnd<PaneA, PaneB>::OnSetFontMessage(WPARAM wParam, LPARAM lParam)
{
    // The page takes the font first and then sends it to both panes, each of which forwards it to
    // its list. The result returned is the page's own.
    const LRESULT result = OnSetFont(wParam, lParam);
    if (m_paneB.GetSafeHwnd())
        m_paneB.SendMessage(WM_SETFONT, wParam, lParam);
    if (m_paneA.GetSafeHwnd())
        m_paneA.SendMessage(WM_SETFONT, wParam, lParam);
    return result;
}

template <class PaneA, class PaneB>
void CRepoOrdersWnd<PaneA, PaneB>::OnDestroy()
{
    // The timer stops first, so that no tick refreshes a page being taken down. The filter is
    // saved next, and then the table objects and the bar drop their pointers to it before the base
    // class finishes.
    KillTimer(kRepoFreshTimer);
    m_filter.SaveSettings(m_strTitle.toLocal8Bit().constData());
    // The table objects stop reading the filter before it goes.
    m_paneA.GetData().SetFilter(nullptr);
    m_paneB.GetData().SetFilter(nullptr);
    m_panel.SetFiltered(nullptr, nullptr);
    CFECurWnd::OnDestroy();
}

// The kind constant serves twice in the base: as the string id of the page's title and as the
// number the filter is constructed with.
CMoneyRepoOrdersWnd::CMoneyRepoOrdersWnd(StreamRegistry& registry) : CRepoOrdersWnd(kRepoMoneyKind, registry) {}

CSecurRepoOrdersWnd::CSecurRepoOrdersWnd(StreamRegistry& registry) : CRepoOrdersWnd(kRepoSecurKind, registry) {}

// The template bodies are in this .cpp, so other source files can link only to the pane and page
// types listed here.
template class CRepoOrdersHeaderWnd<CRepoList<kRepoBorrowMoney>, CBorrowMoneyDataObject, CMoneySizeInfo>;
template class CRepoOrdersHeaderWnd<CRepoList<kRepoLendMoney>, CLendMoneyDataObject, CMoneySizeInfo>;
template class CRepoOrdersHeaderWnd<CRepoList<kRepoBorrowSecur>, CBorrowSecurDataObject, CSecurSizeInfo>;
template class CRepoOrdersHeaderWnd<CRepoList<kRepoLendSecur>, CLendSecurDataObject, CSecurSizeInfo>;
template class CRepoOrdersWnd<CBorrowMoneyPane, CLendMoneyPane>;
template class CRepoOrdersWnd<CBorrowSecurPane, CLendSecurPane>;
