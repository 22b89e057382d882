/*
 * Reads event rows from the stream, keeps those that pass the stored filter, and turns them into
 * display text or exportable records. A row is built from the cursor, tested in InsertItem and
 * only then handed to the base table. The filter and the time range are stored under the table
 * lock and affect later loads, so they have to be set before the snapshot is opened again.
 */
#include "tables/EventsDataObject.h"

#include "link/FormatText.h"
#include "link/MomentText.h"
#include "tables/NewsDataObject.h"
#include "tables/RegistrySection.h"

#include <cstdlib>

// The reads consume the cursor in the order of kEventColumns, so that list and these lines must
// change together. The id is not among the columns; it comes from the row itself.
CEventItem::CEventItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    row.GetNextTime(moment);
    firm = RegistryText(row);
    wks = RegistryText(row);
    category = RegistryText(row);
    severity = row.GetNextUint8();
    in_msg = RegistryText(row);
    out_msg = RegistryText(row);
}

void CEventItem::GetColumnText(int column, QString& text) const
{
    switch (column) {
    case 0: text = FormatMomentDateTime(moment); break;
    case 1: text = firm; break;
    case 2: text = wks; break;
    case 3: text = category; break;
    case 4: text = QString::number(severity); break;
    case 5: text = in_msg; break;
    case 6: text = out_msg; break;
    default: text.clear(); break;
    }
}

void CEventItem::ExportRecord(CDataDriver& container, int) const
{
    container.SetTableName(QString::fromLatin1(kEventTable));
    const char* texts[] = {"firm", "wks", "category"};
    container.AddColumn("id", kColUint, 0, 0);
    container.AddColumn("moment", kColMoment, 0, 0);
    for (const char* name : texts)
        container.AddColumn(name, kColTextA, 0, 0);
    container.AddColumn("severity", kColUint, 0, 0);
    container.AddColumn("in_msg", kColTextA, 0, 0);
    container.AddColumn("out_msg", kColTextA, 0, 0);
    // The row must exist before its cells are set. Cell numbers follow the AddColumn order, and
    // because id takes column 0 they run one above those of GetColumnText: firm is 1 there and 2
    // here.
    container.AddRows(1);
    container.SetInt(0, 0, id);
    container.SetMoment(0, 1, &moment);
    container.SetString(0, 2, firm);
    container.SetString(0, 3, wks);
    container.SetString(0, 4, category);
    container.SetInt(0, 5, severity);
    container.SetString(0, 6, in_msg);
    container.SetString(0, 7, out_msg);
}

// An empty filter text accepts any value. With in_msg "lim", an event whose in_msg is "limit"
// passes in mode 2 but not in mode 1; firm, wks and category must match exactly in both.
bool EventPassesFilter(const EventData& filter, const EventData& event)
{
    if (filter.mode != 1 && filter.mode != 2)
        return false;
    auto equal = [](const QString& want, const QString& field) { return want.isEmpty() || want == field; };
    if (!equal(filter.firm, event.firm) || !equal(filter.wks, event.wks) || !equal(filter.category, event.category))
        return false;
    // The severity is tested as typed text so that an empty box can mean any severity, which a
    // plain number could not express; "3" accepts only severity 3.
    if (!filter.m_strSeverity.isEmpty() && std::atoi(filter.m_strSeverity.toLatin1().constData()) != event.severity)
        return false;
    if (filter.mode == 1)
        return equal(filter.in_msg, event.in_msg) && equal(filter.out_msg, event.out_msg);
    auto contained = [](const QString& want, const QString& field) {
        return want.isEmpty() || field.contains(want, Qt::CaseSensitive);
    };
    return contained(filter.in_msg, event.in_msg) && contained(filter.out_msg, event.out_msg);
}

CEventsDataObject::CEventsDataObject(StreamRegistry& registry)
    : TDynamicDataSource<CEventItem>(kEventTable, kEventColumns, "moment", registry)
{
    m_nStreamValue = 1;
    SetMaxMoment(m_rangeStart);
    SetMaxMoment(m_rangeEnd);
    LoadColors();
    OpenSnapshot();
}

void CEventsDataObject::SetFilter(const EventData& filter)
{
    TableLock lock(Lock());
    m_filter = filter;
}

void CEventsDataObject::SetRange(const Moment& start, const Moment& end)
{
    TableLock lock(Lock());
    m_rangeStart = start;
    m_rangeEnd = end;
}

// Rows are tested only as they come in: a later SetFilter neither removes rows already kept nor
// brings back rejected ones.
void CEventsDataObject::InsertItem(const CEventItem& item)
{
    if (EventPassesFilter(m_filter, item))
        TDynamicDataSource<CEventItem>::InsertItem(item);
}

// The buffer must have room for 1024 characters; the same pointer is returned.
const char* CEventsDataObject::GetKeyFrom(char* buffer)
{
    FormatText(buffer, 1024, "%t", &m_rangeStart);
    return buffer;
}

const char* CEventsDataObject::GetKeyTo(char* buffer)
{
    FormatText(buffer, 1024, "%t", &m_rangeEnd);
    return buffer;
}

// Answers for the current record, so the wanted row must be selected first.
void CEventsDataObject::GetCellText(int column, QString& text) const
{
    TableLock lock(Lock());
    m_current.GetColumnText(column, text);
}

void CEventsDataObject::LoadColors() { m_clrText = GetTableServices().GetAppColor(kEventsColorFolder, 5); }

COLORREF CEventsDataObject::GetRowTextColor(int) const { return m_clrText; }
