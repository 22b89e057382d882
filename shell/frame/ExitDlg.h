#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

// The exit question (5827): "&Yes" quits, "&No" (the default) stays. The check box "Do not show me this
// message again" is read back whichever button ends it.
class CExitDlg : public CLocalizedDialog {
public:
    explicit CExitDlg(Window* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    BOOL m_bDoNotShowAgain = FALSE;

private:
    void ReadCheck();
};
