/*
 * Turns changes of the listing combo and the deleted switch into WM_FE_CONTROLCMD messages to the
 * parent page. Each handler reads the controls into the members first, so the message carries the
 * new value. Without a parent the handlers do nothing.
 */
#include "shell/admin/IssueFilterDlg.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FilterSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ReferenceLists.h"

CIssueFilterDlg::CIssueFilterDlg()
    : CFilterPanelDlg(IDD_ISSUEFILTER, IDC_FILTER, kFilterTextChanged), m_listCombo(g_pListingDataObjectDS, 0, 1)
{
    MapControl(CBN_SELCHANGE, IDC_LISTKEY, &CIssueFilterDlg::OnListChange);
    MapControl(BN_CLICKED, IDC_DELETED, &CIssueFilterDlg::OnDeletedClicked);
}

void CIssueFilterDlg::DoDataExchange(DataExchange* dx)
{
    CFilterPanelDlg::DoDataExchange(dx);
    DDX_Check(dx, IDC_DELETED, m_nDeleted);
    // Exchanges also run before the combo is attached to its control; the key is left out until
    // then.
    if (m_listCombo.GetSafeHwnd())
        DDX_DataKeyCombo(dx, IDC_LISTKEY, m_strListKey);
}

BOOL CIssueFilterDlg::OnInitDialog()
{
    CFilterPanelDlg::OnInitDialog();
    LocalizeDialog(IDD_ISSUEFILTER, this);
    UpdateData(FALSE);
    if (Window* deleted = GetDlgItem(IDC_DELETED))
        deleted->ShowWindow(SW_HIDE);
    m_listCombo.SetDataObject(g_pListingDataObjectDS);
    m_listCombo.SubclassDlgItem(IDC_LISTKEY, this);
    m_listCombo.Refill();
    // The second pass is the one that shows the listing key, now that the combo is attached and
    // filled.
    UpdateData(FALSE);
    return TRUE;
}

void CIssueFilterDlg::OnListChange()
{
    if (!GetParent())
        return;
    UpdateData(TRUE);
    // The page receives the address of the member, not a copy of the key.
    SendToParent(WM_FE_CONTROLCMD, kListKeyChanged, reinterpret_cast<LPARAM>(&m_strListKey));
}

void CIssueFilterDlg::OnDeletedClicked()
{
    if (!GetParent())
        return;
    UpdateData(TRUE);
    SendToParent(WM_FE_CONTROLCMD, kDeletedChanged, m_nDeleted);
}
