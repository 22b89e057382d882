/*
 * Turns raw Registry rows into the readable form of the information list. A CInfoItem is
 * translated as it is read: its section becomes a label, and a statistics name is looked up in the
 * list behind g_pStatIndicesDataObject, which therefore has to be loaded first. Values stay raw in
 * the record and are formatted by FormatInfoValue each time the value column is displayed. Both
 * data objects open themselves in their constructors.
 */
#include "tables/RegistryInfo.h"

#include "tables/TableServices.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

CStatIndicesDataObject* g_pStatIndicesDataObject = nullptr;
CInfoDataObject* g_pInfoDataObject = nullptr;

namespace {

std::atomic<COLORREF> g_infoTextColour{0};

struct SectionLabel {
    const char* section;
    const char* label;
};
// Sorted by section.
constexpr std::array<SectionLabel, 8> kSectionLabels{{
    {"bl_currency", "currency rate"},
    {"bl_day", "free day"},
    {"bl_day_usd", "free day USA"},
    {"bl_depo", "days for settlement through SCO"},
    {"bl_pay_condition", "payment currency"},
    {"bl_workday", "session continuance"},
    {"statistics", "statistics"},
    {"t_bq", "trade by quote"},
}};

constexpr const char* kStatisticsSection = "statistics";
constexpr const char* kDayVolume = "day_volume";

// The buffer must have room for the bound and its terminating zero.
const char* CopyBound(const char* bound, char* buffer)
{
    std::strcpy(buffer, bound);
    return buffer;
}

}  // namespace

QString GetRegistrySectionLabel(const QString& section)
{
    // The search relies on the table's order, and the equality test rejects near misses:
    // "bl_day_x" lands on "bl_depo" and is returned unchanged.
    const auto at = std::lower_bound(kSectionLabels.begin(), kSectionLabels.end(), section,
                                     [](const SectionLabel& e, const QString& s) {
                                         return QString::compare(QString::fromLatin1(e.section), s, Qt::CaseSensitive) < 0;
                                     });
    if (at != kSectionLabels.end() && section == QLatin1String(at->section))
        return QString::fromLatin1(at->label);
    return section;
}

QString GroupDigits(const QString& text)
{
    const qsizetype n = text.size();
    if (n <= 3)
        return {};
    // The last three characters are taken to be the point and two decimals, without a check. For
    // "1234567.50" head is 7, so 7 % 3 = 1 digit comes first, then "234" and "567".
    const qsizetype head = n - 3;
    QString out;
    qsizetype at = head % 3;
    if (at > 0)
        out += text.left(at) + QLatin1Char(' ');
    for (; at + 3 <= head; at += 3)
        out += text.mid(at, 3) + QLatin1Char(' ');
    return out.trimmed();
}

QString FormatStatisticsValue(const QString& value)
{
    qsizetype third = -1;
    // Finds the third semicolon. "12;a;b; 5" then gives "12 (5) ", with the second and third
    // fields left out.
    for (int i = 0; i < 3; ++i) {
        third = value.indexOf(QLatin1Char(';'), third + 1);
        if (third < 0)
            return {};
    }
    const QString first = value.left(value.indexOf(QLatin1Char(';')));
    return first + QStringLiteral(" (") + value.mid(third + 1).trimmed() + QStringLiteral(") ");
}

QString FormatInfoValue(const CInfoItem& item, const QString& value)
{
    QString text = value;
    // The comparison still works on a translated record because the label of "statistics" is the
    // same word. The "list-" sections have no label and keep their own name.
    if (item.section == QLatin1String(kStatisticsSection))
        text = FormatStatisticsValue(value);
    if (item.section.contains(QLatin1String("list-")) && item.item_name == QLatin1String(kDayVolume))
        text = GroupDigits(text);
    return text;
}

CStatIndicesItem::CStatIndicesItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    item_name = RegistryText(row);
    item_value = RegistryText(row);
}

CInfoItem::CInfoItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    section = RegistryText(row);
    item_name = RegistryText(row);
    item_value = RegistryText(row);
    // Without the index list, or without a match in it, the raw item name stays. Records already
    // read are not translated again here when the index list arrives later.
    if (section == QLatin1String(kStatisticsSection) && g_pStatIndicesDataObject) {
        CStatIndicesItem key(item_name);
        if (g_pStatIndicesDataObject->Find(key))
            item_name = key.item_value;
    }
    section = GetRegistrySectionLabel(section);
}

void CInfoItem::ExportRecord(CDataDriver& container, int) const
{
    container.SetTableName(kRegistryTable);
    container.AddColumn("id", kColUint, 0, 0);
    container.AddColumn("section", kColTextA, 0, 0);
    container.AddColumn("item_name", kColTextA, 0, 0);
    container.AddColumn("item_value", kColTextA, 0, 0);
    container.AddColumn("area", kColTextA, 0, 0);
    container.AddRows(1);
    container.SetInt(0, 0, id);
    // The exported section and name are the translated ones, not the texts read from the row.
    container.SetString(0, 1, section);
    container.SetString(0, 2, item_name);
    container.SetString(0, 3, item_value);
    // The record keeps no area, so that column is filled with an empty text.
    container.SetString(0, 4, QString());
}

CStatIndicesDataObject::CStatIndicesDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CStatIndicesItem>(kRegistryTable, "item_name,item_value", "section", registry)
{
    m_bWaitable = 1;
    // Open runs inside the constructor, so overrides in a class derived from this one would not be
    // in effect yet. The load may still be unfinished when the wait ends.
    Open(1);
    WaitSynchronized(1000);
}
const char* CStatIndicesDataObject::GetKeyFrom(char* buffer) { return CopyBound("stat_indices", buffer); }
const char* CStatIndicesDataObject::GetKeyTo(char* buffer) { return CopyBound("stat_indices", buffer); }

CInfoDataObject::CInfoDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CInfoItem>(kRegistryTable, "section,item_name,item_value", "section", registry)
{
    LoadColors();
    m_bWaitable = 1;
    Open(1);
    WaitSynchronized(1000);
}
void CInfoDataObject::LoadColors() { g_infoTextColour = GetTableServices().GetAppColor(11, 5); }
COLORREF CInfoDataObject::GetRowTextColor(int) const { return g_infoTextColour; }
const char* CInfoDataObject::GetKeyFrom(char* buffer) { return CopyBound(" ", buffer); }

void CInfoDataObject::GetCellText(int column, QString& text) const
{
    TableLock lock(Lock());
    text = column == 0 ? m_current.section : column == 1 ? m_current.item_name : column == 2 ? m_current.item_value : QString();
}

void CInfoDataObject::GetDisplayText(int column, QString& text) const
{
    GetCellText(column, text);
    if (column == 2) {
        TableLock lock(Lock());
        text = FormatInfoValue(m_current, text);
    }
}
