#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/WinDefs.h"

class Dc;
class Window;

// A control's own background colour and its solid brush, as the decimal edit and the instrument combo
// paint their edit parts. White until set.
class ControlBackColor {
public:
    // Nothing when unchanged; otherwise a new brush and, when the control's window is up, a repaint.
    void Set(Window& control, COLORREF color);
    COLORREF Get() const { return m_color; }
    // The answer to the control's colour message: the colour behind the text and the brush.
    const Brush* Paint(Dc* dc) const;

private:
    COLORREF m_color = 0xFFFFFF;
    Brush m_brush{0xFFFFFF};
};
