#include "toolkit/ViewCurrencyMenu.h"

#include <algorithm>

void AppendViewCurrencyMenu(ViewRateItems&, int, Menu&) {}

const ViewRateItem* FindViewRateItem(const ViewRateItems& items, UINT commandId)
{
    const ViewRateItem key{static_cast<int>(commandId), {}};
    const auto at = std::lower_bound(items.begin(), items.end(), key);
    return at != items.end() && at->commandId == key.commandId ? &*at : nullptr;
}

void OpenUserCurrencyDialog(Window*) {}
