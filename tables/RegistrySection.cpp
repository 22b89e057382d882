/*
 * Reads Registry rows into property records and writes a record out as a one-row table. Text
 * columns pass through RegistryText, which takes the next column at each call, so the order of
 * calls decides which field gets which text.
 */
#include "tables/RegistrySection.h"

#include "platform/os/CodePage.h"

QString RegistryText(RowCursor& row)
{
    const char* text = row.GetNextString();
    if (!text)
        return {};
    // Decoded straight into the text's own storage: every row of a load passes here.
    const std::string_view bytes(text);
    // One UTF-16 unit is reserved per input byte and left uninitialised, so the conversion has to
    // fill the whole length.
    QString decoded(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    CodePageToUtf16(bytes, reinterpret_cast<char16_t*>(decoded.data()));
    return decoded;
}

CPropertyItem::CPropertyItem(QString sectionName, QString itemName)
    : CFERecordItem(-1), section(std::move(sectionName)), item_name(std::move(itemName))
{
}

CPropertyItem::CPropertyItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    section = RegistryText(row);
    item_name = RegistryText(row);
    item_value = RegistryText(row);
}

void CPropertyItem::ExportRecord(CDataDriver& container, int) const
{
    container.SetTableName(kRegistryTable);
    container.AddColumn("id", kColUint, 0, 0);
    container.AddColumn("section", kColTextA, 0, 0);
    container.AddColumn("item_name", kColTextA, 0, 0);
    container.AddColumn("item_value", kColTextA, 0, 0);
    container.AddRows(1);
    container.SetInt(0, 0, id);
    container.SetString(0, 1, section);
    container.SetString(0, 2, item_name);
    container.SetString(0, 3, item_value);
}
