#pragma once
// Dialog data of combo boxes and of free texts: a combo's text, a combo filled with group names, and a
// text that must not hold a forbidden piece (the group-name dialog refuses a double quote).
#include <QString>

#include <vector>

class CItemGroup;
class ComboBox;
class DataExchange;

// Saving: the combo's text. Loading: the first item that begins with the text (case-insensitive) is
// selected; when none does, the text goes into the combo's edit.
void DDX_ComboText(DataExchange* dx, int id, QString& text);

// Empties the combo and adds each group's name, in order.
void FillComboStrings(ComboBox& combo, const std::vector<CItemGroup>& groups);

// Saving: when forbidden is not empty and occurs in value, a warning box says "Incorrect symbol" (string
// 57650, localised), ": " and the forbidden text, and the exchange fails: the dialog stays open with the
// control last exchanged focused. Loading checks nothing.
void DDV_ExcludeText(const QString& forbidden, const QString& value, DataExchange* dx);
