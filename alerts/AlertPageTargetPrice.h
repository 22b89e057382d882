#pragma once
// The Target price conditions (6190): the instrument, the two levels in its price currency, the price types
// and the actions.
#include "alerts/AlertPageSelection.h"

class CAlertPageTargetPrice : public CAlertConditionPage {
public:
    CAlertPageTargetPrice(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnIssueChanged();

    CAlertSelection m_issue;
    CBcdEdit m_rise;
    CBcdEdit m_drop;
};
