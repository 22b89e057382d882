/*
 * Shows a localised warning about one asset of one account and reports whether the user asked not
 * to see it again. Once installed, RunClearingWarning is called through the table's hooks and
 * makes a new dialog for each warning. It must set the account and the asset before DoModal, since
 * OnInitDialog builds the message from them.
 */
#include "assets/ClearingWarningDlg.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/FrameSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/WinApp.h"
#include "tables/AssetsHistory.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>

namespace {

constexpr UINT kStrClearingWarning = 5765;

bool RunClearingWarning(const QString& account, const QString& name)
{
    CClearingWarningDlg dialog(AfxGetMainWnd());
    dialog.m_strAccount = account;
    dialog.m_strAsset = name;
    dialog.DoModal();
    // Only OnOK stores the tick, so a dialog closed in another way returns false and the warning
    // stays on.
    return dialog.m_nDoNotShowAgain != 0;
}

}  // namespace

CClearingWarningDlg::CClearingWarningDlg(Window* parent) : CLocalizedDialog(IDD_CLEARING_WARNING, parent) {}

QString CClearingWarningDlg::MessageText(const QString& account, const QString& asset)
{
    QString text = MakeLocalizedString(kStrClearingWarning);
    // Every occurrence is replaced: "-ACCOUNT-: -ACTIVE-" with "A1" and "XYZ" becomes "A1: XYZ". A
    // translation lacking a placeholder simply omits that value.
    text.replace(QLatin1String("-ACCOUNT-"), account);
    text.replace(QLatin1String("-ACTIVE-"), asset);
    return text;
}

BOOL CClearingWarningDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_CLEARING_WARNING, this);
    SetDlgItemText(IDC_CLEARING_TEXT, MessageText(m_strAccount, m_strAsset));
    CheckDlgButton(IDC_DONTSHOWAGAIN, m_nDoNotShowAgain ? BST_CHECKED : BST_UNCHECKED);
    // The icon is optional: without the control, or if its widget is not a label, the dialog opens
    // with the text alone.
    if (Window* icon = GetDlgItem(IDI_CLEARING_WARNING))
        if (auto* label = qobject_cast<QLabel*>(icon->GetWidget()))
            label->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    return TRUE;
}

void CClearingWarningDlg::OnOK()
{
    m_nDoNotShowAgain = IsDlgButtonChecked(IDC_DONTSHOWAGAIN) == BST_CHECKED ? 1 : 0;
    EndDialog(IDOK);
}

void InstallClearingWarningDialog()
{
    SetClearingWarningHooks({&RunClearingWarning});
}
