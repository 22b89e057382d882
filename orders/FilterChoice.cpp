#include "orders/FilterChoice.h"

#include "toolkit/controls/ComboKeys.h"

#include "platform/ui/ComboBox.h"

void ShowComboChoice(ComboBox& combo, const QString& name)
{
    if (name.isEmpty())
        return;
    if (FindComboKey(name, combo) < 0)
        combo.AddString(name);
    SelectComboKey(name, combo);
}
