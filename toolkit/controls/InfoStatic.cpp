/*
 * Gives a static text its tooltip look: the font is set once when the window is attached, the
 * colours each time CtlColor is asked for them.
 */
#include "toolkit/controls/InfoStatic.h"

#include "toolkit/FECurWnd.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Font.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/SysColors.h"

void CInfoStatic::PreSubclassWindow()
{
    Static::PreSubclassWindow();
    if (QWidget* widget = GetWidget())
        SetFont(CFECurWnd::CListFont().ToQFont(DeviceDpiY(widget)), FALSE);
}

const Brush* CInfoStatic::CtlColor(Dc* dc, UINT)
{
    // One brush shared by all instances; being static, it outlives the call that returns its
    // address.
    static const Brush background = GetSysColorBrush(COLOR_INFOBK);
    dc->SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc->SetBkMode(TRANSPARENT);
    return &background;
}
