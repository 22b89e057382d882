#pragma once

#include "shell/options/OptionPageSupport.h"

// The options sheet's "Confirmed Trades" page (5490): the colouring and removing times shared by every
// Confirmed Trades window, edited in place (the windows keep them in their own settings). Apply only
// clears the page's mark.
class CTAPropPage : public COptionsPage {
public:
    CTAPropPage();
    BOOL OnApply() override;

protected:
    void DoDataExchange(DataExchange* dx) override;
};
