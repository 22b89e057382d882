#include "toolkit/controls/TransBmp.h"

#include "platform/ui/Dc.h"

COLORREF CTransBmp::GetTransparentColor() const
{
    if (!IsValid() || GetWidth() <= 0 || GetHeight() <= 0)
        return CLR_INVALID;
    return ToColorRef(QColor::fromRgb(Image().pixel(0, 0)));
}

void DrawTransparentBitmap(Dc& dc, const CTransBmp& bitmap, int x, int y, bool flipX, bool flipY)
{
    const COLORREF key = bitmap.GetTransparentColor();
    if (key == CLR_INVALID)
        return;
    dc.DrawTransparent(x, y, bitmap, key, flipX, flipY);
}
