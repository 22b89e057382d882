#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

// "Limits" (5845): shown modally when a limit command of the Firms page, the Set Limits dialog or the
// limits-file import had failures. "View log..." opens limits.err with the desktop's handler for the
// file (never a program found by name); "Close" ends it.
class CLimitsErrDlg : public CLocalizedDialog {
public:
    explicit CLimitsErrDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;

private:
    void OnViewLog();
};
