/*
 * Shows the bond list for administrators under a filter strip. One filter object, owned by the
 * page, is shared by pointer with the list's data object and the strip, so all three work on the
 * same settings. It is loaded at construction and saved at destruction. When the strip reports a
 * change, the page works out the menu flags again and hands them to both children.
 */
#include "shell/AdminBondWnd.h"

#include "shell/AdminBondFilterDlg.h"

#include "toolkit/Localization.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesWideDataObject.h"

#include <algorithm>

namespace {

constexpr UINT kAdminBondsText = 149;

}  // namespace

CAdminBondWnd::CAdminBondWnd(StreamRegistry& registry) : CFECurWnd(0), m_header(kListFlags, registry)
{
    MapMessage(WM_FE_NOTIFY, &CAdminBondWnd::OnFilterChanged);
    InstallAdminBondFilterDialog();
    m_filter.LoadSettings(kFilterSection);
}

CAdminBondWnd::~CAdminBondWnd()
{
    m_filter.SaveSettings(kFilterSection);
    // The window is destroyed here, while the members and this class's overrides still exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAdminBondWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                           Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, kListId))
        return FALSE;
    if (!m_panel.Create(IDD_FILTERPANEL, this))
        return FALSE;
    CAdminBondFilteredDataObject* bonds = m_header.GetDataObject();
    // The filter has to be attached before Refilter, which is to apply it.
    bonds->m_pFilter = &m_filter;
    bonds->Refilter();
    m_panel.SetFiltered(bonds, &m_filter);
    m_panel.SyncUseFilter();
    ApplyMenuFlags();
    RECT strip{};
    m_panel.GetWindowRect(&strip);
    // The strip keeps the height it was created with. OnSize needs this value to place the list
    // below it, so it is measured before the layout call.
    m_nPanelHeight = strip.bottom - strip.top;
    m_panel.ShowWindow(SW_SHOW);
    const RECT client = GetClientRect();
    OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
    return TRUE;
}

UINT CAdminBondWnd::GetNewWindowCommand()
{
    return ID_WINDOW_ADMIN_BOND;
}

QString CAdminBondWnd::GetNewWindowText()
{
    return MakeLocalizedString(kAdminBondsText);
}

// Gives 0 when the filter is off, names no instrument, or names one that LookupIssue can't find.
// Only an issue whose currency is "PCT" yields kViewRateNoCurrencies.
int CAdminBondWnd::FilterMenuFlags() const
{
    if (!m_filter.m_nUseFilter || m_filter.m_strInstrument.isEmpty())
        return 0;
    CIssuesWideItem issue(m_filter.m_strInstrument);
    if (!LookupIssue(issue))
        return 0;
    return issue.currency == QLatin1String("PCT") ? kViewRateNoCurrencies : 0;
}

void CAdminBondWnd::ApplyMenuFlags()
{
    const int flags = FilterMenuFlags();
    m_header.SetListMenuFlags(flags);
    m_panel.SetMenuFlags(flags);
}

void CAdminBondWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_panel.GetSafeHwnd())
        m_panel.MoveWindow(0, 0, cx, m_nPanelHeight);
    // With a strip 30 high and a window 20 high the difference is -10, so the list height is held
    // at 0.
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, m_nPanelHeight, cx, std::max(cy - m_nPanelHeight, 0));
}

// The strip's "Use filter" or "Set Filter..." changed the filter.
LRESULT CAdminBondWnd::OnFilterChanged(WPARAM, LPARAM)
{
    ApplyMenuFlags();
    return 0;
}
