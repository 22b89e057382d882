#pragma once

#include "toolkit/FECurWnd.h"

#include <functional>

class CEasyDragHeaderWnd;
class CFEListWnd;
class CFETabCtrl;

// What a minder's page does once its window exists: its header (child id) over the whole client area,
// the page's help context, and the view currency the page held before its creation given back to it
// and to its list. FALSE when the header cannot be made.
BOOL CreateMinderHeader(CFECurWnd& page, CEasyDragHeaderWnd& header, CFEListWnd& list, DWORD headerStyle,
                        UINT headerId, int helpContext, const QString& rate);
// A font set on a minder's page: its list takes it too and measures its rows again.
void HandFontToList(CFEListWnd& list, WPARAM font, LPARAM redraw);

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
