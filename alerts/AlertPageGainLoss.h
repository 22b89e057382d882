#pragma once
// The Price Gains & Losses conditions (6191): a gain and a loss against a reference of the live instrument.
#include "alerts/AlertPageSelection.h"

#include "platform/ui/ComboBox.h"

class CAlertPageGainLoss : public CAlertConditionPage {
public:
    CAlertPageGainLoss(CAlertRecord* rule, CAlertManager* manager);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(DataExchange* dx) override;

private:
    void OnIssueChanged();
    // The chosen reference's live value shown beside its combo (rise or drop side).
    void ShowReference(bool rise);

    CAlertSelection m_issue;
    CBcdEdit m_rise;
    CBcdEdit m_drop;
    CBcdEdit m_riseReference;
    CBcdEdit m_dropReference;
    ComboBox m_riseKind;
    ComboBox m_dropKind;
    CAlertPageIcon m_gains;
    CAlertPageIcon m_losses;
};
