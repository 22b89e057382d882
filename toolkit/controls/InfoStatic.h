#pragma once

#include "platform/ui/Static.h"

// A static text drawn like a tooltip: the information text colour on the information background, in the
// lists' default font. The key controls' info pop-up is one.
class CInfoStatic : public Static {
protected:
    void PreSubclassWindow() override;
    const Brush* CtlColor(Dc* dc, UINT ctlColor) override;
};
