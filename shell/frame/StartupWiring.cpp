/*
 * Forwards start-up's calls to the shell's own dialogs and main frame, so that callers need only
 * one light header.
 */
#include "shell/frame/StartupWiring.h"

#include "shell/frame/AboutDlg.h"
#include "shell/frame/LoginDlg.h"
#include "shell/frame/MainFrame.h"

#include "platform/ui/WinApp.h"

void InstallShellLinkHooks()
{
    InstallLinkUiHooks();
}

FrameWnd* CreateMainFrame()
{
    return new CMainFrame();
}

BOOL LoadMainFrame(FrameWnd* frame, UINT resourceId, DWORD style)
{
    // A frame of another type, such as a test's, fails the cast and loads through FrameWnd.
    if (auto* main = dynamic_cast<CMainFrame*>(frame))
        return main->LoadFrame(resourceId, style);
    return frame->LoadFrame(resourceId, style);
}

QString ConnectionPaneText()
{
    return UpdateConnectionPaneText();
}

void RunAboutDialog()
{
    CAboutDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}
