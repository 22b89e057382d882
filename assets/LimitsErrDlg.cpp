/*
 * Warns that a limit command had failures and lets the user read the log, which is opened only
 * when the button is pressed.
 */
#include "assets/LimitsErrDlg.h"

#include "assets/LimitTransaction.h"
#include "assets/resources/LimitsErrSymbols.h"

#include "toolkit/localisation/Localization.h"

#include "platform/ui/DesktopServices.h"
#include "platform/ui/WinApp.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace {

constexpr UINT kLimitsErrCantOpenText = 217;

}  // namespace

// With no parent given, as when ImportLimits opens it, the main window becomes the parent.
CLimitsErrDlg::CLimitsErrDlg(Window* parent)
    : CLocalizedDialog(IDD_LIMITS_ERR, parent ? parent : AfxGetMainWnd())
{
    MapCommand(IDC_VIEW_LOG, &CLimitsErrDlg::OnViewLog);
}

BOOL CLimitsErrDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_LIMITS_ERR, this);
    if (Window* icon = GetDlgItem(IDC_LIMITS_ERR_ICON))
        if (auto* label = qobject_cast<QLabel*>(icon->GetWidget()))
            label->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    return TRUE;
}

void CLimitsErrDlg::OnViewLog()
{
    // A log that cannot be opened is reported, and the dialog stays open.
    if (!OpenWithDesktop(GetLimitsErrPath()))
        LocalizedMessageBox(kLimitsErrCantOpenText, MB_OK);
}
