#include "shell/panes/Pane3.h"

#include "shell/panes/PaneLayout.h"

#include "toolkit/colours/FontRegistry.h"

#include <array>

namespace {

constexpr UINT kPane3SplitterId = 1000;
const QString kPane3Prefix = QStringLiteral("Pane3");
const std::array<QString, 3> kRowNames = {QStringLiteral("Pending Trades"), QStringLiteral("Confirmed Trades"),
                                          QStringLiteral("Calls")};

StandInPage GlassStandIn()
{
    StandInPage standIn;
    standIn.minSize = HeaderMinSize(2);  // "Act", "Instr"
    return standIn;
}

StandInPage CallsStandIn()
{
    StandInPage standIn;
    standIn.minSize = HeaderMinSize(1);  // "Calls"
    return standIn;
}

}  // namespace

CPane3::CPane3() : CFECurWnd(0), m_glass(GlassStandIn()), m_calls(CallsStandIn())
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
    const std::vector<CFECurWnd*> rows = Rows();
    for (int i = 0; i < 3; ++i) {
        CFECurWnd& row = *rows[static_cast<std::size_t>(i)];
        const QString& name = kRowNames[static_cast<std::size_t>(i)];
        if (row.Create(QString(), name, WS_CHILD | WS_CLIPCHILDREN, RECT{0, 0, 100, 100}, &m_splitter,
                       static_cast<UINT>(m_splitter.IdFromRowCol(i, 0))))
            GetFontRegistryEntry(name) = row.GetSafeHwnd();
    }
    m_splitter.SetRowInfo(0, 100, 100);
    m_splitter.RecalcLayout();
    return TRUE;
}

std::vector<CFECurWnd*> CPane3::Rows()
{
    return {&m_glass, &m_bq, &m_calls};
}

Window* CPane3::GetListWnd()
{
    return this;
}

int CPane3::GetFirstRunWidth()
{
    return RowsWidth(Rows());
}

void CPane3::GetMinSize(SIZE* size)
{
    if (size)
        *size = LargestMinSize(Rows());
}

void CPane3::Arrange()
{
    ArrangePaneRows(m_splitter, kPane3Prefix, ShowPaneRows(Rows()));
}

void CPane3::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    PlacePaneRows(m_splitter, Rows(), cx, cy);
}

void CPane3::OnDestroy()
{
    SavePaneRows(m_splitter, kPane3Prefix);
    const std::vector<CFECurWnd*> rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        RemoveFontRegistryEntry(kRowNames[i], rows[i]->GetSafeHwnd());
    SaveFont();
    CFECurWnd::OnDestroy();
}
