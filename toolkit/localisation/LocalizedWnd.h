#pragma once

#include "platform/ui/Window.h"

// The toolkit's thin window base: the window twin of CLocalizedDialog. Creation fails (-1) when the
// default handling of WM_CREATE does; nothing else.
class CLocalizedWnd : public Window {
protected:
    int OnCreate(CREATESTRUCT* cs) override;
};
