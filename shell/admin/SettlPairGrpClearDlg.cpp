/*
 * Asks for two account groups, each picked in its own combo over its own global table object. One
 * exchange function serves both directions, and it checks the groups when they are read back.
 */
#include "shell/admin/SettlPairGrpClearDlg.h"

#include "toolkit/controls/ComboKeys.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminCommandSymbols.h"

#include "platform/ui/DataExchange.h"
#include "tables/RegistryLists.h"

CSettlPairGrpClearDlg::CSettlPairGrpClearDlg(Window* parent)
    : CLocalizedDialog(IDD_SETTLPAIRGRPCLEAR, parent), m_depoCombo(g_pDepoGrpAccDS, 0, 1),
      m_bankCombo(g_pBankGrpAccDS, 0, 1)
{
}

void CSettlPairGrpClearDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_DataKeyCombo(dx, IDC_ACCGROUP, m_strDepoGroup);
    DDX_DataKeyCombo(dx, IDC_ADMINTYPE, m_strBankGroup);
    // Without this return the UpdateData(FALSE) in OnInitDialog would run the check too and fail
    // on the empty members of a fresh dialog.
    if (!dx->m_bSaveAndValidate)
        return;
    // Both groups are needed: the first empty one keeps the dialog open.
    for (const auto& [id, group] : {std::pair{IDC_ACCGROUP, &m_strDepoGroup}, std::pair{IDC_ADMINTYPE, &m_strBankGroup}}) {
        if (!group->isEmpty())
            continue;
        // Names the control before the failure is raised; with both groups empty that is
        // IDC_ACCGROUP, the first pair.
        dx->PrepareCtrl(static_cast<int>(id));
        dx->Fail();
    }
}

BOOL CSettlPairGrpClearDlg::OnInitDialog()
{
    LocalizeDialog(IDD_SETTLPAIRGRPCLEAR, this);
    m_depoCombo.SetDataObject(g_pDepoGrpAccDS);
    m_depoCombo.SubclassDlgItem(IDC_ACCGROUP, this);
    m_depoCombo.Refill();
    m_bankCombo.SetDataObject(g_pBankGrpAccDS);
    m_bankCombo.SubclassDlgItem(IDC_ADMINTYPE, this);
    m_bankCombo.Refill();
    UpdateData(FALSE);
    return TRUE;
}
