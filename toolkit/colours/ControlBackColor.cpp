/*
 * Keeps a control's background colour and a solid brush of the same colour in step, since both
 * answer its colour message.
 */
#include "toolkit/colours/ControlBackColor.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Window.h"

void ControlBackColor::Set(Window& control, COLORREF color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_brush = Brush(color);
    if (control.GetSafeHwnd())
        control.Invalidate(TRUE);
}

const Brush* ControlBackColor::Paint(Dc* dc) const
{
    dc->SetBkColor(m_color);
    return &m_brush;
}
