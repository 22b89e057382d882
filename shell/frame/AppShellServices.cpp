/*
 * Forwards requests from the subsystems' windows to the main frame, its middle pane or the shell's
 * free functions. The frame and pane are looked up again on every call and never kept, so an
 * answer follows the frame's state at that moment. A lookup that fails gives null, which each
 * method turns into a neutral answer.
 */
#include "shell/frame/AppShellServices.h"

#include "shell/frame/MainFrame.h"
#include "shell/options/Favorites.h"
#include "shell/options/OptionsSheet.h"
#include "shell/panes/Pane2.h"
#include "shell/panes/TabLoWnd.h"
#include "shell/panes/TabUpWnd.h"

#include "alerts/GroupDialogs.h"

#include "platform/ui/WinApp.h"

namespace {

// The cast also gives null when the application's main window is of another class, so callers need
// only one check.
CMainFrame* ShellMainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// The middle pane, which holds both tab strips; null before the frame made it.
CPane2* ShellMiddlePane()
{
    CMainFrame* frame = ShellMainFrame();
    return frame ? dynamic_cast<CPane2*>(frame->GetPane(1)) : nullptr;
}

}  // namespace

int CAppShellServices::OpenEntryPage(CDataDriver* records, int kind)
{
    CPane2* pane = ShellMiddlePane();
    // Unlike the upper strip's method, this one still makes the call without a pane and passes a
    // null strip.
    return CTabLoWnd::OpenEntryPage(records, pane ? &pane->GetLowerStrip() : nullptr, kind);
}

bool CAppShellServices::ShowUpperPage(const QString& name)
{
    CPane2* pane = ShellMiddlePane();
    if (!pane)
        return false;
    CTabUpWnd& strip = pane->GetUpperStrip();
    // The pane can exist before its strip has a window, so both the window and the page are
    // checked before selecting.
    if (!strip.GetSafeHwnd() || !strip.GetPageByName(name))
        return false;
    strip.SelectPage(name);
    return true;
}

QString CAppShellServices::GetFavouriteEntry(const QString& section, int n)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::GetFavouriteEntry(section, n);
}

QString CAppShellServices::GetFavouriteInstrument(UINT commandId)
{
    return ::GetFavouriteInstrument(commandId);
}

QString CAppShellServices::GetFavouriteCustomer(UINT commandId)
{
    return ::GetFavouriteCustomer(commandId);
}

bool CAppShellServices::RunFavorites(int kind, Window* parent, QString* selection)
{
    CFavoritesDlg dialog(kind, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    // The selection is written only after OK, so a cancelled dialog leaves the caller's string
    // untouched.
    if (selection)
        *selection = dialog.GetSelection();
    return true;
}

int CAppShellServices::IsNamedByDefault()
{
    return ::IsNamedByDefault();
}

bool CAppShellServices::InSizeMove()
{
    CMainFrame* frame = ShellMainFrame();
    return frame && frame->InSizeMove;
}

bool CAppShellServices::TransparencyMode()
{
    CMainFrame* frame = ShellMainFrame();
    return frame && frame->TransparencyMode;
}

Hwnd CAppShellServices::GetMainWindow()
{
    CMainFrame* frame = ShellMainFrame();
    return frame ? frame->GetSafeHwnd() : Hwnd();
}

Menu CAppShellServices::GetViewMenu()
{
    CMainFrame* frame = ShellMainFrame();
    return frame ? frame->GetViewMenu() : Menu();
}

void CAppShellServices::RecalcPaneLayout()
{
    if (CMainFrame* frame = ShellMainFrame(); frame && frame->GetSafeHwnd())
        frame->RecalcPaneLayout();
}

bool CAppShellServices::RunGroupManager(const GroupManagerRequest& request)
{
    return ::RunGroupManager(request);
}

CAppShellServices& AppShellServices()
{
    // Made on the first call and kept until the program ends, so the reference stays valid.
    static CAppShellServices services;
    return services;
}
