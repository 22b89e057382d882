/*
 * Joins the workstation table, its list and the filter strip into one page. Text from the strip
 * goes to m_workstations, whose filtered rows feed the list's table object. Messages from the
 * header go the other way and make the strip place its edits again.
 */
#include "shell/admin/WksWnd.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FilterSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/SystemMetrics.h"
#include "platform/ui/post/PrivateMessages.h"

#include <algorithm>

namespace {

constexpr UINT kWksText = 151;

}  // namespace

CWksWnd::CWksWnd(StreamRegistry& registry)
    : CStripPageWnd(0), m_workstations(registry), m_header(kListFlags, registry)
{
    MapMessage(WM_FE_CONTROLCMD, &CWksWnd::OnControlCmd);
    MapMessage(WM_SETFONT, &CWksWnd::OnSetFontHere);
    m_workstations.SetFilteredChild(m_header.GetDataObject());
    if (m_workstations.FilterText().isEmpty())
        m_workstations.ApplyFilter();
    else
        m_workstations.SetFilterText(QString());
}

CWksWnd::~CWksWnd()
{
    // Members are destroyed in reverse order, m_header before m_workstations, so the link is cut
    // first; otherwise the table would still point at a destroyed child.
    m_workstations.SetFilteredChild(nullptr);
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CWksWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                     Window* parent, UINT id)
{
    if (!CStripPageWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!CreateListComposite(m_header))
        return FALSE;
    // Needs the list created above, and precedes the strip's creation so that its first WM_SIZE
    // can already find the layout. If the cast gives null, PlaceEdits leaves the edits alone.
    m_filterDlg.SetLayout(dynamic_cast<const CSizeInfoEx*>(m_header.GetListWindow().GetSizeInfo()), &m_header);
    if (!m_filterDlg.Create(IDD_WKSFILTER, this))
        return FALSE;
    MeasureStrip();
    m_filterDlg.ShowWindow(SW_SHOW);
    LayOut();
    return TRUE;
}

UINT CWksWnd::GetNewWindowCommand()
{
    return ID_WINDOW_WKS;
}

QString CWksWnd::GetNewWindowText()
{
    return MakeLocalizedString(kWksText);
}

int CWksWnd::StripWidth(int cx) const
{
    const CSizeInfoBase* layout = const_cast<CWksComposite&>(m_header).GetListWindow().GetSizeInfo();
    if (!layout)
        return cx;
    // With columns of 900 and a scroll bar of 17, a page 800 wide gets a strip of 917, and a page
    // 1200 wide gets 1200.
    const int columns = layout->GetTotalWidth() + GetSystemMetrics(SM_CXVSCROLL);
    return std::max(columns, cx);
}

LRESULT CWksWnd::OnControlCmd(WPARAM code, LPARAM value)
{
    switch (code) {
    case CWksHeader::kPlaceFilterEdits:
        if (m_filterDlg.GetSafeHwnd()) {
            const RECT client = GetClientRect();
            // Sent without resizing anything: the strip places its edits in OnSize, so this
            // message is enough to trigger it.
            m_filterDlg.SendMessage(WM_SIZE, SIZE_RESTORED,
                                    MAKELPARAM(client.right - client.left, StripHeight()));
        }
        break;
    case CWksFilterDlg::kFilterTextChanged:
        // Stored upper-cased; an unchanged text does not re-filter.
        if (value)
            m_workstations.SetFilterText(*reinterpret_cast<const QString*>(value));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CWksWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = OnSetFont(wParam, lParam);
    // Follows the base handling, so the row height is worked out after the new font has been set.
    m_header.GetListWindow().UpdateRowHeight();
    return result;
}
