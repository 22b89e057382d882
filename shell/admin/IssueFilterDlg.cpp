#include "shell/admin/IssueFilterDlg.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FilterSymbols.h"
#include "news/resources/NewsChartIpoSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/ReferenceLists.h"

CIssueFilterDlg::CIssueFilterDlg() : CFECurDlg(0, IDD_ISSUEFILTER), m_listCombo(g_pListingDataObjectDS, 0, 1)
{
    MapControl(CBN_SELCHANGE, IDC_LISTKEY, &CIssueFilterDlg::OnListChange);
    MapControl(BN_CLICKED, IDC_DELETED, &CIssueFilterDlg::OnDeletedClicked);
    MapControl(EN_CHANGE, IDC_FILTER, &CIssueFilterDlg::OnFilterChange);
}

void CIssueFilterDlg::DoDataExchange(DataExchange* dx)
{
    CFECurDlg::DoDataExchange(dx);
    DDX_Text(dx, IDC_FILTER, m_strFilter);
    DDX_Check(dx, IDC_DELETED, m_nDeleted);
    if (m_listCombo.GetSafeHwnd())
        DDX_DataKeyCombo(dx, IDC_LISTKEY, m_strListKey);
}

BOOL CIssueFilterDlg::OnInitDialog()
{
    CFECurDlg::OnInitDialog();
    LocalizeDialog(IDD_ISSUEFILTER, this);
    UpdateData(FALSE);
    if (Window* deleted = GetDlgItem(IDC_DELETED))
        deleted->ShowWindow(SW_HIDE);
    m_listCombo.SetDataObject(g_pListingDataObjectDS);
    m_listCombo.SubclassDlgItem(IDC_LISTKEY, this);
    m_listCombo.Refill();
    UpdateData(FALSE);
    return TRUE;
}

void CIssueFilterDlg::SendToParent(WPARAM code, LPARAM value)
{
    Window* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd())
        return;
    parent->SendMessage(WM_FE_CONTROLCMD, code, value);
}

void CIssueFilterDlg::OnListChange()
{
    if (!GetParent())
        return;
    UpdateData(TRUE);
    SendToParent(kListKeyChanged, reinterpret_cast<LPARAM>(&m_strListKey));
}

void CIssueFilterDlg::OnDeletedClicked()
{
    if (!GetParent())
        return;
    UpdateData(TRUE);
    SendToParent(kDeletedChanged, m_nDeleted);
}

void CIssueFilterDlg::OnFilterChange()
{
    if (!GetParent())
        return;
    UpdateData(TRUE);
    if (m_nTimer)
        KillTimer(m_nTimer);
    m_nTimer = SetTimer(kTypingTimer, kTypingDelay);
}

void CIssueFilterDlg::OnTimer(UINT_PTR id)
{
    if (id != kTypingTimer) {
        CFECurDlg::OnTimer(id);
        return;
    }
    KillTimer(kTypingTimer);
    m_nTimer = 0;
    if (!GetParent())
        return;
    UpdateData(TRUE);
    SendToParent(kFilterTextChanged, reinterpret_cast<LPARAM>(&m_strFilter));
}
