#include "toolkit/dialogs/UserCurrDlg.h"

#include "toolkit/colours/AppColorTable.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/colours/CurrencyColorsFolderItf.h"
#include "toolkit/dialogs/DecimalExchange.h"
#include "toolkit/colours/DialogFont.h"
#include "toolkit/localisation/Localization.h"
#include "toolkit/ViewCurrencyMenu.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/ExchangeClock.h"

#include <QDateTime>
#include <QLocale>

namespace {

constexpr UINT kIncorrectCurrencyCode = 514;
constexpr int kCodeLimit = 3;
constexpr int kRateIntegerDigits = 11;
constexpr int kRateFractionDigits = 5;
// The currency list's columns: the code, and its rate as the description.
constexpr int kCodeColumn = 0;
constexpr int kRateColumn = 1;

UserCurrencyStatusHook& StatusHook()
{
    static UserCurrencyStatusHook hook;
    return hook;
}

CCurrencyColorsFolderItf* CurrencyColors()
{
    if (!g_pAppColorTable)
        return nullptr;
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

CUserCurrDlg::CUserCurrDlg(Window* parent)
    : CLocalizedDialog(IDD_USERCURR, parent), m_curr(nullptr, kCodeColumn, kRateColumn)
{
    const UserCurrency kept = GetUserCurrency();
    m_strCode = kept.code;
    m_strRate = kept.rate;
    m_strCurr = kept.curr;
    m_bRemind = kept.remind ? TRUE : FALSE;
}

void CUserCurrDlg::DoDataExchange(DataExchange* dx)
{
    CLocalizedDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_USERCURR_CODE, m_code);
    DDX_Control(dx, IDC_USERCURR_RATE, m_rate);
    DDX_Control(dx, IDC_USERCURR_CURR, m_curr);
    DDX_Control(dx, IDC_REMIND, m_remind);
    DDX_Text(dx, IDC_USERCURR_CODE, m_strCode);
    DDX_BcdEdit(dx, m_rate, m_strRate);
    DDX_DataKeyCombo(dx, IDC_USERCURR_CURR, m_strCurr);
    DDX_Check(dx, IDC_REMIND, m_bRemind);
}

BOOL CUserCurrDlg::OnInitDialog()
{
    CLocalizedDialog::OnInitDialog();
    m_code.LimitText(kCodeLimit);
    m_rate.SetDigitLimits(kRateIntegerDigits, kRateFractionDigits);
    // A reference currency is always one currency: no 'any' item.
    m_curr.SetAnyItem(false);
    m_curr.SetDataObject(g_pPaymentCurrencyDataObject);
    m_curr.AddString(m_strCurr);
    LocalizeDialog(IDD_USERCURR, this);
    // Again, now that the combo holds the kept currency.
    UpdateData(FALSE);
    SetDlgItemText(IDC_USERCURR_DATE, DateText(GetUserCurrency()));
    return TRUE;
}

void CUserCurrDlg::OnOK()
{
    const UserCurrency old = GetUserCurrency();
    if (!UpdateData(TRUE))
        return;
    // A reserved code is refused before anything is kept: the currency in use stays as it was.
    if (IsReservedCurrencyCode(m_strCode)) {
        m_strCode.clear();
        m_code.SetWindowText(QString());
        LocalizedMessageBox(kIncorrectCurrencyCode, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(&m_code);
        return;
    }
    UserCurrency entered = old;
    entered.code = m_strCode;
    entered.rate = m_strRate.trimmed();
    // A combo that lost its item keeps the reference currency in use.
    if (!m_strCurr.isEmpty())
        entered.curr = m_strCurr;
    entered.remind = m_bRemind != FALSE;
    entered.date = ExchangeClockNow();
    entered.dateValid = true;
    EndDialog(IDOK);
    // A failed write is told by the profile writer; the values stay changed for the run.
    SaveUserCurrency(entered);
    const int changes = (entered.code != old.code) + (entered.rate != old.rate) + (entered.curr != old.curr);
    ApplyChange(old.code.trimmed(), entered.code.trimmed(), changes);
}

void CUserCurrDlg::ApplyChange(const QString& oldCode, const QString& newCode, int changes)
{
    CCurrencyColorsFolderItf* colors = CurrencyColors();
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
    for (int i = 0; i < changes; ++i)
        main->SendMessageToDescendants(WM_FE_INITVIEWRATE, 0, 0, TRUE);
}
