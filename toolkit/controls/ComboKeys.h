#pragma once

#include "platform/ui/WinDefs.h"

#include <QString>

#include <optional>

class DataExchange;
class Window;

// WM_FE_CONTROLCMD sub-commands of the data-bound controls.
inline constexpr WPARAM kControlRefill = 21;     // refill from the table (posted by the table's listener)
inline constexpr WPARAM kControlAnyText = 22;    // answers a const QString* to the 'any' item's text, 0: none
inline constexpr WPARAM kControlResetCombo = 42; // an instrument combo's table was reset

// The index of the first item of a combo box whose text equals the key exactly, letter case included;
// -1 when there is none (an empty key finds nothing, since no combo holds empty items).
int FindComboKey(const QString& key, const Window& combo);
// FindComboKey, then selects that item: the index, or -1 when the key is absent or the combo refuses it.
int SelectComboKey(const QString& key, Window& combo);

// The text of the control's 'any' item (the choice of no restriction); nullopt when it has none.
std::optional<QString> AnyItemText(Window& control);

// A key combo's key <-> a text. Saving the 'any' item gives an empty key and loading an empty key
// selects it. Loading a key the combo lacks refills it once (WM_FE_CONTROLCMD 21) and selects the key when
// it is there now; otherwise the selection stays as it was. A combo without an 'any' item exchanges its
// text plainly (DDX_CBString).
void DDX_DataKeyCombo(DataExchange* dx, int id, QString& key);
// The same on the customer combo IDC_CUSTOMER, except that after the refill the key is loaded as a text
// (the first item beginning with it, or the combo's edit text).
void DDX_CustomerCombo(DataExchange* dx, QString& key);
