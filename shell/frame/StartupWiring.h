#pragma once
// What start-up takes from the rest of the shell, in one place: the link's hooks into the shell, the
// main frame, the connection pane's text and the About box.
#include "platform/ui/WinDefs.h"

#include <QString>

class FrameWnd;

// The login dialog, the version notice, the error box and the profile writer, for the link.
void InstallShellLinkHooks();
// The main frame, made but not loaded.
FrameWnd* CreateMainFrame();
// Loads a frame made by CreateMainFrame (or a test's own frame).
BOOL LoadMainFrame(FrameWnd* frame, UINT resourceId, DWORD style);
// The connection pane's text ("ON LINE", ...), after the link's status update.
QString ConnectionPaneText();
void RunAboutDialog();
