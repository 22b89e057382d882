#pragma once
// The Price change conditions (6181): the instrument or group, the price types and the actions.
#include "alerts/AlertPageSelection.h"

class CAlertPagePriceChange : public CAlertConditionPage {
public:
    CAlertPagePriceChange(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    CAlertSelection m_issue;
};
