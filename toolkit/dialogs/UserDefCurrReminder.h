#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

// The reminder (6146) that the user-defined currency's rate may be out of date: the text names the code,
// a check box keeps reminding on or off. "Update" writes the check box, closes the reminder and opens the
// user-currency dialog; "Continue" writes the check box and closes it. Modeless; the main frame owns it and
// decides when it is due (IsUserCurrencyReminderDue). Destroyed by its buttons, never deleted by them.
class CUserDefCurrReminder : public CLocalizedDialog {
public:
    // The check box starts as the kept remind flag.
    CUserDefCurrReminder();

    // Creates the reminder over parent with the text for the kept code, shown.
    BOOL CreateReminder(Window* parent);

    BOOL OnInitDialog() override;
    // "Update".
    void OnOK() override;
    // "Continue".
    void OnCancel() override;

private:
    void Close();

    BOOL m_bRemind;
    Window* m_pOwner = nullptr;
};
