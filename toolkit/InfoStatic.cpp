#include "toolkit/InfoStatic.h"

#include "toolkit/FECurWnd.h"

#include "platform/ui/Dc.h"
#include "platform/ui/SysColors.h"

const Brush* CInfoStatic::CtlColor(Dc* dc, UINT)
{
    dc->SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc->SetBkMode(TRANSPARENT);
    dc->SelectObject(CFECurWnd::CListFont());
    m_brush = GetSysColorBrush(COLOR_INFOBK);
    return &m_brush;
}

void CInfoStatic::PreSubclassWindow()
{
    Static::PreSubclassWindow();
    // The layer applies a control's colours, not the font a colour handler selects: set it once here.
    if (QWidget* widget = GetWidget())
        SetFont(CFECurWnd::CListFont().ToQFont(DeviceDpiY(widget)), FALSE);
}
