/*
 * Small helpers with no shared state: one finds Print in a menu by its command id, one closes a
 * clipboard its guard marks open, one rewinds a file.
 */
#include "toolkit/ToolkitUtilities.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Menu.h"

#include <QIODevice>

namespace {
constexpr UINT kFilePrint = 0xE107;
}

int FindPrintMenuPos(const Menu& menu)
{
    const int count = menu.GetMenuItemCount();
    for (int pos = 0; pos < count; ++pos)
        if (menu.GetMenuItemID(pos) == kFilePrint)
            return pos;
    return -1;
}

void CloseClipboardGuard(ClipboardGuard& guard)
{
    if (!guard.open)
        return;
    CloseClipboard();
    guard.open = FALSE;
}

void RewindFile(QIODevice& file)
{
    file.seek(0);
}
