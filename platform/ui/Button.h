#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

#include <QPixmap>

// A button control ("BUTTON"): push, default, check (two or three states), radio, group box, bitmap
// and owner-drawn buttons, sending BN_CLICKED to the parent.
class Button : public Window {
public:
    BOOL Create(const QString& text, DWORD style, const RECT& rect, Window* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    // Presses the button as a click does (BN_CLICKED to the parent).
    void Click();
    void SetBitmap(const QPixmap& bitmap);
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
};
