#pragma once
// The workstation's help, made from the program's own resource tables when the program is built (the
// generator in shell/help writes it beside the program): one HTML page with the main window (its caption,
// its menus with the keys of their commands, the keys no menu shows), then one section per help context
// with the windows that carry it (their captions, the keys and menu commands that bring them forward, the
// controls of their dialogs). The help routine opens a context's section by its anchor. No text of it is
// written by hand: what a window is called and offers is what the program itself shows (in English, the
// tables' own language).
#include <QString>

// The anchor of a help context's section: "context-3".
QString HelpAnchor(int helpContext);

// The whole help as one HTML document.
QString BuildHelpPage();
