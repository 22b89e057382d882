#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Window.h"

#include <QPixmap>

// A static control ("STATIC"): text (left, centred, right), frames and etched lines, bitmaps and
// icons; with SS_NOTIFY it sends STN_CLICKED and STN_DBLCLK.
class Static : public Window {
public:
    BOOL Create(const QString& text, DWORD style, const RECT& rect, Window* parent, UINT id = 0xFFFF);
    void SetBitmap(const QPixmap& bitmap);
    void SetIcon(const QPixmap& icon) { SetBitmap(icon); }
};
