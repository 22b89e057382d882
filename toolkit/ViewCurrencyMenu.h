#pragma once

#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <vector>

class Menu;
class Window;

// The view-currency part of the toolkit's context menus: the currencies a window offers, each bound to a
// command of 40016..40035, and the user-defined currency. A window keeps the items of its last menu.
struct ViewRateItem {
    int commandId = 0;
    QString code;

    friend bool operator<(const ViewRateItem& a, const ViewRateItem& b) { return a.commandId < b.commandId; }
};

// Sorted by command id.
using ViewRateItems = std::vector<ViewRateItem>;

// Adds, removes, enables or disables the view-currency items of a context menu as the request flags ask
// (0x01 add, 0x02 remove, 0x04 disable, 0x08 enable, 0x80 without the currency list). The toolkit's windows
// and dialogs call it while they build their menus; it adds nothing yet.
void AppendViewCurrencyMenu(ViewRateItems& items, int flags, Menu& menu);

// The item bound to the command; null when the window's last menu had none.
const ViewRateItem* FindViewRateItem(const ViewRateItems& items, UINT commandId);

// Command 112: the user-defined currency dialog, modal over the owner. Nothing is shown yet.
void OpenUserCurrencyDialog(Window* owner);
