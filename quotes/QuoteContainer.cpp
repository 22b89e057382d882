/*
 * Arranges a page of quote windows as a grid and keeps its shape, font and splitter sizes in the
 * profile. All window objects are made once in the constructor; a change of grid only creates and
 * destroys their on-screen windows, with settings saved and read back by window number. ApplyGrid
 * and the menu commands follow one path: SetGrid fits and builds the grid, the frame lays out its
 * panes, and ApplySplitterSizes then divides the space. The counts in m_nX and m_nY tell the
 * methods which windows are in use, so they may change only after the old grid has been taken
 * down. Saving happens in OnDestroy, while the child windows still exist.
 */
#include "quotes/QuoteContainer.h"

#include "quotes/GridModeMenu.h"
#include "quotes/QuoteDetailDlg.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ShellServices.h"
#include "toolkit/colours/FontText.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/os/ProfileReadScope.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Font.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/QuoteItem.h"

namespace {

const QString kQuotesSection = QStringLiteral("Quotes");
const QString kOptionsSection = QStringLiteral("QuoteRetreival");
constexpr UINT kSingleWindowId = 1001;
constexpr UINT kNewWindowTextId = 137;  // "Quote Retrieval\tF2"

// "Res<screen width>": the splitter's sizes belong to the screen they were made on.
QString ResolutionSection() { return QStringLiteral("Res%1").arg(GetSystemMetrics(SM_CXSCREEN)); }

}  // namespace

// Runs when the page is constructed and again when the settings notice carries ID_WINDOW_QUOTES. A
// missing entry gives 300 for the colour time and 0 for the other two.
void ReadQuoteRetrievalOptions()
{
    g_quoteColorTime = ReadQuotesProfileInt(kOptionsSection, "ColorTime", 300);
    g_quoteUseAbbreviation = ReadQuotesProfileInt(kOptionsSection, "UseAbbreviation", 0);
    g_quoteHiPrecision = ReadQuotesProfileInt(kOptionsSection, "HiPrecision", 0);
}

CQuoteContainer::CQuoteContainer(StreamRegistry& registry) : CFECurWnd(0)
{
    for (auto& window : m_windows) {
        window = std::make_unique<CQuotesWnd>(registry);
        window->m_bChartOnDemand = true;
    }

    // The command's distance from the first id gives the count: an id two past ID_VIEW_ROW_1 asks
    // for 2 + 1 = 3 rows, with the columns left as they are.
    MapCommandRange(ID_VIEW_ROW_1, ID_VIEW_ROW_8, [this](UINT id) { ChangeGrid(m_nX, static_cast<int>(id - ID_VIEW_ROW_1) + 1); });
    // The mark follows m_nY, which holds the fitted count, so after a reduced request the menu
    // shows what the page really has.
    MapUpdateCommandRange(ID_VIEW_ROW_1, ID_VIEW_ROW_8, [this](CmdUI* ui) {
        ui->SetRadio(static_cast<int>(ui->m_nID - ID_VIEW_ROW_1) + 1 == m_nY);
    });
    MapCommandRange(ID_VIEW_COL_1, ID_VIEW_COL_8, [this](UINT id) { ChangeGrid(static_cast<int>(id - ID_VIEW_COL_1) + 1, m_nY); });
    MapUpdateCommandRange(ID_VIEW_COL_1, ID_VIEW_COL_8, [this](CmdUI* ui) {
        ui->SetRadio(static_cast<int>(ui->m_nID - ID_VIEW_COL_1) + 1 == m_nX);
    });
    MapMessage(WM_SETFONT, &CQuoteContainer::OnSetFontHere);
    MapMessage(WM_FE_SETTINGSCHANGED, &CQuoteContainer::OnSettingsChangedHere);
    // The chart defaults reach every other quote window's chart; wParam (the sender) is compared, never
    // followed.
    MapMessage(WM_FE_CHARTDEFAULTS, [this](WPARAM sender, LPARAM) -> LRESULT {
        for (auto& window : m_windows)
            if (reinterpret_cast<WPARAM>(window.get()) != sender)
                window->ApplyChartDefaults();
        return 0;
    });
    // Only members and options are filled here; windows are created later by SetGrid, once the
    // page has a window of its own.
    LoadSettings();
}

CQuoteContainer::~CQuoteContainer()
{
    // The settings are saved while the windows still show them (WM_DESTROY).
    if (GetSafeHwnd())
        DestroyWindow();
    // m_windows is released after this body, so the back pointers are cleared first and no quote
    // window keeps a pointer to a page being destroyed.
    for (auto& window : m_windows)
        window->m_pContainer = nullptr;
    m_pSplitter.reset();
}

SIZE CQuoteContainer::WindowMinSize()
{
    // A quote window's minimum follows its bar's controls and, once shown, its own width (its columns
    // fill it): measured once, before the first layout, on a window made for the measure, so that a grid
    // never shrinks for the width its windows have now.
    CQuotesWnd& window = QuoteWindow(0);
    // The measure needs a page window to serve as parent and a window 0 that is not in use. Until
    // both hold, the result stays 0 x 0 and a later call tries again.
    if (m_windowMin.cx <= 0 && GetSafeHwnd() && !window.GetSafeHwnd()) {
        window.Create(RECT{0, 0, 200, 100}, this, kSingleWindowId);
        window.Relayout();
        window.GetMinSize(&m_windowMin);
        // Window 0 must be free again, since SetGrid creates it anew as part of the grid.
        window.DestroyWindow();
    }
    return m_windowMin;
}

SIZE CQuoteContainer::ClientSize() const
{
    const RECT client = GetClientRect();
    return SIZE{client.right - client.left, client.bottom - client.top};
}

void CQuoteContainer::GetMinSize(SIZE* size)
{
    if (size)
        *size = QuoteGridMinSize(WindowMinSize(), GridSize{m_nX, m_nY});
}

UINT CQuoteContainer::GetNewWindowCommand() { return ID_WINDOW_QUOTES; }

QString CQuoteContainer::GetNewWindowText()
{
    // The text is loaded at the first request and kept; an empty result is asked for again next
    // time.
    if (m_strNewWindowText.isEmpty())
        LoadLocalizedString(kNewWindowTextId, m_strNewWindowText);
    return m_strNewWindowText;
}

void CQuoteContainer::LoadSettings()
{
    ReadQuoteRetrievalOptions();
    // An edited profile cannot ask for more windows than there are.
    m_nX = ClampGridCount(ReadQuotesProfileInt(kQuotesSection, "X", 1), kQuoteGridMax);
    m_nY = ClampGridCount(ReadQuotesProfileInt(kQuotesSection, "Y", 1), kQuoteGridMax);
    const QString font = ReadProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"));
    // A missing or unreadable font entry leaves m_bHasFont false, and SaveSettings then writes no
    // font.
    m_bHasFont = !font.isEmpty() && StringToFont(font, &m_logFont);
}

void CQuoteContainer::SaveSettings()
{
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileInt(kQuotesSection, QStringLiteral("X"), m_nX);
    writer.WriteProfileInt(kQuotesSection, QStringLiteral("Y"), m_nY);
    if (m_bHasFont)
        writer.WriteProfileString(QStringLiteral("Font"), QStringLiteral("Quotes"), FontToString(m_logFont));
    // A window that never had its window keeps what it stored last.
    for (int n = 0; n < m_nX * m_nY; ++n)
        if (QuoteWindow(n).GetSafeHwnd())
            QuoteWindow(n).SaveSettings(n);
}

void CQuoteContainer::SetLinkedWindow(bool linked)
{
    m_bLinked = linked;
    // The flag goes to the windows outside the present grid too; SetGrid also sets it again on
    // each window it creates.
    for (auto& window : m_windows)
        window->m_bHandOverFailedOrders = linked;
}

void CQuoteContainer::ApplyGrid()
{
    // The windows' many settings come from the file as it is when the page is arranged.
    ProfileReadScope reads;
    // The order matters: the pane layout can resize the page, and the splitter sizes are worked
    // out from the client area that results.
    SetGrid(m_nX, m_nY);
    GetShellServices().RecalcPaneLayout();
    ApplySplitterSizes();
}

void CQuoteContainer::ChangeGrid(int columns, int rows)
{
    ProfileReadScope reads;
    // Choosing the grid already shown rebuilds nothing, but ApplySplitterSizes still runs and
    // divides the space afresh.
    SetGrid(columns, rows);
    GetShellServices().RecalcPaneLayout();
    ApplySplitterSizes();
}

// Must run while m_nX and m_nY still hold the old counts, as they bound the loop. The windows go
// before the splitter that is their parent, and resetting the splitter also matters to SetGrid,
// which takes its presence as a sign that a grid is shown.
void CQuoteContainer::TakeDownGrid()
{
    for (int n = 0; n < m_nX * m_nY; ++n) {
        CQuotesWnd& window = QuoteWindow(n);
        if (!window.GetSafeHwnd())
            continue;
        // Saved before the window is destroyed and under the same number that LoadSettings uses
        // when a later grid shows it again.
        window.SaveSettings(n);
        window.m_pContainer = nullptr;
        window.DestroyWindow();
    }
    if (m_pSplitter) {
        if (m_pSplitter->GetSafeHwnd())
            m_pSplitter->DestroyWindow();
        m_pSplitter.reset();
    }
}

void CQuoteContainer::SetGrid(int columns, int rows)
{
    if (!GetSafeHwnd())
        return;
    const SIZE client = ClientSize();
    // On the first call this is also where the minimum can be measured, because window 0 has not
    // been created yet.
    const GridSize grid = FitQuoteGrid(client, WindowMinSize(), GridSize{columns, rows});
    // The counts alone cannot tell, since LoadSettings fills them before anything is on screen. A
    // larger grid has a splitter; a 1 x 1 grid has only window 0.
    const bool shown = m_pSplitter || QuoteWindow(0).GetSafeHwnd();
    // The fitted grid is compared, not the requested one: if 4 x 4 is reduced to 2 x 2 and 2 x 2
    // is showing, no window is rebuilt.
    if (shown && grid == GridSize{m_nX, m_nY})
        return;
    ProfileReadScope reads;
    if (shown)
        TakeDownGrid();
    m_nX = grid.columns;
    m_nY = grid.rows;
    // From here on OnDestroy saves the page's settings.
    m_bLaidOut = true;

    // A single window sits directly in the page without a splitter, which is why OnSize has a
    // separate branch for window 0.
    if (m_nX == 1 && m_nY == 1) {
        CQuotesWnd& window = QuoteWindow(0);
        window.m_pContainer = this;
        window.m_bHandOverFailedOrders = m_bLinked;
        window.Create(RECT{0, 0, client.cx, client.cy}, this, kSingleWindowId);
        window.ShowWindow(SW_SHOW);
        window.Relayout();
        window.LoadSettings(0);
        Invalidate(TRUE);
        window.Invalidate(TRUE);
        return;
    }
    m_pSplitter = std::make_unique<CFESplitter>();
    m_pSplitter->CreateStatic(this, m_nY, m_nX, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
    for (int r = 0; r < m_nY; ++r) {
        for (int c = 0; c < m_nX; ++c) {
            // Numbers run along the rows: with 3 columns, row 1 and column 2 give 1 * 3 + 2 = 5.
            // Settings belong to the number and not the place, so window 3 starts row 1 in a grid
            // of 3 columns but is second in that row when there are 2.
            const int n = r * m_nX + c;
            CQuotesWnd& window = QuoteWindow(n);
            window.m_pContainer = this;
            window.m_bHandOverFailedOrders = m_bLinked;
            // The rectangle is provisional; the splitter places the window by its pane id when the
            // layout is recalculated.
            window.Create(RECT{0, 0, 200, 100}, m_pSplitter.get(), static_cast<UINT>(m_pSplitter->IdFromRowCol(r, c)));
            window.ShowWindow(SW_SHOW);
            window.Relayout();
            window.LoadSettings(n);
        }
    }
    // Starting sizes only. ApplySplitterSizes replaces them, so a caller of SetGrid has to call it
    // afterwards, as ApplyGrid and ChangeGrid do.
    m_pSplitter->SetColumnInfo(0, 200, 0);
    m_pSplitter->SetRowInfo(0, 100, 0);
    m_pSplitter->MoveWindow(0, 0, client.cx, client.cy);
    m_pSplitter->RecalcLayout();
}

void CQuoteContainer::ApplySplitterSizes()
{
    // A 1 x 1 page returns before the first-layout flag is used up, so the stored sizes still
    // serve the first grid that has a splitter.
    if (!m_pSplitter || !m_pSplitter->GetSafeHwnd())
        return;
    const bool first = m_bFirstLayout != 0;
    m_bFirstLayout = 0;
    std::vector<int> heights;
    std::vector<int> widths;
    // For 2 rows and 3 columns this reads one height and three widths; -1 marks a size that is not
    // stored. On later layouts both lists stay empty.
    if (first) {
        const QString section = ResolutionSection();
        for (int r = 0; r + 1 < m_nY; ++r)
            heights.push_back(ReadQuotesProfileInt(section, QStringLiteral("QuoteRetreivalY-%1").arg(r).toLatin1().constData(), -1));
        for (int c = 0; c < m_nX; ++c)
            widths.push_back(ReadQuotesProfileInt(section, QStringLiteral("QuoteRetreivalX-%1").arg(c).toLatin1().constData(), -1));
    }
    const QuoteSplitSizes sizes =
        QuoteSplitterSizes(ClientSize(), WindowMinSize(), GridSize{m_nX, m_nY}, heights, widths, first);
    for (int r = 0; r < m_nY; ++r) {
        // A row without a computed height gets an equal share after 7 pixels a row are taken off:
        // 614 pixels and 2 rows give (614 - 14) / 2 = 300. Columns have no such fallback and rely
        // on one width for each column.
        const int share = r < static_cast<int>(sizes.rowHeights.size()) ? sizes.rowHeights[static_cast<std::size_t>(r)]
                                                                          : (ClientSize().cy - 7 * m_nY) / m_nY;
        m_pSplitter->SetRowInfo(r, share, sizes.minHeight);
    }
    for (int c = 0; c < m_nX; ++c)
        m_pSplitter->SetColumnInfo(c, sizes.columnWidths[static_cast<std::size_t>(c)], sizes.minWidth);
    m_pSplitter->RecalcLayout();
}

void CQuoteContainer::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_pSplitter && m_pSplitter->GetSafeHwnd())
        m_pSplitter->MoveWindow(0, 0, cx, cy);
    else if (QuoteWindow(0).GetSafeHwnd())
        QuoteWindow(0).MoveWindow(0, 0, cx, cy);
    // What fits depends on the client area, so the choices in the menu are worked out again after
    // a resize.
    RebuildModeMenu();
}

void CQuoteContainer::RebuildModeMenu()
{
    const SIZE client = ClientSize();
    const SIZE minimum = WindowMinSize();
    FillGridModeMenu(GridModeMenu(0), QuoteMenuColumns(client, minimum), ID_VIEW_COL_1, QuoteMenuRows(client, minimum),
                     ID_VIEW_ROW_1);
}

// Sizes are filed under the current screen width: at 1920 pixels a page of 3 rows writes
// QuoteRetreivalY-0 and QuoteRetreivalY-1 in "Res1920". Without a splitter the stored sizes stay
// untouched.
void CQuoteContainer::SaveSplitterSizes()
{
    if (!m_pSplitter || !m_pSplitter->GetSafeHwnd())
        return;
    // The last row and column take the rest: their sizes are not kept.
    const QString section = ResolutionSection();
    CProfileWriter& writer = GetProfileWriter();
    for (int r = 0; r + 1 < m_nY; ++r) {
        int current = 0, minimum = 0;
        m_pSplitter->GetRowInfo(r, current, minimum);
        writer.WriteProfileInt(section, QStringLiteral("QuoteRetreivalY-%1").arg(r), current);
    }
    for (int c = 0; c + 1 < m_nX; ++c) {
        int current = 0, minimum = 0;
        m_pSplitter->GetColumnInfo(c, current, minimum);
        writer.WriteProfileInt(section, QStringLiteral("QuoteRetreivalX-%1").arg(c), current);
    }
}

void CQuoteContainer::OnDestroy()
{
    // A parent gets WM_DESTROY before its children are destroyed, so the splitter and the quote
    // windows can still be asked for their sizes and settings here.
    SaveSplitterSizes();
    // A page that never showed its grid has nothing new to keep.
    if (m_bLaidOut)
        SaveSettings();
    CFECurWnd::OnDestroy();
}

LRESULT CQuoteContainer::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnSetFont(wParam, lParam);
    const auto* font = reinterpret_cast<const Font*>(wParam);
    // Only a valid font marks the page as having one to save; a null or invalid one leaves the
    // earlier state.
    if (font && font->IsValid())
        m_bHasFont = true;
    for (int n = 0; n < m_nX * m_nY; ++n)
        if (QuoteWindow(n).GetSafeHwnd())
            QuoteWindow(n).Relayout();
    // The splitter sizes are set after every shown window has been laid out in the new font.
    ApplySplitterSizes();
    return result;
}

LRESULT CQuoteContainer::OnSettingsChangedHere(WPARAM wParam, LPARAM lParam)
{
    // The options are refreshed before the base class handles the notice, so whatever it sets off
    // already sees the new values. Other codes go straight to the base class.
    if (wParam == ID_WINDOW_QUOTES)
        ReadQuoteRetrievalOptions();
    return OnSettingsChanged(wParam, lParam);
}
