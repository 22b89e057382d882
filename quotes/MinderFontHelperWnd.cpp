/*
 * Holds what the tabbed minders share: making a page's header, handing a font to a page's list,
 * and a helper window that stands for the tab control's font. A font set on the helper is copied
 * into the owner's LOGFONT and then handed on through the callback.
 */
#include "quotes/MinderFontHelperWnd.h"

#include "toolkit/FETabCtrl.h"
#include "toolkit/lists/EasyDragHeaderWnd.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/resources/FrameSymbols.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/post/PrivateMessages.h"

#include <utility>

// The owner is kept by reference and must outlive the helper.
CMinderFontHelperWnd::CMinderFontHelperWnd(CFETabCtrl& owner, HandOn handOn)
    : CFECurWnd(1), m_owner(owner), m_handOn(std::move(handOn))
{
    MapMessage(WM_SETFONT, &CMinderFontHelperWnd::OnSetFontHere);
}

LOGFONT* CMinderFontHelperWnd::GetLogFont() { return m_owner.GetLogFont(); }

LRESULT CMinderFontHelperWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    // Here wParam is a pointer to a Font object, not a font handle; null or an invalid font
    // changes nothing.
    const auto* font = reinterpret_cast<const Font*>(wParam);
    if (!font || !font->IsValid())
        return 0;
    font->GetLogFont(m_owner.GetLogFont());
    if (m_handOn)
        m_handOn(wParam, lParam);
    // Posted, not sent, so the panes are arranged after this handler has returned.
    if (Window* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, ID_WINDOW_ARRANGE);
    return 0;
}

BOOL CreateMinderHeader(CFECurWnd& page, CEasyDragHeaderWnd& header, CFEListWnd& list, DWORD headerStyle,
                        UINT headerId, int helpContext, const QString& rate)
{
    RECT client{};
    page.GetClientRect(&client);
    if (!header.Create(QString(), headerStyle, client, &page, headerId))
        return FALSE;
    page.SendMessage(WM_FE_SETHELPCONTEXT, static_cast<WPARAM>(helpContext));
    page.SetViewRate(rate);
    list.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&rate));
    return TRUE;
}

void HandFontToList(CFEListWnd& list, WPARAM font, LPARAM redraw)
{
    if (!list.GetSafeHwnd())
        return;
    list.SendMessage(WM_SETFONT, font, redraw);
    list.UpdateRowHeight();
}
