#pragma once

#include "shell/options/OptionPageSupport.h"

// The options sheet's "Firm Minder" page (5242): the Firm Minder's number of tabs (1..100) and colouring
// time. An apply with 0 or more than 100 tabs beeps and is refused; else both are written and the Firm
// Minder is told (5304).
class COQPropPage : public COptionsPage {
public:
    COQPropPage();
    BOOL OnApply() override;

    int m_nNumTabs = 3;
    int m_nColorTime = 300;

protected:
    void DoDataExchange(DataExchange* dx) override;
};
