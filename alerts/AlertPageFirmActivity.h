#pragma once
// The Firm(s) Activity conditions (6188): the firms and instruments whose quote changes fire, and which
// changes.
#include "alerts/AlertPageSelection.h"

#include <array>
#include <memory>

class CAlertPageFirmActivity : public CAlertConditionPage {
public:
    CAlertPageFirmActivity(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    CAlertSelection m_issue;
    CAlertSelection m_firm;
    std::array<std::unique_ptr<CAlertPageIcon>, 6> m_icons;
};
