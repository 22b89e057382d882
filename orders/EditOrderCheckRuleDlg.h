#pragma once
// "Edit Order Check Settings" (6282): the limits of one rule; its name is shown, not changed.
#include "orders/BaseRuleDlg.h"

class CEditOrderCheckRuleDlg : public CBaseRuleDlg {
public:
    // The rule's name and its limits as the file writes them (an unset one as zero).
    explicit CEditOrderCheckRuleDlg(const COrderCheckItem& rule, Window* parent = nullptr);

    // A group with an amount limit over several currencies keeps the dialog open.
    void OnOK() override;

protected:
    void DoDataExchange(DataExchange* dx) override;
};
