/*
 * Supplies the information page's menu command and localised title, and handles WM_SETFONT itself
 * to keep the row height in step.
 */
#include "shell/admin/InfoWnd.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/resources/ShellSymbols.h"

namespace {

constexpr UINT kInfoText = 150;

}  // namespace

CInfoWnd::CInfoWnd(CInfoDataObject* data) : TListPageWnd(kListFlags, data)
{
    MapMessage(WM_SETFONT, &CInfoWnd::OnSetFontHere);
}

UINT CInfoWnd::GetNewWindowCommand()
{
    return ID_WINDOW_INFO;
}

QString CInfoWnd::GetNewWindowText()
{
    return MakeLocalizedString(kInfoText);
}

// The list's row height follows the new font.
LRESULT CInfoWnd::OnSetFontHere(WPARAM wParam, LPARAM lParam)
{
    // The inherited handler must set the font before the row height is worked out from it.
    const LRESULT result = OnSetFont(wParam, lParam);
    m_header.GetListWindow().UpdateRowHeight();
    return result;
}
