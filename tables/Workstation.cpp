/*
 * Reads workstation records from rows, shows and exports their columns, and tests them against a
 * filter text. The column numbers of GetColumnText serve both the table cells and the filter,
 * where the position of a part picks the column. The login's own record is looked up in the table
 * behind g_pWorkstationDataObject.
 */
#include "tables/Workstation.h"

#include "link/Link.h"
#include "tables/RegistrySection.h"
#include "tables/TableServices.h"

CWorkstationDataObject* g_pWorkstationDataObject = nullptr;

CWorkstationItem::CWorkstationItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // The reads must follow the order of kWorkstationColumns, since the cursor hands out values
    // one after another.
    firmID = row.GetNextUint32();
    firm_name = RegistryText(row);
    name = RegistryText(row);
    properties = RegistryText(row);
    versions = RegistryText(row);
    language_id = row.GetNextUint8();
}

QString CWorkstationItem::GetColumnText(int column) const
{
    switch (column) {
    case 0:
        return firm_name;
    case 1:
        return name;
    case 2:
        return properties;
    case 3:
        return versions;
    case 4:
        return QString::number(language_id);
    case 5:
        return QString::number(firmID);
    default:
        return {};
    }
}

void CWorkstationItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetTableName(QString::fromLatin1(kWorkstationTable));
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    for (const char* text : {"firm_name", "name", "properties", "versions"})
        c.AddColumn(QString::fromLatin1(text), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("language_id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("firmID"), kColUint, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    c.SetString(0, 1, firm_name);
    c.SetString(0, 2, name);
    c.SetString(0, 3, properties);
    c.SetString(0, 4, versions);
    c.SetInt(0, 5, static_cast<std::int32_t>(language_id));
    c.SetInt(0, 6, static_cast<std::int32_t>(firmID));
}

template <class Base>
void TWorkstationTable<Base>::LoadColors()
{
    m_crText = GetTableServices().GetAppColor(44, 5);
}

// LoadColors is defined in this file, so both bases are instantiated here; the header declares
// them extern.
template class TWorkstationTable<TDynamicDataSource<CWorkstationItem>>;
template class TWorkstationTable<CFilteredDataSource<CWorkstationItem>>;

CWorkstationFilterDataObject::CWorkstationFilterDataObject(StreamRegistry& registry) : TWorkstationTable(registry)
{
    // Asks for the stream; WholeTable opens it once the constructors have run.
    Open(1);
}

bool CWorkstationFilterDataObject::PassesFilter(const CWorkstationItem& item) const
{
    return WorkstationPassesFilter(item, FilterText());
}

bool WorkstationPassesFilter(const CWorkstationItem& item, const QString& filterText)
{
    const QStringList parts = filterText.split(u';');
    // "ALFA;;X" tests columns 0 and 2. A non-empty part past column 5 rejects the record, because
    // GetColumnText returns an empty text there.
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        if (!item.GetColumnText(i).toUpper().contains(parts[i].toUpper()))
            return false;
    }
    return true;
}

bool FindOwnWorkstation(CWorkstationItem& item)
{
    if (!g_pWorkstationDataObject)
        return false;
    // Find fills the key with the stored row, so the caller's item changes only on success.
    CWorkstationItem key(g_strLoginName1.Get(), g_strLoginName3.Get());
    if (!g_pWorkstationDataObject->Find(key))
        return false;
    item = key;
    return true;
}
