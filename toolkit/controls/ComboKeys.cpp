/*
 * Finds and selects combo items by exact key and exchanges keys with dialog fields. Both DDX
 * functions run through ExchangeKey, which asks the control for its 'any' text, translates between
 * that text and an empty key, and refills the combo before loading a key it lacks. They differ
 * only in the load step passed in.
 */
#include "toolkit/controls/ComboKeys.h"

#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/ControlStyles.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListSearch.h"
#include "platform/ui/Window.h"
#include "platform/ui/post/PrivateMessages.h"

#include <QComboBox>

namespace {

QComboBox* ComboOf(const Window& combo)
{
    return qobject_cast<QComboBox*>(combo.GetWidget());
}

int SelectIndex(Window& combo, int index)
{
    return static_cast<int>(combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(index))));
}

// Steps shared by the two exchanges; a key found after the refill is handed to load.
template <class Load>
void ExchangeKey(DataExchange* dx, int id, QString& key, Load load)
{
    Window* control = dx->PrepareCtrl(id);
    const std::optional<QString> any = AnyItemText(*control);
    if (!any) {
        DDX_CBString(dx, id, key);
        return;
    }
    if (dx->m_bSaveAndValidate) {
        DDX_CBString(dx, id, key);
        if (key == *any)
            key.clear();
        return;
    }
    if (key.isEmpty()) {
        QString anyText = *any;
        DDX_CBString(dx, id, anyText);
        return;
    }
    // Sent, not posted, so the refill has been handled before load looks at the items.
    if (FindComboKey(key, *control) < 0)
        control->SendMessage(WM_FE_CONTROLCMD, kControlRefill);
    load(*control);
}

}  // namespace

int FindComboKey(const QString& key, const Window& combo)
{
    const QComboBox* c = ComboOf(combo);
    if (!c)
        return -1;
    auto textAt = [c](int i) { return c->itemText(i); };
    // The combo's own search ignores case: walk its hits until one matches with case, or it wraps round.
    int previous = -1;
    int candidate = FindListItem(c->count(), -1, key, true, textAt);
    // With the items "AB" and "ab" and the key "ab", hit 0 fails on case and hit 1 matches. With
    // "AB" alone the next search wraps to 0 again, which is not above previous, so the loop ends.
    while (candidate != -1 && candidate > previous) {
        if (c->itemText(candidate) == key)
            return candidate;
        previous = candidate;
        candidate = FindListItem(c->count(), candidate, key, true, textAt);
    }
    return -1;
}

int SelectComboKey(const QString& key, Window& combo)
{
    const int index = FindComboKey(key, combo);
    if (index < 0)
        return -1;
    return SelectIndex(combo, index);
}

std::optional<QString> AnyItemText(Window& control)
{
    const auto* text = reinterpret_cast<const QString*>(control.SendMessage(WM_FE_CONTROLCMD, kControlAnyText));
    if (!text)
        return std::nullopt;
    // Copied at once, so the caller does not depend on the control's string.
    return *text;
}

void DDX_DataKeyCombo(DataExchange* dx, int id, QString& key)
{
    ExchangeKey(dx, id, key, [&key](Window& combo) {
        // Searched again, because a refill may have moved the key or brought it in.
        const int index = FindComboKey(key, combo);
        if (index >= 0)
            SelectIndex(combo, index);
    });
}

void DDX_CustomerCombo(DataExchange* dx, QString& key)
{
    ExchangeKey(dx, IDC_CUSTOMER, key, [dx, &key](Window&) { DDX_CBString(dx, IDC_CUSTOMER, key); });
}
