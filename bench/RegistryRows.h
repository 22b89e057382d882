#pragma once
// Registry lists (the currency rates, the base currency) filled in place of their streams.
#include "tables/FEDataObject.h"

#include <QString>

#include <utility>
#include <vector>

// The list holds exactly the (name, value) rows given, synchronized.
template <class List, class Item>
void FillRegistryRows(List& list, const std::vector<std::pair<const char*, const char*>>& values)
{
    TableLock lock(list.Lock());
    list.Close();
    list.OnStreamBegin();
    int id = 1;
    for (const auto& [code, value] : values) {
        Item item;
        item.id = id++;
        item.section = QString::fromLatin1(Item::kSection);
        item.item_name = QString::fromLatin1(code);
        item.item_value = QString::fromLatin1(value);
        list.InsertItem(item);
    }
    list.OnSynchronized();
}
