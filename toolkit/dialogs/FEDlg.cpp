/*
 * Keeps the main window's record of the active toolkit window in step with this dialog and routes
 * keys and Copy. A click or gained focus records the dialog, and destruction withdraws it. Copy
 * and its menu state both work on whatever FocusedControl returns.
 */
#include "toolkit/dialogs/FEDlg.h"

#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/ToolkitProtocol.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"

CFEDlg::CFEDlg(UINT templateId, Window* parent) : CFEHelpDlg(templateId, parent)
{
    MapMessage(WM_MOUSEACTIVATE, &CFEDlg::OnMouseActivate);
    MapCommand(ID_EDIT_COPY, &CFEDlg::OnCopy);
    MapUpdateCommand(ID_EDIT_COPY, &CFEDlg::OnUpdateCopy);
}

BOOL CFEDlg::PreTranslateMessage(MSG* msg)
{
    // The main window's accelerators are the main window's, also while a control of this dialog has the keys.
    if (const auto* main = dynamic_cast<const FrameWnd*>(AfxGetMainWnd()); main && main->GetAccelerators().Match(*msg))
        return FALSE;
    return CFEHelpDlg::PreTranslateMessage(msg);
}

LRESULT CFEDlg::OnMouseActivate(WPARAM wParam, LPARAM lParam)
{
    SetActiveToolkitWindow(this);
    return DefWindowProc(WM_MOUSEACTIVATE, wParam, lParam);
}

void CFEDlg::OnSetFocus(Window* oldWindow)
{
    CFEHelpDlg::OnSetFocus(oldWindow);
    SetActiveToolkitWindow(this);
}

void CFEDlg::OnDestroy()
{
    if (Window* main = AfxGetMainWnd()) {
        // The first message fetches the recorded window through the pointer; the second clears it,
        // but just when it is this dialog, so another window's activation survives.
        Hwnd active;
        main->SendMessage(WM_FE_ACTIVEWINDOW, 1, reinterpret_cast<LPARAM>(&active));
        if (active && active == GetSafeHwnd())
            main->SendMessage(WM_FE_ACTIVEWINDOW, 0, 0);
    }
    CFEHelpDlg::OnDestroy();
}

Window* CFEDlg::FocusedControl()
{
    Window* focus = GetFocus();
    // The dialog is compared separately because IsChild is false for a window and itself.
    return focus && (focus == this || IsChild(focus)) ? focus : nullptr;
}

void CFEDlg::OnCopy()
{
    if (Window* focus = FocusedControl())
        focus->SendMessage(WM_COPY);
}

void CFEDlg::OnUpdateCopy(CmdUI* ui)
{
    // Without a focused control both stay 0 and Copy is disabled; a selection from 2 to 5 enables
    // it.
    DWORD start = 0;
    DWORD end = 0;
    if (Window* focus = FocusedControl())
        focus->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    ui->Enable(end != start);
}
