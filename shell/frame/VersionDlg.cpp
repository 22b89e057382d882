/*
 * Creates the modeless version notice on first use and later brings the same window forward.
 */
#include "shell/frame/VersionDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FrameSymbols.h"

#include "platform/ui/WinApp.h"

CVersionDlg g_VersionDlg;

CVersionDlg::CVersionDlg() : CLocalizedDialog(IDD_VERSION) {}

void CVersionDlg::Show()
{
    // A window that exists is reused; when creation fails, the call returns with nothing shown.
    if (!GetSafeHwnd() && !Create(IDD_VERSION, AfxGetMainWnd()))
        return;
    ShowWindow(SW_SHOW);
    if (QWidget* widget = GetWidget()) {
        widget->raise();
        widget->activateWindow();
    }
}

BOOL CVersionDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_VERSION, this);
    return TRUE;
}

void CVersionDlg::OnOK()
{
    OnCancel();
}
