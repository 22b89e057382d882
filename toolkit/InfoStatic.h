#pragma once

#include "platform/ui/GdiObjects.h"
#include "platform/ui/Static.h"

// A static text drawn like a tooltip: the information text colour on the information background, in the
// default list font. The key combos show their second column in one. It draws nothing else.
class CInfoStatic : public Static {
protected:
    const Brush* CtlColor(Dc* dc, UINT ctlColor) override;
    void PreSubclassWindow() override;

private:
    Brush m_brush;
};
