/*
 * Asks whether to quit and records the check box before either button closes the dialog.
 */
#include "shell/frame/ExitDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FrameSymbols.h"

#include "platform/ui/ControlStyles.h"

CExitDlg::CExitDlg(Window* parent) : CLocalizedDialog(IDD_EXIT, parent) {}

BOOL CExitDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_EXIT, this);
    CheckDlgButton(IDC_DONTSHOWAGAIN, m_bDoNotShowAgain ? BST_CHECKED : BST_UNCHECKED);
    if (Window* no = GetDlgItem(IDCANCEL))
        GotoDlgCtrl(no);
    // FALSE keeps the focus just given to the No button; TRUE would let the dialog move it to its
    // default control.
    return FALSE;
}

void CExitDlg::ReadCheck()
{
    // Must run before EndDialog, while the check box can still be read.
    m_bDoNotShowAgain = IsDlgButtonChecked(IDC_DONTSHOWAGAIN) == BST_CHECKED;
}

void CExitDlg::OnOK()
{
    ReadCheck();
    EndDialog(IDOK);
}

void CExitDlg::OnCancel()
{
    ReadCheck();
    EndDialog(IDCANCEL);
}
