#pragma once

#include "toolkit/dialogs/FEHelpDlg.h"

class CmdUI;

// A dialog that becomes the main window's active toolkit window when it is clicked or takes the focus (and
// stops being it when destroyed), copies from its focused control, and leaves the keys of the main window's
// accelerators to the main window.
class CFEDlg : public CFEHelpDlg {
public:
    explicit CFEDlg(UINT templateId = 0, Window* parent = nullptr);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnSetFocus(Window* oldWindow) override;
    void OnDestroy() override;
    LRESULT OnMouseActivate(WPARAM wParam, LPARAM lParam);
    void OnCopy();
    void OnUpdateCopy(CmdUI* ui);
    // The focused window when it is this dialog or one of its controls, else null.
    Window* FocusedControl();
};
