#pragma once

#include "toolkit/localisation/LocalizedDialog.h"

// A dialog with a help context: F1 (WM_HELP) opens the application's help for it, and
// WM_FE_SETHELPCONTEXT gives it and all its descendants a context.
class CFEHelpDlg : public CLocalizedDialog {
public:
    explicit CFEHelpDlg(UINT templateId = 0, Window* parent = nullptr);

    int GetHelpContext() const { return m_nHelpContext; }

protected:
    BOOL OnHelpInfo(HELPINFO* info) override;
    LRESULT OnSetHelpContext(WPARAM wParam, LPARAM lParam);

    int m_nHelpContext = 0;  // -1: the help contents
};
