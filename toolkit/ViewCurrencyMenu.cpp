/*
 * Builds the currency items of a context menu, and turns a chosen command back into its currency
 * code. Items get consecutive command ids from IDC_RATEFIRST in row order, which keeps them sorted
 * for the binary search in FindViewRateItem. Each call of AppendViewCurrencyMenu rebuilds the
 * items, whatever its flags, so lookups must use the vector passed to the latest call.
 */
#include "toolkit/ViewCurrencyMenu.h"

#include "toolkit/localisation/Localization.h"
#include "toolkit/dialogs/UserCurrDlg.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Menu.h"
#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"

#include <algorithm>

namespace {

constexpr UINT kUserCurrencyMenuText = 395;
constexpr UINT kModeText = 396;

QString ItemText(const ViewRateItem& item, const QString& userCode)
{
    QString text = item.code + u' ' + MakeLocalizedString(kModeText);
    if (userCode.isEmpty() || item.code != userCode)
        return text;
    // Only the user's own currency shows its rate: with code "ABC", rate "12.5" and base "USD" the
    // text ends in " (12.5 USD)".
    CurRate rate(item.code);
    rate.Lookup();
    return text + QStringLiteral(" (") + GetUserCurrencyRate() + u' ' + rate.base_currency + u')';
}

void ForEachCurrencyCommand(const auto& apply)
{
    // Walks the whole id range, not the current items, so entries appended from an earlier list
    // are reached too.
    for (UINT id = IDC_RATEFIRST; id <= IDC_RATELAST; ++id)
        apply(id);
    apply(IDC_USERDEFCURR);
}

}  // namespace

void BuildViewRateItems(ViewRateItems& items, int flags)
{
    // Cleared before the flag is tested, so a request without currencies leaves no items of the
    // previous menu behind.
    DestroyViewRateItems(items, items.begin(), items.end());
    if (flags & kViewRateNoCurrencies)
        return;
    const QString userCode = GetUserCurrencyCode();
    if (CPaymentCurrencyDataObject* list = g_pPaymentCurrencyDataObject) {
        TableLock lock(list->Lock());
        // The limit on rows bounds the command ids: row 0 is bound to IDC_RATEFIRST, row 3 to
        // IDC_RATEFIRST + 3.
        for (int row = 0; row < kMaxViewRateItems && list->SelectItem(row); ++row) {
            QString code;
            list->GetCellText(0, code);
            items.push_back({static_cast<int>(IDC_RATEFIRST) + row, code});
        }
    }
    if (userCode.isEmpty() ||
        std::any_of(items.begin(), items.end(), [&](const ViewRateItem& item) { return item.code == userCode; }))
        return;
    // In a full list the last currency gives way to the user's, which then takes over the freed
    // id; the ids stay consecutive.
    if (items.size() == kMaxViewRateItems)
        items.pop_back();
    items.push_back({static_cast<int>(IDC_RATEFIRST + items.size()), userCode});
}

int AppendViewCurrencyMenu(ViewRateItems& items, int flags, Menu& menu)
{
    BuildViewRateItems(items, flags);
    if (flags & kViewRateAdd) {
        menu.AppendMenu(MF_SEPARATOR, IDC_SEPARATOR);
        menu.AppendMenu(MF_STRING, IDC_USERDEFCURR, MakeLocalizedString(kUserCurrencyMenuText));
        if (!items.empty())
            menu.AppendMenu(MF_SEPARATOR, IDC_SEPARATOR);
        const QString userCode = GetUserCurrencyCode();
        for (const ViewRateItem& item : items)
            menu.AppendMenu(MF_STRING, static_cast<UINT>(item.commandId), ItemText(item, userCode));
    }
    if (flags & kViewRateRemove) {
        // Both separators carry the same id and a delete by command takes one of them, hence two
        // calls.
        menu.DeleteMenu(IDC_SEPARATOR, MF_BYCOMMAND);
        menu.DeleteMenu(IDC_SEPARATOR, MF_BYCOMMAND);
        ForEachCurrencyCommand([&](UINT id) { menu.DeleteMenu(id, MF_BYCOMMAND); });
    }
    if (flags & kViewRateEnable)
        ForEachCurrencyCommand([&](UINT id) { menu.EnableMenuItem(id, MF_BYCOMMAND | MF_ENABLED); });
    // Comes after enabling, so a request with both flags ends up disabled.
    if (flags & kViewRateDisable)
        ForEachCurrencyCommand([&](UINT id) { menu.EnableMenuItem(id, MF_BYCOMMAND | MF_DISABLED); });
    return 1;
}

const ViewRateItem* FindViewRateItem(const ViewRateItems& items, UINT commandId)
{
    // The ordering compares command ids only, so the key needs no code.
    const ViewRateItem key{static_cast<int>(commandId), {}};
    const auto at = std::lower_bound(items.begin(), items.end(), key);
    // lower_bound stops at the first id not below the key, which may be a larger one, hence the
    // equality test. The pointer goes stale when the items are rebuilt.
    return at != items.end() && at->commandId == key.commandId ? &*at : nullptr;
}

QString GetViewCurrencyForCommand(UINT commandId, const ViewRateItems& items)
{
    const ViewRateItem* item = FindViewRateItem(items, commandId);
    return item ? item->code : QString();
}

void DestroyViewRateItems(ViewRateItems& items, ViewRateItems::iterator first, ViewRateItems::iterator last)
{
    items.erase(first, last);
}

void OpenUserCurrencyDialog(Window* owner)
{
    CUserCurrDlg dialog(owner);
    dialog.DoModal();
}
