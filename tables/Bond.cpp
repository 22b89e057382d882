/*
 * Reads bond rows into records, gives their texts, and keeps each bonds window's copy sorted and
 * filtered. A window's table copies its filter when it opens; each arriving row is built into a
 * record and tested against that copy before it is stored. Stored records compare through Precedes
 * by the order they carry, with the instrument's name read beforehand by PrepareOrder.
 * BondSortOrder, the text colour and the edit dialog are shared by all windows.
 */
#include "tables/Bond.h"

#include "link/MomentText.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <mutex>

CAdminBondDataObject* g_pAdminBondDataObject = nullptr;
BondOrder BondSortOrder;

namespace {

// The one text colour of every bond table; written on the user-interface thread.
COLORREF g_bondTextColour = 0;

std::mutex g_dialogMutex;
std::function<bool(QString&)> g_editDialog;

// The instrument's name from a copy of its row read under the instruments table's lock.
QString InstrumentName(std::uint32_t issueID)
{
    CIssuesWideItem issue;
    if (g_pIssuesWideDataObject && g_pIssuesWideDataObject->CopyItemById(static_cast<int>(issueID), issue))
        return issue.name;
    return QString::number(static_cast<std::int32_t>(issueID));
}

}  // namespace

CAdminBondItem::CAdminBondItem() { SetBcdZero(nkd_1, kBondNkdFormat); }

CAdminBondItem::CAdminBondItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    issueID = row.GetNextUint32();
    row.GetNextTime(delivery_date);
    row.GetNextBCD(nkd_1, kBondNkdFormat);
}

CAdminBondItem::CAdminBondItem(std::uint32_t issue, const Moment& deliveryDate)
    : issueID(issue), delivery_date(deliveryDate)
{
    SetBcdZero(nkd_1, kBondNkdFormat);
}

QString CAdminBondItem::GetCellText(int column) const
{
    switch (column) {
    case 0:
        return QString::number(static_cast<std::int32_t>(issueID));
    case 1:
        return FormatMomentDate(delivery_date);
    case 2: {
        char text[BcdTextCapacity(kBondNkdFormat, 5) + 2];
        BcdToTextA(text, nkd_1, kBondNkdFormat, 5);
        QString grouped = QString::fromLatin1(text);
        FormatNumberWithSpaces(grouped);
        return grouped;
    }
    default:
        return {};
    }
}

QString CAdminBondItem::GetDisplayText(int column) const
{
    return column == 0 ? InstrumentName(issueID) : GetCellText(column);
}

void CAdminBondItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetTableName(QString::fromLatin1(kBondTable));
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("issueID"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("delivery_date"), kColMoment, 0, 0);
    c.AddColumn(QStringLiteral("nkd_1"), static_cast<std::int32_t>(kBondNkdFormat), 16, 5);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    c.SetInt(0, 1, static_cast<std::int32_t>(issueID));
    c.SetMoment(0, 2, &delivery_date);
    c.SetBCD(0, 3, nkd_1, kBondNkdFormat);
}

// Only the shared order changes here. Records already placed compare by their own copy of it, so
// the rows stay put until Resort.
void SetBondSortOrder(int column, int clickKind)
{
    BondSortOrder.column = column;
    if (clickKind == 0)
        BondSortOrder.direction = 1;
    else if (clickKind == 1)
        BondSortOrder.direction = -1;
}

// c is below zero when this record goes first under a positive direction; the name and nkd_1
// comparisons swap their operands to bring the greater one forward. With this record named B and
// the other A, comparing A to B gives a negative c: B leads for direction 1, A for -1. Equal
// records yield false both ways, as a strict order needs.
bool CAdminBondFilteredItem::Precedes(const CAdminBondFilteredItem& b, const BondOrder& by) const
{
    int c = 0;
    switch (by.column) {
    case 0: {
        QString mine;
        QString theirs;
        c = QString::compare(b.NameForOrder(theirs), NameForOrder(mine), Qt::CaseSensitive);
        if (c == 0)
            c = GetMomentDifference(delivery_date, b.delivery_date, kMomentDays);
        break;
    }
    case 1:
        c = GetMomentDifference(delivery_date, b.delivery_date, kMomentDays);
        break;
    case 2:
        c = CompareBcd(b.nkd_1, kBondNkdFormat, nkd_1, kBondNkdFormat);
        break;
    default:
        return false;
    }
    return by.direction > 0 ? c < 0 : c > 0;
}

// The name kept here is not followed afterwards: an instrument renamed later is sorted by its old
// name until the record is prepared again.
void CAdminBondFilteredItem::PrepareOrder()
{
    m_bNamed = order.column == 0;
    m_strOrderName = m_bNamed ? GetDisplayText(0) : QString();
}

// Returns the kept name, or looks it up into the caller's string when the record was not prepared
// for column 0; the reference then lives only as long as that string.
const QString& CAdminBondFilteredItem::NameForOrder(QString& looked) const
{
    if (m_bNamed)
        return m_strOrderName;
    looked = GetDisplayText(0);
    return looked;
}

bool CAdminBondFilter::Accept(const void* record)
{
    if (!record)
        return false;
    if (m_strInstrument.isEmpty())
        return true;
    const auto* bond = static_cast<const CAdminBondItem*>(record);
    return QString::compare(m_strInstrument, bond->GetDisplayText(0), Qt::CaseInsensitive) == 0;
}

void CAdminBondFilter::SetEditDialog(std::function<bool(QString&)> dialog)
{
    std::lock_guard lock(g_dialogMutex);
    g_editDialog = std::move(dialog);
}

bool CAdminBondFilter::EditDialog()
{
    // The dialog is copied out and run without the lock, so SetEditDialog never waits for an open
    // dialog. It edits a copy of the text, which a cancel discards.
    std::function<bool(QString&)> dialog;
    {
        std::lock_guard lock(g_dialogMutex);
        dialog = g_editDialog;
    }
    QString text = m_strInstrument;
    if (!dialog || !dialog(text))
        return false;
    m_strInstrument = text;
    return true;
}

template <class Item>
void TBondTable<Item>::LoadColors()
{
    g_bondTextColour = GetTableServices().GetAppColor('B', 5);
}

template <class Item>
COLORREF TBondTable<Item>::GetRowTextColor(int) const
{
    return g_bondTextColour;
}

template class TBondTable<CAdminBondItem>;
template class TBondTable<CAdminBondFilteredItem>;

CAdminBondFilteredDataObject::CAdminBondFilteredDataObject(StreamRegistry& registry)
    : Base(BondSortOrder, registry)
{
    // m_pFilter is still null, so this first opening admits every row; a filter takes effect
    // through Refilter.
    Open(1);
}

void CAdminBondFilteredDataObject::Open(int mode)
{
    {
        // The filter is copied before the stream starts, so the first rows already meet it, and
        // the lock is given back before the base opens.
        TableLock lock(Lock());
        m_bFilterHeld = m_pFilter != nullptr;
        m_filterHeld = m_pFilter ? *m_pFilter : CAdminBondFilter();
    }
    Base::Open(mode);
}

bool CAdminBondFilteredDataObject::Admits(const CAdminBondItem& item)
{
    return !m_bFilterHeld || m_filterHeld.m_nUseFilter == 0 || m_filterHeld.Accept(&item);
}

void CAdminBondFilteredDataObject::OnRowInsert(RowCursor& row)
{
    const CAdminBondFilteredItem item(row);
    if (Admits(item))
        InsertItem(item);
}

void CAdminBondFilteredDataObject::OnRowUpdate(RowCursor& row)
{
    const CAdminBondFilteredItem item(row);
    if (Admits(item))
        UpdateItem(item);
}
