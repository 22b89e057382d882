#pragma once
// What start-up takes from the rest of the shell, in one place: the link's hooks into the shell, the
// main frame, the connection pane's text and the About box.
#include <QString>

class FrameWnd;

// The login dialog, the version notice, the error box and the profile writer, for the link.
void InstallShellLinkHooks();
// The main frame, made but not loaded; start-up loads it with LoadFrame.
FrameWnd* CreateMainFrame();
// The connection pane's text ("ON LINE", ...), after the link's status update.
QString ConnectionPaneText();
void RunAboutDialog();
