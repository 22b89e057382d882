/*
 * Edits a bond filter's instrument in a modal dialog. The installed callback copies the text into
 * the dialog, data exchange moves it to and from the edit control, and OK copies it back.
 */
#include "shell/admin/AdminBondFilterDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/AdminBondSymbols.h"

#include "platform/ui/DataExchange.h"
#include "tables/Bond.h"

CAdminBondFilterDlg::CAdminBondFilterDlg(Window* parent) : CLocalizedDialog(IDD_BONDFILTER, parent) {}

void CAdminBondFilterDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_BONDF_INSTRUMENT, m_strInstrument);
}

BOOL CAdminBondFilterDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_BONDFILTER, this);
    // Focus is moved by hand, so FALSE must be returned or the dialog manager would set its own.
    if (Window* edit = GetDlgItem(IDC_BONDF_INSTRUMENT))
        GotoDlgCtrl(edit);
    // The focus is set.
    return FALSE;
}

void InstallAdminBondFilterDialog()
{
    CAdminBondFilter::SetEditDialog([](QString& instrument) {
        CAdminBondFilterDlg dialog;
        dialog.m_strInstrument = instrument;
        // Any other ending leaves the caller's instrument untouched.
        if (dialog.DoModal() != IDOK)
            return false;
        instrument = dialog.m_strInstrument;
        return true;
    });
}
