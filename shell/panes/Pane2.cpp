/*
 * Runs a pane of two tab strips, one above the other in a splitter, and links them to the alert
 * engine and the Window menu. Create builds the windows from the outside in, restores the stored
 * row heights, and then hooks up the engine and the tab order handlers. Commands and alerts are
 * offered to one strip after the other until one takes them. Row heights are computed by
 * CPane2Splitter::UpperRowFor from the lower strip's minimum height, which Create must have handed
 * to the splitter beforehand.
 */
#include "shell/panes/Pane2.h"

#include "shell/panes/PaneLayout.h"

#include "toolkit/dialogs/FECurDlg.h"
#include "toolkit/ToolkitProtocol.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>

namespace {

constexpr UINT kPane2SplitterId = 1000;
constexpr DWORD kStripStyle = WS_CHILD | WS_CLIPCHILDREN | TCS_FOCUSNEVER;
const QString kPane2Prefix = QStringLiteral("Pane2");

// A strip page's Window-menu item (its toolkit window's or dialog's).
void AppendPageItem(Menu& menu, Window* page)
{
    // A page that is neither kind of toolkit window, or a null page, fails both casts and adds no
    // item.
    if (auto* window = dynamic_cast<CFECurWnd*>(page))
        AppendWindowItem(menu, window->GetNewWindowCommand(), window->GetNewWindowText());
    else if (auto* dialog = dynamic_cast<CFECurDlg*>(page))
        AppendWindowItem(menu, dialog->GetNewWindowCommand(), dialog->GetNewWindowText());
}

void AppendPages(Menu& menu, const CTabSetCtrl& strip)
{
    for (const TabPageEntry& entry : strip.GetPageList())
        AppendPageItem(menu, entry.page.get());
}

}  // namespace

CPane2::CPane2(StreamRegistry& registry)
    : CPane2(std::make_unique<CTabUpWnd>(registry), std::make_unique<CTabLoWnd>(registry))
{
}

CPane2::CPane2(std::unique_ptr<CTabUpWnd> upper, std::unique_ptr<CTabLoWnd> lower)
    : CFECurWnd(0), m_pUpper(std::move(upper)), m_pLower(std::move(lower))
{
    // Mapped in the constructor that the other one delegates to, so a pane has the handler however
    // it was constructed.
    MapMessage(WM_MAIN_FORWARD, &CPane2::OnMainForward);
}

CPane2::~CPane2()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPane2::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                    UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    m_splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, kPane2SplitterId);
    m_pUpper->Create(kStripStyle, rect, &m_splitter, static_cast<UINT>(m_splitter.IdFromRowCol(0, 0)));
    m_pLower->Create(kStripStyle | TCS_BOTTOM, RECT{0, 0, 100, 100}, &m_splitter,
                     static_cast<UINT>(m_splitter.IdFromRowCol(1, 0)));
    m_pLower->SetPane(this);
    // Arrange, ExpandLowerRow, OnSize and the splitter's snapping all read this height back, so it
    // is set once the lower strip exists and before any of them needs it.
    m_splitter.SetLowerMinHeight(m_pLower->CalcMinSize().cy);

    // Stored heights: a row whose value is missing (-1) stays as it is; 0 is applied.
    const int rows = ReadPaneInt(kPane2Prefix + QStringLiteral("WinNum"), -1);
    // With nothing stored, rows is -1 and the loop does not run. A stored count above the real one
    // is cut down: 5 stored for 2 rows reads two heights.
    for (int i = 0; i < std::min(rows, m_splitter.GetRowCount()); ++i) {
        const int height = ReadPaneInt(kPane2Prefix + QStringLiteral("-%1").arg(i), -1);
        if (height >= 0)
            m_splitter.SetRowInfo(i, height, 0);
    }
    m_splitter.RecalcLayout();

    CAlertsListImpl& engine = m_pUpper->GetAlertsList().GetImpl();
    engine.SetHvnBit(4);
    engine.SetEdition(QStringLiteral("QVL"));
    engine.SetMMProperty(QStringLiteral("BLUE"));
    // The pane travels as a void pointer, and OpenAlertRecord casts it back to CPane2. Both ends
    // must name the same class, because CPane2 has two bases and a base pointer may have another
    // address.
    engine.SetActionHandler(&CPane2::OpenAlertRecord, this);
    // The Aggregated Orders and Quote Retrieval pages hand failed quick orders over to the lower strip.
    m_pUpper->LinkGridPages();

    m_pUpper->SetTabsOrderHandler([this] { OnTabsOrderChanged(false); });
    m_pLower->SetTabsOrderHandler([this] { OnTabsOrderChanged(true); });
    return TRUE;
}

Window* CPane2::GetListWnd()
{
    return this;
}

void CPane2::GetMinSize(SIZE* size)
{
    if (!size)
        return;
    const SIZE upper = m_pUpper->CalcMinSize();
    const SIZE lower = m_pLower->CalcMinSize();
    // The rows share one width but add up in height: strips of 300 by 120 and 400 by 80 need 400
    // by 200.
    size->cx = std::max(upper.cx, lower.cx);
    size->cy = upper.cy + lower.cy;
}

BOOL CPane2::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    if (GetSafeHwnd()) {
        if (m_pUpper->OnCmdMsg(id, code, ui))
            return TRUE;
        if (m_pLower->OnCmdMsg(id, code, ui))
            return TRUE;
    }
    return CFECurWnd::OnCmdMsg(id, code, ui);
}

BOOL CPane2::Drop(const RecordDataObject* data, DROPEFFECT effect, int x, int y)
{
    // Only a page that implements IDragDropClient can take the records; with another page, or
    // none, the drop is refused with FALSE.
    auto* page = dynamic_cast<IDragDropClient*>(m_pUpper->GetCurrentPage());
    return page ? page->Drop(data, effect, x, y) : FALSE;
}

void CPane2::SetRows(int upper, int lower)
{
    m_splitter.SetRowInfo(0, upper, 0);
    m_splitter.SetRowInfo(1, lower, 0);
    m_splitter.RecalcLayout();
}

void CPane2::Arrange()
{
    const RECT client = GetClientRect();
    const int lower = m_splitter.GetLowerMinHeight();
    const int upper = CPane2Splitter::UpperRowFor(client.bottom, lower);
    const bool hasUpper = static_cast<bool>(m_pUpper->GetSafeHwnd());
    const bool hasLower = static_cast<bool>(m_pLower->GetSafeHwnd());
    if (hasUpper)
        m_pUpper->ShowWindow(SW_SHOW);
    if (hasLower)
        m_pLower->ShowWindow(SW_SHOW);
    if (m_splitter.GetSafeHwnd()) {
        // The queued rows go to rows 0, 1 in that order.
        std::vector<int> queued;
        if (hasUpper)
            queued.push_back(upper);
        if (hasLower)
            queued.push_back(lower);
        for (std::size_t i = 0; i < queued.size(); ++i)
            m_splitter.SetRowInfo(static_cast<int>(i), queued[i], 0);
        m_splitter.RecalcLayout();
    } else {
        // Without a splitter window the strips are placed directly, the lower one flush with the
        // bottom: in a client height of 600, a lower height of 150 puts its top at 450. The upper
        // height can come out negative in a short pane, hence the floor of 0.
        if (hasUpper)
            m_pUpper->MoveWindow(0, 0, client.right, std::max(upper, 0));
        if (hasLower)
            m_pLower->MoveWindow(0, client.bottom - lower, client.right, lower);
    }
    // Comes last, so that the grids are laid out for the size their strip has just been given.
    m_pUpper->ReapplyGridLayouts();
}

void CPane2::AppendWindowMenu(Menu& windowMenu)
{
    AppendWindowItem(windowMenu, IDC_SEPARATOR, QString());
    AppendPages(windowMenu, *m_pUpper);
    AppendWindowItem(windowMenu, IDC_SEPARATOR, QString());
    AppendPages(windowMenu, *m_pLower);
}

void CPane2::ExpandLowerRow()
{
    // UpperRowFor takes off the splitter's own borders and bar, so it needs the splitter's client
    // height here, not the pane's.
    const int h = m_splitter.GetClientRect().bottom;
    const int lower = m_splitter.GetLowerMinHeight();
    SetRows(CPane2Splitter::UpperRowFor(h, lower), lower);
}

void CPane2::SetLowerRowExpanded(bool expand)
{
    if (expand) {
        ExpandLowerRow();
        return;
    }
    const int h = m_splitter.GetClientRect().bottom;
    SetRows(CPane2Splitter::UpperRowFor(h, CPane2Splitter::kCollapsedHeight), CPane2Splitter::kCollapsedHeight);
}

int CPane2::OpenAlertRecord(int kind, void* pane, CDataDriver* records)
{
    auto* self = static_cast<CPane2*>(pane);
    if (!self)
        return 0;
    // The lower strip is asked first, and news is tried only when it opened no entry page. Any
    // non-zero news result becomes 1.
    if (CTabLoWnd::OpenEntryPage(records, self->m_pLower.get(), kind))
        return 1;
    return CTabUpWnd::ShowNewsRecord(self->m_pUpper.get(), kind, records) != 0 ? 1 : 0;
}

LRESULT CPane2::OnMainForward(WPARAM wParam, LPARAM lParam)
{
    // The answer is 0 whatever the strip returns, and the strip is skipped while it has no window.
    if (m_pUpper->GetSafeHwnd())
        m_pUpper->SendMessage(WM_MAIN_FORWARD, wParam, lParam);
    return 0;
}

void CPane2::OnTabsOrderChanged(bool lowerStrip)
{
    // A change in the upper strip only lays its grids out again. A change in the lower strip ends
    // in Arrange, which puts the lower row back to its minimum height and lays out the upper grids
    // as well. The menu handler runs in both cases, and is tested first because calling an empty
    // std::function throws.
    if (!lowerStrip)
        m_pUpper->ReapplyGridLayouts();
    if (m_windowMenuHandler)
        m_windowMenuHandler();
    if (lowerStrip)
        Arrange();
}

void CPane2::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // A minimised window reports a size of 0 by 0; leaving here keeps the row heights from being
    // worked out from that.
    if (cx == 0 || cy == 0 || !m_splitter.GetSafeHwnd())
        return;
    // The lower row's height as it was before the splitter takes the new size.
    int lower = 0;
    int minimum = 0;
    m_splitter.GetRowInfo(1, lower, minimum);
    m_splitter.MoveWindow(0, 0, cx, cy);
    if (lower <= 0)
        return;
    // The lower row keeps its height (at least the lower strip's); the upper row takes the rest.
    const int upper = CPane2Splitter::UpperRowFor(cy, std::max(lower, m_splitter.GetLowerMinHeight()));
    // When cy is too small for the lower row, the bar and the borders, UpperRowFor gives zero or
    // less; row 0 then gets 3.
    m_splitter.SetRowInfo(0, std::max(upper, 3), 0);
    m_splitter.RecalcLayout();
}

void CPane2::OnDestroy()
{
    SavePaneRows(m_splitter, kPane2Prefix);
    SaveFont();
    CFECurWnd::OnDestroy();
}
