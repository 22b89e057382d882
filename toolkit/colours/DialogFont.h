#pragma once

class Font;
class Window;

// The application's dialog font: one font that every dialog and property sheet gives its controls when
// it starts, so that the whole program's dialogs share one face and size. Until one is set it is the
// dialog templates' font. User-interface thread only.
const Font& GetAppDialogFont();
void SetAppDialogFont(const Font& font);
// Sends WM_SETFONT with the application's dialog font to every descendant of the window.
void ApplyAppDialogFont(Window& dialog);
