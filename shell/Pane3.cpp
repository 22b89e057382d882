/*
 * Stacks pending trades, confirmed trades and calls as three rows of a splitter. Create builds the
 * splitter and hidden rows; Arrange must follow to show them and restore their heights. OnDestroy
 * saves the heights and takes the rows out of the font registry.
 */
#include "shell/Pane3.h"

#include "shell/PaneLayout.h"

#include "toolkit/FontRegistry.h"

#include <algorithm>
#include <array>

namespace {

constexpr UINT kSplitterId = 1000;
const QString kPrefix = QStringLiteral("Pane3");
// These names serve as window titles and as font registry keys. Their order must match the row
// arrays in Create and OnDestroy.
const std::array<QString, 3> kRowNames = {QStringLiteral("Pending Trades"), QStringLiteral("Confirmed Trades"),
                                          QStringLiteral("Calls")};

StandInSpec GlassSpec()
{
    StandInSpec spec;
    spec.className = u"CGlassWnd";
    spec.subsystem = 7;
    spec.minSize = HeaderMinSize(2);  // "Act", "Instr"
    return spec;
}

StandInSpec CallsSpec()
{
    StandInSpec spec;
    spec.className = u"CCallsHeaderWnd";
    spec.subsystem = 7;
    spec.minSize = HeaderMinSize(1);  // "Calls"
    return spec;
}

}  // namespace

CPane3::CPane3() : CFECurWnd(0), m_glass(GlassSpec()), m_calls(CallsSpec())
{
    // Loads the confirmed-trade times here, because CBQWnd doesn't do so itself but writes them in
    // its destructor.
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
    if (!m_splitter.CreateStatic(this, 3, 1, WS_CHILD | WS_VISIBLE, kSplitterId))
        return FALSE;
    const std::array<CStandInWnd*, 3> rows = {&m_glass, &m_bq, &m_calls};
    for (int i = 0; i < 3; ++i) {
        CStandInWnd& row = *rows[static_cast<std::size_t>(i)];
        const QString& name = kRowNames[static_cast<std::size_t>(i)];
        // A row that can't be created is skipped without failing the pane, and gets no registry
        // entry. The id from the splitter ties the window to its cell.
        if (row.Create(QString(), name, WS_CHILD | WS_CLIPCHILDREN, RECT{0, 0, 100, 100}, &m_splitter,
                       static_cast<UINT>(m_splitter.IdFromRowCol(i, 0))))
            GetFontRegistryEntry(name) = row.GetSafeHwnd();
    }
    // A provisional height for the first row, until Arrange sets all three.
    m_splitter.SetRowInfo(0, 100, 100);
    m_splitter.RecalcLayout();
    return TRUE;
}

Window* CPane3::GetListWnd()
{
    return this;
}

void CPane3::GetMinSize(SIZE* size)
{
    if (!size)
        return;
    *size = SIZE{0, 0};
    // The cast gives the braced list a single element type, since m_bq is of a derived class.
    for (CStandInWnd* row : {&m_glass, static_cast<CStandInWnd*>(&m_bq), &m_calls}) {
        SIZE own{0, 0};
        row->GetMinSize(&own);
        size->cx = std::max(size->cx, own.cx);
        // Heights are compared, not added. Three rows that each need 2 text lines give a minimum
        // of 2 lines, not 6.
        size->cy = std::max(size->cy, own.cy);
    }
}

void CPane3::Arrange()
{
    std::vector<int> minimums;
    // The minimums are gathered from top to bottom, because ArrangePaneRows matches them to
    // splitter rows by position.
    for (CStandInWnd* row : {&m_glass, static_cast<CStandInWnd*>(&m_bq), &m_calls}) {
        row->ShowWindow(SW_SHOW);
        SIZE own{0, 0};
        row->GetMinSize(&own);
        minimums.push_back(own.cy);
    }
    ArrangePaneRows(m_splitter, kPrefix, minimums);
}

void CPane3::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    // The splitter is widened by 2 on each side: a pane 300 wide gets one 304 wide, starting at
    // -2.
    if (m_splitter.GetSafeHwnd()) {
        // The splitter's outer border lies outside the pane.
        m_splitter.MoveWindow(-2, -2, cx + 4, cy + 4);
        return;
    }
    // Without a splitter, each existing row is given the whole pane.
    for (CStandInWnd* row : {&m_glass, static_cast<CStandInWnd*>(&m_bq), &m_calls})
        if (row->GetSafeHwnd())
            row->MoveWindow(0, 0, cx, cy);
}

void CPane3::OnDestroy()
{
    // Must precede the base call: SavePaneRows writes nothing once the splitter has lost its
    // window.
    SavePaneRows(m_splitter, kPrefix);
    const std::array<CStandInWnd*, 3> rows = {&m_glass, &m_bq, &m_calls};
    for (std::size_t i = 0; i < rows.size(); ++i)
        RemoveFontRegistryEntry(kRowNames[i], rows[i]->GetSafeHwnd());
    SaveFont();
    CFECurWnd::OnDestroy();
}
