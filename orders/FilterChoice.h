#pragma once
// What the order entry's filter dialogs and option pages share: a stored choice shown in its combo, and
// the edited copy of a filter stored into the filter the streams read.
#include "link/DSDataSource.h"
#include "tables/FEDataObject.h"

#include <QString>

#include <cstdint>

class CInstrumentSection;
class ComboBox;
class Dialog;

// A value its list lacks (yet) is still shown as the one chosen; an empty value changes nothing.
void ShowComboChoice(ComboBox& combo, const QString& name);

// A filter dialog's favourite-instrument button: the controls read back, one-instrument mode chosen, the
// favourites picker run and its choice shown in the combo and read back; the focus returns where it was.
void PickFavouriteInstrument(Dialog& dialog, CInstrumentSection& section, ComboBox& combo);

// The dialog's edited copy becomes the filter, under the registry lock (the streams read the filter while
// they run); the filter's use flag is the filter strip's and stays.
template <class Filter>
void StoreEditedFilter(Filter& target, const Filter& edited, StreamRegistry& registry)
{
    const TableLock lock(registry.Lock());
    const std::int32_t use = target.m_nUseFilter;
    target = edited;
    target.m_nUseFilter = use;
}
