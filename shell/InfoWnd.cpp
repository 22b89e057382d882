/*
 * Hosts the information list as a page that fills its whole client area. Create builds the page,
 * then the list, then runs the layout once; later sizes and font changes are passed on to the
 * list.
 */
#include "shell/InfoWnd.h"

#include "toolkit/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

constexpr UINT kInfoText = 150;

}  // namespace

CInfoWnd::CInfoWnd(CInfoDataObject* data) : CFECurWnd(0), m_header(kListFlags, data)
{
    MapMessage(WM_SETFONT, &CInfoWnd::OnSetFontHere);
}

CInfoWnd::~CInfoWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CInfoWnd::Create(const QString& className, const QString& windowName, DWORD style, const RECT& rect,
                      Window* parent, UINT id)
{
    if (!CFECurWnd::Create(className, windowName, style, rect, parent, id))
        return FALSE;
    if (!m_header.Create(QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 0, 0}, this, kListId))
        return FALSE;
    const RECT client = GetClientRect();
    // OnSize skips a list that has no window yet, so the first layout is run by hand once it
    // exists.
    OnSize(SIZE_RESTORED, client.right - client.left, client.bottom - client.top);
    return TRUE;
}

UINT CInfoWnd::GetNewWindowCommand()
{
    return ID_WINDOW_INFO;
}

QString CInfoWnd::GetNewWindowText()
{
    return MakeLocalizedString(kInfoText);
}

void CInfoWnd::OnSize(UINT type, int cx, int cy)
{
    CFECurWnd::OnSize(type, cx, cy);
    if (m_header.GetSafeHwnd())
        m_header.MoveWindow(0, 0, cx, cy);
}

LRESULT CInfoWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    // The base handler goes first, so that the row height is worked out with the new font already
    // in place.
    const LRESULT result = OnSetFont(wParam, lParam);
    m_header.GetListWindow().UpdateRowHeight();
    return result;
}
