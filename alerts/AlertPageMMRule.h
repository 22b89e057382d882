#pragma once
// The Market Makers Rule conditions (6185): the periodic check, its period and the action.
#include "alerts/AlertPageSelection.h"

#include "platform/ui/ComboBox.h"

class CAlertPageMMRule : public CAlertConditionPage {
public:
    CAlertPageMMRule(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    ComboBox m_period;
};
