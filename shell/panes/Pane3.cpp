/*
 * Stacks three trade windows in a splitter and measures, arranges and stores them as a group.
 * Rows() gives them from top to bottom as their common header type, and the other methods loop
 * over that list. The position in the list is also the splitter row and the index into kRowNames,
 * so the three orders must agree. Create registers each window's font under its name, and
 * OnDestroy removes the entries after storing the heights.
 */
#include "shell/panes/Pane3.h"

#include "shell/panes/PaneLayout.h"

#include "toolkit/colours/FontRegistry.h"

#include <algorithm>
#include <array>

namespace {

constexpr UINT kPane3SplitterId = 1000;
const QString kPane3Prefix = QStringLiteral("Pane3");
// Each name serves both as the window's name and as its font registry key, so Create and OnDestroy
// must use the same text.
const std::array<QString, 3> kRowNames = {QStringLiteral("Pending Trades"), QStringLiteral("Confirmed Trades"),
                                          QStringLiteral("Calls")};

SIZE RowMinSize(const CEasyDragHeaderWnd& row)
{
    SIZE size{0, 0};
    row.GetMinSize(&size);
    return size;
}

}  // namespace

CPane3::CPane3(StreamRegistry& registry) : CFECurWnd(0), m_glass(registry), m_bq(registry)
{
    m_bq.ReadSettings();
}

CPane3::~CPane3()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPane3::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                    UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_splitter.CreateStatic(this, 3, 1, WS_CHILD | WS_VISIBLE, kPane3SplitterId))
        return FALSE;
    for (int i = 0; i < 3; ++i) {
        const QString& name = kRowNames[static_cast<std::size_t>(i)];
        const DWORD rowStyle = WS_CHILD | WS_CLIPCHILDREN;
        const RECT rowRect{0, 0, 100, 100};
        const auto rowId = static_cast<UINT>(m_splitter.IdFromRowCol(i, 0));
        // Confirmed Trades starts its ageing timer in its own Create.
        const BOOL created =
            i == 1 ? m_bq.Create(name, rowStyle, rowRect, &m_splitter, rowId)
                   : Rows()[static_cast<std::size_t>(i)]->Create(name, rowStyle, rowRect, &m_splitter, rowId);
        if (created)
            GetFontRegistryEntry(name) = Rows()[static_cast<std::size_t>(i)]->GetSafeHwnd();
    }
    // Row 0 starts at 100 and may not go below 100, until Arrange sets new heights and minimums.
    m_splitter.SetRowInfo(0, 100, 100);
    m_splitter.RecalcLayout();
    return TRUE;
}

std::vector<CEasyDragHeaderWnd*> CPane3::Rows()
{
    // The pointers refer to members of this pane, so they are not owned by the caller and are good
    // only as long as the pane lives.
    return {&m_glass, &m_bq, &m_calls};
}

Window* CPane3::GetListWnd()
{
    return this;
}

int CPane3::GetFirstRunWidth()
{
    std::vector<PaneRow> rows;
    for (CEasyDragHeaderWnd* row : Rows())
        rows.push_back(DescribeHeaderRow(*row, row));
    return RowsWidth(rows);
}

void CPane3::GetMinSize(SIZE* size)
{
    if (!size)
        return;
    *size = SIZE{0, 0};
    for (const CEasyDragHeaderWnd* row : Rows()) {
        const SIZE minimum = RowMinSize(*row);
        size->cx = std::max(size->cx, minimum.cx);
        size->cy = std::max(size->cy, minimum.cy);
    }
}

void CPane3::Arrange()
{
    std::vector<int> minimumHeights;
    for (CEasyDragHeaderWnd* row : Rows()) {
        // A row without a window is left out, which shortens the list. ArrangePaneRows compares
        // that length with the stored row count and uses the stored heights only when the two
        // agree.
        if (!row->GetSafeHwnd())
            continue;
        row->ShowWindow(SW_SHOW);
        minimumHeights.push_back(RowMinSize(*row).cy);
    }
    ArrangePaneRows(m_splitter, kPane3Prefix, minimumHeights);
}

void CPane3::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // The row list is left empty, so only the splitter is placed; without a splitter window
    // nothing moves.
    PlacePaneRows(m_splitter, std::vector<PaneRow>{}, cx, cy);
}

void CPane3::OnDestroy()
{
    SavePaneRows(m_splitter, kPane3Prefix);
    const std::vector<CEasyDragHeaderWnd*> rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        RemoveFontRegistryEntry(kRowNames[i], rows[i]->GetSafeHwnd());
    SaveFont();
    CFECurWnd::OnDestroy();
}
