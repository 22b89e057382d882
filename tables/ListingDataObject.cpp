/*
 * Supplies the listing dialogs with the Registry rows whose sections lie between two fixed key
 * bounds. The base class asks for the bounds through the key methods, and the rows it then holds
 * are read by cell or searched by name under the table lock. The constructor only loads the
 * colour, so the owner has to open the table.
 */
#include "tables/ListingDataObject.h"

#include "tables/TableServices.h"

#include <cstring>

namespace {

const char* ListingKeyBound(const char* bound, char* buffer)
{
    std::strcpy(buffer, bound);
    return buffer;
}

}  // namespace

QString CListItem::GetColumnText(int column) const
{
    return column == 0 ? ListingCodeOfSection(section) : CRegistryItem::GetColumnText(column);
}

CListingDataObject::CListingDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CListItem>(kRegistryTable, "section,item_name,item_value,area", "section", registry)
{
    LoadColors();
}

const char* CListingDataObject::GetKeyFrom(char* buffer) { return ListingKeyBound(kListingSectionFrom, buffer); }
const char* CListingDataObject::GetKeyTo(char* buffer) { return ListingKeyBound(kListingSectionTo, buffer); }

void CListingDataObject::LoadColors() { m_textColour = GetTableServices().GetAppColor(11, 5); }

void CListingDataObject::GetCellText(int column, QString& text) const
{
    // Held so that the current row cannot be replaced while its text is read.
    TableLock lock(Lock());
    text = m_current.GetColumnText(column);
}

int CListingDataObject::FindByName(const QString& text, int start) const
{
    TableLock lock(Lock());
    // Names match whole and with case: "Main" does not find "MAIN".
    return table_detail::FindName(m_rows, start, [](const CListItem& r) { return r.item_name; },
                                  [&](const QString& name) { return name == text; });
}
