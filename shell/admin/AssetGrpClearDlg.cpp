/*
 * Adds one check to the base dialog's exchange: reading the fields fails while the group is empty.
 */
#include "shell/admin/AssetGrpClearDlg.h"

#include "toolkit/resources/AdminCommandSymbols.h"

#include "platform/ui/DataExchange.h"

CAssetGrpClearDlg::CAssetGrpClearDlg(Window* parent) : CHVNClearDlg(IDD_ASSETGRPCLEAR, IDC_ASSETGROUP, parent) {}

void CAssetGrpClearDlg::DoDataExchange(DataExchange* dx)
{
    CHVNClearDlg::DoDataExchange(dx);
    if (dx->m_bSaveAndValidate && m_strGroup.isEmpty()) {
        // Ties the failure to the group field.
        dx->PrepareCtrl(m_nGroupId);
        dx->Fail();
    }
}
