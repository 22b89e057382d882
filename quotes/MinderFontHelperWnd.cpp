#include "quotes/MinderFontHelperWnd.h"

#include "toolkit/FETabCtrl.h"
#include "toolkit/resources/FrameSymbols.h"

#include "platform/ui/WinApp.h"

#include <utility>

CMinderFontHelperWnd::CMinderFontHelperWnd(CFETabCtrl& owner, HandOn handOn)
    : CFECurWnd(1), m_owner(owner), m_handOn(std::move(handOn))
{
    MapMessage(WM_SETFONT, &CMinderFontHelperWnd::OnSetFontHere);
}

LOGFONT* CMinderFontHelperWnd::GetLogFont() { return m_owner.GetLogFont(); }

LRESULT CMinderFontHelperWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    const auto* font = reinterpret_cast<const Font*>(wParam);
    if (!font || !font->IsValid())
        return 0;
    font->GetLogFont(m_owner.GetLogFont());
    if (m_handOn)
        m_handOn(wParam, lParam);
    if (Window* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_WINDOW_ARRANGE);
    return 0;
}
