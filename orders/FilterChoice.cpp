/*
 * Puts a chosen name into a combo and runs the favourites picker around a dialog's read-back and
 * display.
 */
#include "orders/FilterChoice.h"

#include "toolkit/ShellServices.h"
#include "toolkit/controls/ComboKeys.h"
#include "toolkit/lists/FilterSection.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

void ShowComboChoice(ComboBox& combo, const QString& name)
{
    if (name.isEmpty())
        return;
    if (FindComboKey(name, combo) < 0)
        combo.AddString(name);
    SelectComboKey(name, combo);
}

void PickFavouriteInstrument(Dialog& dialog, CInstrumentSection& section, ComboBox& combo)
{
    Window* focus = Window::GetFocus();
    if (!dialog.UpdateData(TRUE))
        return;
    // Set after the read-back, which could otherwise overwrite it, and displayed at once;
    // cancelling the picker does not restore the earlier mode.
    section.m_nMode = 1;
    dialog.UpdateData(FALSE);
    QString chosen;
    if (GetShellServices().RunFavorites(1, &dialog, &chosen)) {
        ShowComboChoice(combo, chosen);
        dialog.UpdateData(TRUE);
    }
    if (focus && focus->GetSafeHwnd())
        focus->SetFocus();
}
