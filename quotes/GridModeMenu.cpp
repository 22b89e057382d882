/*
 * Finds a mode pop-up in the main menu's view menu and rebuilds its column and row items from the
 * counts given. A null menu from GridModeMenu can be passed straight to FillGridModeMenu, which
 * then does nothing.
 */
#include "quotes/GridModeMenu.h"

#include "toolkit/ShellServices.h"
#include "toolkit/localisation/Localization.h"

namespace {

// Strings 110 "column", 510 "columns", 111 "row", 227 "rows".
QString CountText(int n, UINT one, UINT many)
{
    QString word;
    LoadLocalizedString(n == 1 ? one : many, word);
    return QStringLiteral("%1 %2").arg(n).arg(word);
}

}  // namespace

void FillGridModeMenu(Menu popup, int columns, UINT firstColumnCommand, int rows, UINT firstRowCommand)
{
    if (popup.IsNull())
        return;
    // Position 0 each time, because the remaining items move up.
    while (popup.GetMenuItemCount() > 0)
        popup.DeleteMenu(0, MF_BYPOSITION);
    // A count of 0 adds no items; the separator still appears.
    for (int n = 1; n <= columns; ++n)
        popup.AppendMenu(MF_STRING, firstColumnCommand + n - 1, CountText(n, 110, 510));
    popup.AppendMenu(MF_SEPARATOR);
    for (int n = 1; n <= rows; ++n)
        popup.AppendMenu(MF_STRING, firstRowCommand + n - 1, CountText(n, 111, 227));
}

Menu GridModeMenu(int position)
{
    const Menu view = GetShellServices().GetViewMenu();
    return view.IsNull() ? Menu() : view.GetSubMenu(position);
}
