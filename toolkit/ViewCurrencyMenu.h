#pragma once

#include "platform/ui/post/WinTypes.h"

#include <QString>

#include <vector>

class Menu;
class Window;

// The view-currency part of the toolkit's context menus and of the main menu's third popup: one item per
// payment currency and the user-defined currency, each bound to a command of 40016..40035, and "User
// Defined Currency..." (112) to edit the latter. A window keeps the items of its last menu and maps the
// commands back to codes through them. Built on the user-interface thread; the payment currencies are
// read under their table's lock.
struct ViewRateItem {
    int commandId = 0;
    QString code;

    friend bool operator<(const ViewRateItem& a, const ViewRateItem& b) { return a.commandId < b.commandId; }
};

// Sorted by command id.
using ViewRateItems = std::vector<ViewRateItem>;

// Request flags (those of WM_FE_BUILDCONTEXTMENU) that the currency items obey.
inline constexpr int kViewRateAdd = 0x01;
inline constexpr int kViewRateRemove = 0x02;
inline constexpr int kViewRateDisable = 0x04;
inline constexpr int kViewRateEnable = 0x08;
inline constexpr int kViewRateNoCurrencies = 0x80;
// Commands 40016..40035 hold at most this many currencies.
inline constexpr int kMaxViewRateItems = 20;

// Refills the items: the first twenty payment currencies in the table's order, then the user-defined
// currency when it has a code that none of them has. With twenty listed and a user currency to add, the
// twentieth gives way to it, so that every item has a command the windows handle. Without currencies
// (0x80) the items stay empty.
void BuildViewRateItems(ViewRateItems& items, int flags);

// Rebuilds the items, then changes the menu as the flags ask: 0x01 appends a separator, "User Defined
// Currency...", a second separator when there are items, and one item per currency ("USD Mode"; the
// user-defined one with its rate and reference currency: "XYZ Mode (0.25 EUR)"); 0x02 removes all of
// these by command; 0x08 enables and 0x04 disables the currency items and 112. Returns 1.
int AppendViewCurrencyMenu(ViewRateItems& items, int flags, Menu& menu);

// The item bound to the command; null when the window's last menu had none.
const ViewRateItem* FindViewRateItem(const ViewRateItems& items, UINT commandId);
// The code bound to the command; empty when none is.
QString GetViewCurrencyForCommand(UINT commandId, const ViewRateItems& items);
// Releases the items of the range.
void DestroyViewRateItems(ViewRateItems& items, ViewRateItems::iterator first, ViewRateItems::iterator last);

// Command 112: the user-defined currency dialog, modal over the owner.
void OpenUserCurrencyDialog(Window* owner);
