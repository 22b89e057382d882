/*
 * Lets the user pick an instrument from a combo over the global instruments table and keeps its
 * key in m_strIssue.
 */
#include "shell/admin/SetBestBidAskDlg.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminCommandSymbols.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "tables/IssuesWideDataObject.h"

CSetBestBidAskDlg::CSetBestBidAskDlg(Window* parent)
    : CLocalizedDialog(IDD_SETBESTBIDASK, parent), m_issueCombo(g_pIssuesWideDataObject, 0, 1)
{
    MapControl(CBN_SELCHANGE, IDC_ISSUE, &CSetBestBidAskDlg::OnIssueChange);
}

void CSetBestBidAskDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_DataKeyCombo(dx, IDC_ISSUE, m_strIssue);
}

BOOL CSetBestBidAskDlg::OnInitDialog()
{
    LocalizeDialog(IDD_SETBESTBIDASK, this);
    m_issueCombo.SetDataObject(g_pIssuesWideDataObject);
    m_issueCombo.SubclassDlgItem(IDC_ISSUE, this);
    m_issueCombo.Refill();
    // Comes after Refill, so a key preset by the caller is looked for in a filled combo.
    UpdateData(FALSE);
    return TRUE;
}

void CSetBestBidAskDlg::OnIssueChange()
{
    // Read and written back: the combo shows the key as it keeps it.
    UpdateData(TRUE);
    // Must follow the read: in the reverse order the old key would overwrite the choice the user
    // has just made.
    UpdateData(FALSE);
}
