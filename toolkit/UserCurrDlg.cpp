/*
 * Edits the single user-defined currency. OnInitDialog loads the kept values into the controls;
 * OnOK reads them back, refuses a reserved code, saves the rest and passes the old and new codes
 * to ApplyChange. That step moves the status bar entry and the currency colour over to the new
 * code and tells the main window's descendants. Saving comes first, so whoever reacts to the
 * message finds the new values already stored.
 */
#include "toolkit/UserCurrDlg.h"

#include "toolkit/AppColorTable.h"
#include "toolkit/CurrencyColorsFolderItf.h"
#include "toolkit/DialogFont.h"
#include "toolkit/Localization.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/AssetsHistory.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>

namespace {

constexpr UINT kIncorrectCurrencyCode = 514;
constexpr int kCodeLimit = 3;

UserCurrencyStatusHook& StatusHook()
{
    // Built on first use, so the hook can be installed at any point of start-up.
    static UserCurrencyStatusHook hook;
    return hook;
}

CCurrencyColorsFolderItf* CurrencyColors()
{
    if (!g_pAppColorTable)
        return nullptr;
    // Null when the scheme has no such folder or the folder is of another type; callers test for
    // it.
    return dynamic_cast<CCurrencyColorsFolderItf*>(g_pAppColorTable->FindColorsFolder(kCurrencyColorFolder));
}

// The kept date as the user's locale shows it; empty when there is none.
QString DateText(const UserCurrency& kept)
{
    if (!kept.dateValid)
        return {};
    const Moment& m = kept.date;
    const QDateTime moment(QDate(m.year, m.month, m.day), QTime(m.hour, m.minute, m.second));
    return QLocale().toString(moment, QLocale::ShortFormat);
}

}  // namespace

void SetUserCurrencyStatusHook(UserCurrencyStatusHook hook)
{
    StatusHook() = std::move(hook);
}

CUserCurrDlg::CUserCurrDlg(Window* parent) : CLocalizedDialog(IDD_USERCURR, parent) {}

void CUserCurrDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_USERCURR_CODE, m_code);
    DDX_Control(dx, IDC_USERCURR_RATE, m_rate);
    DDX_Control(dx, IDC_USERCURR_CURR, m_curr);
    DDX_Control(dx, IDC_REMIND, m_remind);
}

BOOL CUserCurrDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    m_code.LimitText(kCodeLimit);
    if (auto* edit = qobject_cast<QLineEdit*>(m_rate.GetWidget())) {
        // Every part is optional, so an empty field, "12" and "12.5" all pass, while a sign or a
        // comma does not.
        static const QRegularExpression rate(QStringLiteral("\\d{0,11}(\\.\\d{0,5})?"));
        edit->setValidator(new QRegularExpressionValidator(rate, edit));
    }
    const UserCurrency kept = GetUserCurrency();
    // Added before FillCurrencies: SetCurSel(0) below counts on the kept currency being the first
    // entry, and the fill then skips it as a duplicate.
    m_curr.AddString(kept.curr);
    FillCurrencies();
    LocalizeDialog(IDD_USERCURR, this);
    m_code.SetWindowText(kept.code);
    m_rate.SetWindowText(kept.rate);
    m_curr.SetCurSel(0);
    SetDlgItemText(IDC_USERCURR_DATE, DateText(kept));
    m_remind.SetCheck(kept.remind ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// The exchange's currencies after the kept one, each once, without "PCT".
void CUserCurrDlg::FillCurrencies()
{
    CCurrencyDataObject* list = g_pCurrencyDataObject;
    if (!list)
        return;
    // SelectItem moves the table's current row and GetCellText reads from it, so the lock has to
    // cover the whole walk.
    TableLock lock(list->Lock());
    for (int row = 0; list->SelectItem(row); ++row) {
        QString code;
        list->GetCellText(0, code);
        if (code.isEmpty() || code == QLatin1String("PCT") || m_curr.FindStringExact(-1, code) >= 0)
            continue;
        m_curr.AddString(code);
    }
}

void CUserCurrDlg::OnOK()
{
    const UserCurrency old = GetUserCurrency();
    // Starts from the kept values, so a field without a control here carries over.
    UserCurrency entered = old;
    entered.code = m_code.GetWindowText();
    // A reserved code is refused before anything is kept: the currency in use stays as it was.
    if (IsReservedCurrencyCode(entered.code)) {
        m_code.SetWindowText(QString());
        LocalizedMessageBox(kIncorrectCurrencyCode, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(&m_code);
        return;
    }
    entered.rate = m_rate.GetWindowText().trimmed();
    const int selected = m_curr.GetCurSel();
    entered.curr = selected >= 0 ? m_curr.GetLBText(selected) : old.curr;
    entered.remind = m_remind.GetCheck() == BST_CHECKED;
    // Stamped on every accepted OK, even when the rate itself was not edited.
    entered.date = ExchangeClock();
    entered.dateValid = true;
    EndDialog(IDOK);
    // A failed write is told by the profile writer; the values stay changed for the run.
    SaveUserCurrency(entered);
    // Each comparison adds 0 or 1: a new code and a new rate with the same reference currency give
    // 2.
    const int changes = (entered.code != old.code) + (entered.rate != old.rate) + (entered.curr != old.curr);
    ApplyChange(old.code.trimmed(), entered.code.trimmed(), changes);
}

void CUserCurrDlg::ApplyChange(const QString& oldCode, const QString& newCode, int changes)
{
    CCurrencyColorsFolderItf* colors = CurrencyColors();
    // The old colour goes before the new one is added: the folder refuses a colour once it holds
    // 12, so in a full folder the removal makes the room.
    if (!oldCode.isEmpty() && oldCode != newCode) {
        if (StatusHook())
            StatusHook()(oldCode);
        if (colors)
            colors->RemoveColor(oldCode);
    }
    if (!newCode.isEmpty() && newCode != oldCode && colors)
        colors->AddColor(newCode, kUserCurrencyColor);
    Window* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return;
    // One message for each changed field; with no change the windows hear nothing.
    for (int i = 0; i < changes; ++i)
        main->SendMessageToDescendants(WM_FE_INITVIEWRATE, 0, 0, TRUE);
}
