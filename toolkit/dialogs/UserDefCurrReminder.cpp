/*
 * Shows the modeless reminder and saves its check box whichever button ends it. Both buttons go
 * through Close; OnOK then opens the currency dialog over the owner that CreateReminder stored.
 */
#include "toolkit/dialogs/UserDefCurrReminder.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Button.h"
#include "tables/CurrencyUserSettings.h"

namespace {

constexpr UINT kReminderText = 513;

}  // namespace

CUserDefCurrReminder::CUserDefCurrReminder()
    : CLocalizedDialog(IDD_USERDEFCURR_REMINDER), m_bRemind(GetUserCurrencyRemind() ? TRUE : FALSE)
{
}

BOOL CUserDefCurrReminder::CreateReminder(Window* parent)
{
    m_pOwner = parent;
    if (!Create(IDD_USERDEFCURR_REMINDER, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CUserDefCurrReminder::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    LocalizeDialog(IDD_USERDEFCURR_REMINDER, this);
    QString text = MakeLocalizedString(kReminderText);
    // A plain text replacement, not printf formatting: a translation without "%s" just shows no
    // code.
    text.replace(QLatin1String("%s"), GetUserCurrencyCode());
    SetDlgItemText(IDC_REMINDER_TEXT, text);
    CheckDlgButton(IDC_REMIND, m_bRemind ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CUserDefCurrReminder::Close()
{
    // Read before DestroyWindow, because the check box goes with the window.
    m_bRemind = IsDlgButtonChecked(IDC_REMIND) == BST_CHECKED;
    DestroyWindow();
    SaveUserCurrencyRemind(m_bRemind != FALSE);
}

void CUserDefCurrReminder::OnOK()
{
    // Copied first, so that OnOK reads nothing from this object once Close has destroyed its
    // window.
    Window* owner = m_pOwner;
    Close();
    OpenUserCurrencyDialog(owner);
}

void CUserDefCurrReminder::OnCancel()
{
    Close();
}
