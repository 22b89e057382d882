#pragma once

#include "shell/options/OptionPageSupport.h"

// The options sheet's "Warnings" page (5926): the warnings of the Clearing Center and the pop-up
// warnings. Both keys are written on every apply.
class CWarningPropPage : public COptionsPage {
public:
    CWarningPropPage();
    BOOL OnApply() override;

    int m_bShowWarning = 1;
    int m_bShowPopUpWarning = 0;

protected:
    void DoDataExchange(DataExchange* dx) override;
};
