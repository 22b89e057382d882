/*
 * Stacks two tab controls in a splitter and passes layout, commands, fonts and menu items on to
 * them. Create makes the pane window, then the splitter inside it, then the controls inside the
 * splitter, since each needs its parent's window. Layout work begins with Rows(), which measures
 * both controls afresh on every call, and is carried out by the shared pane row functions.
 * OnDestroy stores the row heights under the same prefix from which Arrange reads them back.
 */
#include "shell/panes/Pane1.h"

#include "shell/panes/PaneLayout.h"

#include "toolkit/colours/FontRegistry.h"
#include "toolkit/ToolkitProtocol.h"
#include "quotes/resources/QuoteOrderSymbols.h"
#include "toolkit/resources/ShellSymbols.h"


#include "platform/ui/ControlStyles.h"
#include "platform/ui/post/PrivateMessages.h"



namespace {

constexpr UINT kPane1SplitterId = 1000;
constexpr DWORD kRowStyle = WS_CHILD | WS_CLIPCHILDREN | TCS_FOCUSNEVER;
const QString kMarketMinder = QStringLiteral("Market Minder");
const QString kFirmMinder = QStringLiteral("Firm Minder");
const QString kPane1Prefix = QStringLiteral("Pane1");

}  // namespace

CPane1::CPane1(StreamRegistry& registry) : CFECurWnd(0), m_marketMinder(registry), m_firmMinder(registry) {}

CPane1::~CPane1()
{
    // The window has to go while this is still a CPane1: a virtual call made from the base
    // destructor would no longer reach the OnDestroy below, which needs the members alive.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPane1::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect, Window* parent,
                    UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_splitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, kPane1SplitterId))
        return FALSE;
    const RECT small{0, 0, 100, 100};
    // The fonts page reaches each tab control through its font-carrying window.
    if (m_marketMinder.Create(QString(), kMarketMinder, kRowStyle, small, &m_splitter,
                              static_cast<UINT>(m_splitter.IdFromRowCol(0, 0))))
        GetFontRegistryEntry(kMarketMinder) = m_marketMinder.GetFontHelper().GetSafeHwnd();
    if (m_firmMinder.Create(QString(), kFirmMinder, kRowStyle | TCS_BOTTOM, small, &m_splitter,
                            static_cast<UINT>(m_splitter.IdFromRowCol(1, 0))))
        GetFontRegistryEntry(kFirmMinder) = m_firmMinder.GetFontHelper().GetSafeHwnd();
    // Row 0 starts at 200 with no minimum. This is a starting height only; Arrange sets both rows
    // from the stored heights or an equal share.
    m_splitter.SetRowInfo(0, 200, 0);
    m_splitter.RecalcLayout();
    m_marketMinder.SendMessage(WM_FE_SETHELPCONTEXT, kMarketMinderHelpContext);
    m_firmMinder.SendMessage(WM_FE_SETHELPCONTEXT, kFirmMinderHelpContext);
    return TRUE;
}

std::vector<PaneRow> CPane1::Rows()
{
    // The first header comes as a pointer, and DescribeHeaderRow accepts null: the row then keeps
    // its window but gets no measurements.
    return {DescribeHeaderRow(m_marketMinder, m_marketMinder.GetFirstHeader()),
            DescribeHeaderRow(m_firmMinder, &m_firmMinder.GetFirmMinderWnd().GetHeader())};
}

Window* CPane1::GetListWnd()
{
    return this;
}

void CPane1::GetMinSize(SIZE* size)
{
    if (size)
        *size = LargestMinSize(Rows());
}

int CPane1::GetFirstRunWidth()
{
    return RowsWidth(Rows());
}

BOOL CPane1::OnCmdMsg(UINT id, int code, CmdUI* ui)
{
    // A control whose window was not made is passed over. The first one to return TRUE ends the
    // routing, so the Market Minder wins when both handle a command.
    if (m_marketMinder.GetSafeHwnd() && m_marketMinder.OnCmdMsg(id, code, ui))
        return TRUE;
    if (m_firmMinder.GetSafeHwnd() && m_firmMinder.OnCmdMsg(id, code, ui))
        return TRUE;
    return CFECurWnd::OnCmdMsg(id, code, ui);
}

void CPane1::Arrange()
{
    ArrangePaneRows(m_splitter, kPane1Prefix, ShowPaneRows(Rows()));
}

void CPane1::AppendWindowMenu(Menu& windowMenu)
{
    AppendWindowItem(windowMenu, IDC_SEPARATOR, QString());
    AppendWindowItem(windowMenu, m_firmMinder.GetNewWindowCommand(), m_firmMinder.GetNewWindowText());
    AppendWindowItem(windowMenu, m_marketMinder.GetNewWindowCommand(), m_marketMinder.GetNewWindowText());
}

void CPane1::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    PlacePaneRows(m_splitter, Rows(), cx, cy);
}

void CPane1::OnDestroy()
{
    // Heights and font entries are read from live windows and handles, so this comes before the
    // base class handles the destruction.
    SavePaneRows(m_splitter, kPane1Prefix);
    RemoveFontRegistryEntry(kMarketMinder, m_marketMinder.GetFontHelper().GetSafeHwnd());
    RemoveFontRegistryEntry(kFirmMinder, m_firmMinder.GetFontHelper().GetSafeHwnd());
    SaveFont();
    CFECurWnd::OnDestroy();
}
