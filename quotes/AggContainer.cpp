/*
 * Turns a wanted number of columns and rows into pane windows and keeps the layout in the profile.
 * Menu commands go to SetGrid, which fits the request to the page, saves and takes down the grid
 * shown, creates the new windows, shares out the space and saves again. A resize shares out the
 * space anew and refills the mode menu. m_nColumns and m_nRows must match the windows that exist,
 * so the old grid is taken down before they change. The constructor only reads the stored counts;
 * windows come with the first SetGrid on a created page.
 */
#include "quotes/AggContainer.h"

#include "quotes/AggDataObject.h"
#include "quotes/GridModeMenu.h"
#include "quotes/QuoteDetailDlg.h"
#include "quotes/resources/QuoteOrderSymbols.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/ShellServices.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesShortDataObjects.h"
#include "tables/WholeTable.h"

#include <algorithm>

namespace {

const QString kAggsSection = QStringLiteral("Aggs");
constexpr UINT kSinglePaneId = 1001;
// Column n of the mode menu is 5506 + n, row n is 5510 + n.
constexpr UINT kFirstColumnCommand = ID_VIEW_AGCOL_1;
constexpr UINT kFirstRowCommand = ID_VIEW_AGROW_1;

struct FixedGrid {
    UINT command;
    GridSize grid;
};
// The main menu's and accelerators' fixed grids, columns x rows.
constexpr FixedGrid kFixedGrids[] = {
    {ID_VIEW_1x1, {1, 1}}, {ID_VIEW_1x2, {1, 2}}, {ID_VIEW_2x1, {2, 1}}, {ID_VIEW_2x2, {2, 2}}, {ID_VIEW_2x3, {2, 3}},
};

int ReadAggsInt(const QString& key, int defaultValue)
{
    // The temporary byte array lives until the call returns, so the pointer into it is valid for
    // the whole read.
    return ReadQuotesProfileInt(kAggsSection, key.toLatin1().constData(), defaultValue);
}

}  // namespace

// All 16 pane objects are made here without windows, so Pane never meets a null pointer for an
// index from 0 to 15. A grid then uses the first columns * rows of them.
CAggContainer::CAggContainer(StreamRegistry& registry) : CFECurWnd(0), m_registry(registry)
{
    for (auto& pane : m_panes)
        pane = std::make_unique<CAggsWnd>(registry);
    m_pIssues = std::make_unique<WholeTable<CAggIssuesDataObject>>(registry);
    if (m_pIssues->State() == kDsClosed)
        m_pIssues->Reopen();
    // The global only points at the list; this object owns it, and the destructor clears the
    // pointer before the list goes.
    g_pAggIssuesDataObject = m_pIssues.get();

    // The offset from the first command is zero-based: the third column command is 2 past the
    // first and asks for 3 columns. The rows stay as they are, and the row commands work the same
    // way round.
    MapCommandRange(ID_VIEW_AGCOL_1, ID_VIEW_AGCOL_4,
                    [this](UINT id) { SetGrid(static_cast<int>(id - kFirstColumnCommand) + 1, m_nRows); });
    MapUpdateCommandRange(ID_VIEW_AGCOL_1, ID_VIEW_AGCOL_4, [this](CmdUI* ui) {
        ui->SetRadio(ui->m_nID == kFirstColumnCommand + static_cast<UINT>(m_nColumns) - 1);
    });
    MapCommandRange(ID_VIEW_AGROW_1, ID_VIEW_AGROW_4,
                    [this](UINT id) { SetGrid(m_nColumns, static_cast<int>(id - kFirstRowCommand) + 1); });
    MapUpdateCommandRange(ID_VIEW_AGROW_1, ID_VIEW_AGROW_4, [this](CmdUI* ui) {
        ui->SetRadio(ui->m_nID == kFirstRowCommand + static_cast<UINT>(m_nRows) - 1);
    });
    for (const FixedGrid& fixed : kFixedGrids) {
        // The lambdas keep their own copy of the entry.
        MapCommand(fixed.command, [this, fixed] { SetGrid(fixed.grid.columns, fixed.grid.rows); });
        MapUpdateCommand(fixed.command, [this, fixed](CmdUI* ui) {
            // The mark follows the grid really shown: if 2 x 3 was reduced to 2 x 2, the 2 x 2
            // entry is marked.
            ui->SetRadio(fixed.grid == GridSize{m_nColumns, m_nRows});
        });
    }
    // The panes take the colour update themselves.
    MapMessage(WM_FE_SETTINGSCHANGED, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    LoadGrid();
}

// The window has to go here and not in the base destructor, where virtual calls no longer reach
// this class's OnDestroy and the panes are already gone.
CAggContainer::~CAggContainer()
{
    // The settings are saved while the panes still show them (WM_DESTROY).
    if (GetSafeHwnd())
        DestroyWindow();
    m_pSplitter.reset();
    // The global is cleared only if it still points at this page's list; another page may have put
    // its own there since.
    if (g_pAggIssuesDataObject == m_pIssues.get())
        g_pAggIssuesDataObject = nullptr;
    m_pIssues.reset();
}

SIZE CAggContainer::PaneMinSize()
{
    // A pane's minimum follows its bar's controls and, once shown, its own width (its columns fill it):
    // measured once, before the first layout, on a window made for the measure, so that a grid never
    // shrinks for the width its panes have now. The measure has an object of its own: a pane built
    // twice would keep the first window's view currency, and its new bar would never be told it.
    if (m_paneMin.cx <= 0 && GetSafeHwnd() && !Pane(0).GetSafeHwnd()) {
        CAggsWnd probe(m_registry);
        probe.Create(RECT{0, 0, 200, 100}, this, kSinglePaneId);
        probe.GetMinSize(&m_paneMin);
        probe.DestroyWindow();
    }
    // This stays 0 x 0 until the page has a window to measure in. Once a width above 0 is known it
    // is not measured again.
    return m_paneMin;
}

SIZE CAggContainer::ClientSize() const
{
    const RECT client = GetClientRect();
    return SIZE{client.right - client.left, client.bottom - client.top};
}

void CAggContainer::GetMinSize(SIZE* size)
{
    if (size)
        *size = AggGridMinSize(PaneMinSize(), GridSize{m_nColumns, m_nRows});
}

UINT CAggContainer::GetNewWindowCommand() { return ID_WINDOW_AGGREGATES; }

QString CAggContainer::GetNewWindowText()
{
    LoadLocalizedString(IDS_MNUITEM_AGGORDER, m_strNewWindowText);
    return m_strNewWindowText;
}

// Works on the old m_nColumns and m_nRows, so SetGrid must call it before it changes them.
void CAggContainer::TakeDownGrid()
{
    for (int i = 0; i < m_nColumns * m_nRows; ++i) {
        CAggsWnd& pane = Pane(i);
        if (!pane.GetSafeHwnd())
            continue;
        // Settings are stored by the pane's index in the grid and must be saved while its window
        // exists. Panes without a window are skipped above, so they do not overwrite what is
        // stored.
        pane.SaveSettings(i);
        pane.DestroyWindow();
    }
    // The splitter goes last because it is the parent of the panes' windows: destroying it first
    // would take them down before they were saved.
    if (m_pSplitter) {
        if (m_pSplitter->GetSafeHwnd())
            m_pSplitter->DestroyWindow();
        m_pSplitter.reset();
    }
}

void CAggContainer::SetGrid(int columns, int rows)
{
    if (!GetSafeHwnd())
        return;
    const SIZE client = ClientSize();
    const GridSize grid = FitAggGrid(client, PaneMinSize(), GridSize{columns, rows});
    // The counts may already hold the stored grid while no window exists, so equal counts alone do
    // not mean there is nothing to do. Without this test the first layout after LoadGrid would be
    // skipped.
    const bool shown = m_pSplitter || Pane(0).GetSafeHwnd();
    if (shown && grid == GridSize{m_nColumns, m_nRows})
        return;
    if (shown)
        TakeDownGrid();
    m_nColumns = grid.columns;
    m_nRows = grid.rows;
    // From here on there is a layout worth keeping, and OnDestroy will save it.
    m_bLaidOut = true;

    if (m_nColumns == 1 && m_nRows == 1) {
        CAggsWnd& pane = Pane(0);
        pane.Create(RECT{0, 0, client.cx, client.cy}, this, kSinglePaneId);
        pane.LoadSettings(0);
        pane.ShowWindow(SW_SHOW);
        Invalidate(TRUE);
        pane.Invalidate(TRUE);
    } else {
        m_pSplitter = std::make_unique<CFESplitter>();
        m_pSplitter->CreateStatic(this, m_nRows, m_nColumns, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
        for (int r = 0; r < m_nRows; ++r) {
            for (int c = 0; c < m_nColumns; ++c) {
                // Panes are numbered row by row: with 3 columns, column 1 of row 2 is 1 + 3 * 2 =
                // 7. The same index lands elsewhere under another column count, so pane 2 is in
                // the first row of 3 columns but starts the second row of 2.
                const int index = c + m_nColumns * r;
                CAggsWnd& pane = Pane(index);
                // The size is only a start; the splitter sets the real one when it is laid out.
                // The id must be the splitter's own for this row and column, as that is how it
                // finds its panes.
                pane.Create(RECT{0, 0, 200, 100}, m_pSplitter.get(), static_cast<UINT>(m_pSplitter->IdFromRowCol(r, c)));
                pane.LoadSettings(index);
                pane.ShowWindow(SW_SHOW);
            }
        }
        m_pSplitter->SetRowInfo(0, 200, 0);
        m_pSplitter->SetColumnInfo(0, 100, 0);
        m_pSplitter->MoveWindow(0, 0, client.cx, client.cy);
    }
    // The new grid can contain panes that the last call did not reach.
    ApplyLinkedWindow();
    GetShellServices().RecalcPaneLayout();
    EqualizePanes();
    // The first layout after LoadGrid is not written back at this point, so a grid reduced to fit
    // does not at once replace the stored one. The flag covers that one layout; later changes are
    // saved here, and OnDestroy saves in any case.
    if (m_bSkipSave)
        m_bSkipSave = 0;
    else
        SaveSettings();
}

void CAggContainer::SetLinkedWindow(bool linked)
{
    m_bLinked = linked;
    ApplyLinkedWindow();
}

void CAggContainer::ApplyLinkedWindow()
{
    // Only the panes of the present grid get the flag. m_bLinked remembers it for those a later
    // grid adds.
    for (int i = 0; i < m_nColumns * m_nRows; ++i)
        Pane(i).m_bHandOverFailedOrders = m_bLinked;
}

void CAggContainer::EqualizePanes()
{
    if (!m_pSplitter || !m_pSplitter->GetSafeHwnd())
        return;
    const SIZE minimum = PaneMinSize();
    const SIZE client = ClientSize();
    // Returning this early leaves m_bSizesPending set, so the stored sizes wait for a page large
    // enough to use them.
    if (client.cx < 6 || client.cy < 6)
        return;
    // Every row gets an equal share, rounded down: 500 high with 3 rows gives 166 each.
    for (int r = 0; r < m_nRows; ++r)
        m_pSplitter->SetRowInfo(r, client.cy / m_nRows, minimum.cy);
    // Each column gives up 6 of its share: 906 wide with 3 columns gives 302 - 6 = 296.
    for (int c = 0; c < m_nColumns; ++c)
        m_pSplitter->SetColumnInfo(c, client.cx / m_nColumns - 6, minimum.cx);
    // Stored sizes go on top of the equal shares, so a row or column without one keeps its share.
    // A 1 x 1 grid has returned above, so the sizes stay pending until the first split.
    if (m_bSizesPending) {
        LoadSplitterSizes();
        m_bSizesPending = 0;
    }
    m_pSplitter->RecalcLayout();
}

// Saving must come before the base class's handling. The page hears of its destruction before its
// children do, so the panes and the splitter still have their windows and can be read.
void CAggContainer::OnDestroy()
{
    // A page that never showed its grid has nothing new to keep.
    if (m_bLaidOut)
        SaveSettings();
    CFECurWnd::OnDestroy();
}

void CAggContainer::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // Before the first SetGrid there is neither splitter nor pane window, and a resize only
    // refills the menu.
    if (m_pSplitter && m_pSplitter->GetSafeHwnd()) {
        m_pSplitter->MoveWindow(0, 0, cx, cy);
        // This sets equal shares again, so sizes the user dragged do not outlast a resize.
        EqualizePanes();
    } else if (Pane(0).GetSafeHwnd()) {
        Pane(0).MoveWindow(0, 0, cx, cy);
    }
    // What the menu offers depends on the page's size, so it is filled again after each change.
    RebuildModeMenu();
}

void CAggContainer::RebuildModeMenu()
{
    const SIZE client = ClientSize();
    const SIZE minimum = PaneMinSize();
    FillGridModeMenu(GridModeMenu(1), AggMenuColumns(client, minimum), kFirstColumnCommand,
                     AggMenuRows(client, minimum), kFirstRowCommand);
}

// Reads the counts only and creates no windows. The present counts serve as defaults, so with an
// empty profile the grid stays at 3 x 1.
void CAggContainer::LoadGrid()
{
    // An edited profile cannot ask for more panes than there are.
    m_nColumns = ClampGridCount(ReadAggsInt(QStringLiteral("X"), m_nColumns), kAggGridMax);
    m_nRows = ClampGridCount(ReadAggsInt(QStringLiteral("Y"), m_nRows), kAggGridMax);
    m_bSkipSave = 1;
}

void CAggContainer::LoadSplitterSizes()
{
    if (!m_pSplitter)
        return;
    // A size of 0 or below is not stored: that row or column keeps its equal share. A size larger than
    // the page is cut to the page.
    const SIZE client = ClientSize();
    for (int r = 0; r < m_nRows; ++r) {
        // A missing entry reads as 0 and so counts as not stored. Both the size and its minimum
        // must be above 0 for either to be used.
        const int current = ReadAggsInt(QStringLiteral("SpltrCyCur%1").arg(r), 0);
        const int minimum = ReadAggsInt(QStringLiteral("SpltrCyMin%1").arg(r), 0);
        // On a page 600 high, a stored height of 900 becomes 600.
        if (current > 0 && minimum > 0)
            m_pSplitter->SetRowInfo(r, std::min(current, client.cy), std::min(minimum, client.cy));
    }
    for (int c = 0; c < m_nColumns; ++c) {
        const int current = ReadAggsInt(QStringLiteral("SpltrCxCur%1").arg(c), 0);
        const int minimum = ReadAggsInt(QStringLiteral("SpltrCxMin%1").arg(c), 0);
        if (current > 0 && minimum > 0)
            m_pSplitter->SetColumnInfo(c, std::min(current, client.cx), std::min(minimum, client.cx));
    }
}

// Stores the grid, the splitter's sizes and the settings of each pane shown, under the names
// LoadGrid and LoadSplitterSizes read.
void CAggContainer::SaveSettings()
{
    CProfileWriter& writer = GetProfileWriter();
    writer.WriteProfileInt(kAggsSection, QStringLiteral("X"), m_nColumns);
    writer.WriteProfileInt(kAggsSection, QStringLiteral("Y"), m_nRows);
    // Without a splitter no sizes are written, so those of an earlier split stay in the profile
    // while the page shows a single pane.
    const bool split = m_pSplitter && m_pSplitter->GetSafeHwnd();
    for (int r = 0; r < m_nRows; ++r) {
        if (split) {
            int current = 0;
            int minimum = 0;
            m_pSplitter->GetRowInfo(r, current, minimum);
            writer.WriteProfileInt(kAggsSection, QStringLiteral("SpltrCyCur%1").arg(r), current);
            writer.WriteProfileInt(kAggsSection, QStringLiteral("SpltrCyMin%1").arg(r), minimum);
        }
        for (int c = 0; c < m_nColumns; ++c) {
            if (split) {
                int current = 0;
                int minimum = 0;
                m_pSplitter->GetColumnInfo(c, current, minimum);
                writer.WriteProfileInt(kAggsSection, QStringLiteral("SpltrCxCur%1").arg(c), current);
                writer.WriteProfileInt(kAggsSection, QStringLiteral("SpltrCxMin%1").arg(c), minimum);
            }
            // A pane that never had its window keeps what it stored last.
            CAggsWnd& pane = Pane(c + m_nColumns * r);
            // The index is worked out as in SetGrid, so each pane's LoadSettings finds what was
            // saved for its place.
            if (pane.GetSafeHwnd())
                pane.SaveSettings(c + m_nColumns * r);
        }
    }
}
