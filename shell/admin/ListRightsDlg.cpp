/*
 * Asks for a type and a parameter: opening the dialog fills the combo's list, and the data
 * exchange carries both values between the controls and the public members.
 */
#include "shell/admin/ListRightsDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminCommandSymbols.h"

#include "platform/ui/DataExchange.h"

CListRightsDlg::CListRightsDlg(Window* parent) : CLocalizedDialog(IDD_LISTRIGHTS, parent) {}

void CListRightsDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_RIGHTSTYPE, m_strType);
    DDX_Text(dx, IDC_RIGHTSPARAM, m_strParameter);
}

BOOL CListRightsDlg::OnInitDialog()
{
    LocalizeDialog(IDD_LISTRIGHTS, this);
    m_typeCombo.SubclassDlgItem(IDC_RIGHTSTYPE, this);
    for (const char* type : {"user", "firm", "group"})
        m_typeCombo.AddString(QString::fromLatin1(type));
    // Runs after the strings are added, so a type preset by the caller meets a filled list.
    UpdateData(FALSE);
    return TRUE;
}
