/*
 * Joins a filter strip and a bond list that work on one filter object. Creation builds the page,
 * the list and the panel, attaches the filter to the table object and lays the parts out. Later
 * filter changes arrive as a notification, which works out the menu flags again for both list and
 * strip.
 */
#include "shell/admin/AdminBondWnd.h"

#include "shell/admin/AdminBondFilterDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/post/PrivateMessages.h"
#include "tables/IssuesWideDataObject.h"

namespace {

constexpr UINT kAdminBondsText = 149;

}  // namespace

CAdminBondWnd::CAdminBondWnd(StreamRegistry& registry) : CStripPageWnd(0), m_header(kListFlags, registry)
{
    MapMessage(WM_FE_NOTIFY, &CAdminBondWnd::OnFilterChanged);
    InstallAdminBondFilterDialog();
    // Loaded before any window exists, so the first Refilter already follows the saved use flag.
    m_filter.LoadSettings(kFilterSection);
}

CAdminBondWnd::~CAdminBondWnd()
{
    m_filter.SaveSettings(kFilterSection);
    // Destroyed here, while the filter, panel and list members still exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CAdminBondWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                           Window* parent, UINT id)
{
    if (!CStripPageWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!CreateListComposite(m_header))
        return FALSE;
    if (!m_panel.Create(IDD_FILTERPANEL, this))
        return FALSE;
    CAdminBondFilteredDataObject* bonds = m_header.GetDataObject();
    // The filter must be attached before Refilter, which would otherwise have none to apply.
    bonds->m_pFilter = &m_filter;
    bonds->Refilter();
    m_panel.SetFiltered(bonds, &m_filter);
    m_panel.SyncUseFilter();
    ApplyMenuFlags();
    MeasureStrip();
    m_panel.ShowWindow(SW_SHOW);
    LayOut();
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

int CAdminBondWnd::FilterMenuFlags() const
{
    if (!m_filter.m_nUseFilter || m_filter.m_strInstrument.isEmpty())
        return 0;
    // The lookup fills in the item's currency. An unknown instrument gives 0, as does a filter
    // that is off or empty, so the menus keep their currencies.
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

// The strip's "Use filter" or "Set Filter..." changed the filter.
LRESULT CAdminBondWnd::OnFilterChanged(WPARAM, LPARAM)
{
    ApplyMenuFlags();
    return 0;
}
