#pragma once

#include "toolkit/FECurWnd.h"

#include <functional>

class CFETabCtrl;

// The hidden child of a minder's tab control that carries the control's font for the fonts page: its
// font is the control's; a font set on it becomes the control's, is handed on to the control's pages,
// and the main window arranges its panes again.
class CMinderFontHelperWnd : public CFECurWnd {
public:
    using HandOn = std::function<void(WPARAM font, LPARAM redraw)>;

    CMinderFontHelperWnd(CFETabCtrl& owner, HandOn handOn);
    LOGFONT* GetLogFont() override;

private:
    LRESULT OnSetFontHere(WPARAM wParam, LPARAM lParam);

    CFETabCtrl& m_owner;
    HandOn m_handOn;
};
