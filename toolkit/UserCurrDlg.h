#pragma once

#include "toolkit/LocalizedDialog.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"

#include <functional>

// "User Defined Currency" (6128): the user's own currency, its rate against one of the exchange's
// currencies and whether to be reminded when the rate grows old. OK keeps the values for the run and
// writes them to [UserDefCurr]; the currency colours and every linked window follow. Reserved codes
// ("PCT", "USD", "RUR", "EUR") are refused and the dialog stays open. Modal only.
//
// The rate is typed into an edit that takes at most 11 integer and 5 fraction digits with a "." between;
// the reference currency is picked from the exchange's currency list (without "PCT") as it stands when the
// dialog opens: the list is not followed while the dialog is up.
class CUserCurrDlg : public CLocalizedDialog {
public:
    explicit CUserCurrDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(DataExchange* dx) override;

private:
    void FillCurrencies();
    void ApplyChange(const QString& oldCode, const QString& newCode, int changes);

    Edit m_code;
    Edit m_rate;
    ComboBox m_curr;
    Button m_remind;
};

// What the user-currency dialog asks of the status bar when the code changes: remove the "currency rate"
// entry of the old code. The shell installs it with its status bar; without one nothing is removed.
using UserCurrencyStatusHook = std::function<void(const QString& oldCode)>;
void SetUserCurrencyStatusHook(UserCurrencyStatusHook hook);
