/*
 * Offers the data server's tables in a combo, using the listing function of the revision dialog,
 * and exchanges the chosen name with m_strTable.
 */
#include "shell/admin/TableClrDlg.h"

#include "shell/frame/RevisionDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminCommandSymbols.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

CTableClrDlg::CTableClrDlg(Window* parent) : CLocalizedDialog(IDD_TABLECLR, parent) {}

void CTableClrDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_TABLENAME, m_strTable);
}

BOOL CTableClrDlg::OnInitDialog()
{
    LocalizeDialog(IDD_TABLECLR, this);
    UpdateData(FALSE);
    m_tableCombo.SubclassDlgItem(IDC_TABLENAME, this);
    // A failed listing is only reported; the function still returns TRUE, so the dialog opens and
    // can be cancelled.
    if (!CRevisionDlg::AddSchemeTables(m_tableCombo))
        ShowMessageBox(this, MakeLocalizedString(IDS_NO_DATA_SERVER), MakeLocalizedString(IDS_NO_DATA_SERVER_CAPTION),
                       MB_OK);
    return TRUE;
}
