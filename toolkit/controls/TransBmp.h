#pragma once

#include "platform/ui/GdiObjects.h"

class Dc;

// A bitmap drawn through a transparency key: the colour of its top-left pixel shows what lies beneath (the
// drop markers of the column headers and the tab order lists). Load it as any bitmap. Its size and key
// are read from the pixels it holds at the time of asking, so a bitmap loaded again draws as the new one.
class CTransBmp : public Bitmap {
public:
    int GetWidth() const { return GetSize().cx; }
    int GetHeight() const { return GetSize().cy; }
    // The top-left pixel's colour; CLR_INVALID without pixels.
    COLORREF GetTransparentColor() const;
};

// Draws the bitmap at (x, y) of the DC, mirrored left-right (flipX) or upside down (flipY) within its own
// rectangle; where the bitmap has its transparent colour the DC's surface stays as it was. Nothing for a
// bitmap without pixels.
void DrawTransparentBitmap(Dc& dc, const CTransBmp& bitmap, int x, int y, bool flipX, bool flipY);
