/*
 * Maps a control's screen rectangle into its page's client coordinates, which needs both windows
 * to exist.
 */
#include "toolkit/dialogs/ControlRect.h"

#include "platform/ui/Window.h"

bool ControlClientRect(Window& page, int id, RECT& rect)
{
    Window* control = page.GetSafeHwnd() ? page.GetDlgItem(id) : nullptr;
    if (!control)
        return false;
    control->GetWindowRect(&rect);
    page.ScreenToClient(&rect);
    return true;
}
