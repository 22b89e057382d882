#pragma once

#include "toolkit/controls/BcdEdit.h"
#include "toolkit/controls/DataKeyCombo.h"
#include "toolkit/localisation/LocalizedDialog.h"

#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"

#include <QString>

#include <functional>

// "User Defined Currency" (6128): the user's own currency, its rate against one of the exchange's
// currencies and whether to be reminded when the rate grows old. OK keeps the values for the run and
// writes them to [UserDefCurr]; the currency colours and every linked window follow. Reserved codes
// ("PCT", "USD", "RUR", "EUR") are refused and the dialog stays open. Modal only.
//
// The rate is typed into a decimal edit of at most 11 integer and 5 fraction digits, grouped as the
// user's locale groups; it is kept without the grouping. The reference currency is picked from the
// exchange's payment currencies (the currency list without "PCT"): the combo shows the kept one until it
// takes the focus, then refills from the live list and follows it while it has the focus.
class CUserCurrDlg : public CLocalizedDialog {
public:
    explicit CUserCurrDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void ApplyChange(const QString& oldCode, const QString& newCode, int changes);

    Edit m_code;
    CBcdEdit m_rate;
    CDataKeyCombo m_curr;
    Button m_remind;
    // What the controls exchange.
    QString m_strCode;
    QString m_strRate;
    QString m_strCurr;
    BOOL m_bRemind = FALSE;
};

// What the user-currency dialog asks of the status bar when the code changes: remove the "currency rate"
// entry of the old code. The shell installs it with its status bar; without one nothing is removed.
using UserCurrencyStatusHook = std::function<void(const QString& oldCode)>;
void SetUserCurrencyStatusHook(UserCurrencyStatusHook hook);
