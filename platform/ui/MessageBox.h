#pragma once

#include "platform/ui/post/WinTypes.h"

#include <QString>

class Window;

// A message box with the MB_* buttons and icon; returns IDOK, IDCANCEL, IDYES, ... The caption is the
// application's title when empty. The modal hook answers it first (tests).
int ShowMessageBox(Window* owner, const QString& text, const QString& caption, UINT type);
// Owned by the main window, captioned with the application's title.
int AfxMessageBox(const QString& text, UINT type = 0, UINT helpId = 0);
