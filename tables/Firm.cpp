/*
 * Turns rows of the firm table into records and keeps the live ones in the table and its filtered
 * child. InsertItem and UpdateItem test each record with IsLive before the base class stores it,
 * so a deleted firm reaches neither. Cell texts come from the record's own fields, except the
 * limit columns, which are looked up in the limits table on each call.
 */
#include "tables/Firm.h"

#include "link/Link.h"
#include "tables/Limit.h"
#include "tables/RegistrySection.h"
#include "tables/TableServices.h"
#include "tables/TokenLists.h"
#include "tables/ValueText.h"

CParticipantsDataObject* g_pParticipantsDataObject = nullptr;

namespace {

// Shared by every firm table object; written on the user-interface thread.
struct FirmColours {
    COLORREF text = 0;
    COLORREF active = 0;
    COLORREF inactive = 0;
} g_firmColours;

QString Text16(RowCursor& row)
{
    return TextFromUnits(row.GetNextString16());
}

char ReadChar(RowCursor& row) { return static_cast<char>(row.GetNextChar()); }

// The limit a firm grants another, copied; false when the table is missing or has no such row.
bool FindLimit(const QString& myFirm, const QString& contraFirm, CLimitItem& limit)
{
    if (!g_pAdminLimitDataObject)
        return false;
    // The output record doubles as the search key: it is built from the two firm names, and Find
    // completes it from the held row.
    limit = CLimitItem(myFirm, contraFirm);
    return g_pAdminLimitDataObject->Find(limit);
}

// Columns 7 to 10 read the limit the firm grants the user's firm, 11 to 14 the reverse.
QString LimitColumnText(const QString& firm, int column)
{
    const QString own = g_strLoginName1.Get();
    const bool granted = column <= 10;
    CLimitItem limit;
    const bool found = granted ? FindLimit(firm, own, limit) : FindLimit(own, firm, limit);
    // Subtracting 4 folds the reverse columns onto the same cases: column 12 looks up the limit
    // from own to firm and lands in case 8, and columns 10 and 14 both reach the default.
    switch (granted ? column : column - 4) {
    case 7:
        return found ? LimitVolumeText(limit.total_unlimited, limit.total_vol) : QStringLiteral("0");
    case 8:
        return found ? LimitVolumeText(limit.shs_unlimited, limit.shs_vol) : QStringLiteral("0");
    case 9:
        return found ? LimitFlagsText({limit.shs_bid, limit.shs_ask, limit.shs_dvp}) : QStringLiteral("---");
    default:
        return found ? LimitVolumeText(limit.bon_unlimited, limit.bon_vol) : QStringLiteral("0");
    }
}

}  // namespace

CParticipantItem::CParticipantItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    // Each read takes the next column, so this order must follow kFirmColumns exactly; a swapped
    // pair would put values in the wrong fields.
    name = RegistryText(row);
    properties = RegistryText(row);
    full_name = Text16(row);
    phone = RegistryText(row);
    city = Text16(row);
    connect_addresses = RegistryText(row);
    inn = RegistryText(row);
    deleted = ReadChar(row);
    modified = ReadChar(row) == '*' ? 1 : 0;
    trade_on_off = ReadChar(row);
}

QString CParticipantItem::GetColumnText(int column) const
{
    switch (column) {
    case 0:
        return name;
    case 1:
        return phone;
    case 2:
        return city;
    case 3:
        return properties;
    case 4:
        return full_name;
    case 5:
        return inn;
    case 6:
        return trade_on_off == '1' ? QStringLiteral("On") : trade_on_off == '0' ? QStringLiteral("Off") : QString();
    default:
        return column >= 7 && column <= 14 ? LimitColumnText(name, column) : QString();
    }
}

QString CParticipantItem::GetSearchText() const
{
    return QStringList{name, properties, full_name, phone, city, connect_addresses, inn}.join(u' ');
}

void CParticipantItem::ExportRecord(CDataDriver& c, int) const
{
    c.SetTableName(QString::fromLatin1(kFirmTable));
    c.AddColumn(QStringLiteral("id"), kColUint, 0, 0);
    c.AddColumn(QStringLiteral("firm_name"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("phone"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("properties"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("full_name"), kColTextW, 0, 0);
    c.AddColumn(QStringLiteral("city"), kColTextW, 0, 0);
    c.AddColumn(QStringLiteral("connect_addresses"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("inn"), kColTextA, 0, 0);
    c.AddColumn(QStringLiteral("deleted"), kColUint, 0, 0);
    c.AddRows(1);
    c.SetInt(0, 0, id);
    const QString texts[] = {name, phone, properties, full_name, city, connect_addresses, inn};
    // Column 0 holds the id, hence the shift by one: texts[0], the name, goes to column 1 and
    // texts[6], the inn, to column 7. The array must keep the order of the AddColumn calls.
    for (int i = 0; i < 7; ++i)
        c.SetString(0, i + 1, texts[i]);
    c.SetInt(0, 8, deleted == '*' ? 1 : 0);
}

CParticipantsDataObject::CParticipantsDataObject(bool open, StreamRegistry& registry)
    : CFilteredDataSource<CParticipantItem>(kFirmTable, kFirmColumns, "name", registry)
{
    LoadColors();
    // An open requested in a constructor is kept until the whole object exists, so no row arrives
    // before the overrides are in place.
    if (open)
        Open(1);
}

void CParticipantsDataObject::InsertItem(const CParticipantItem& item)
{
    if (item.IsLive())
        CFilteredDataSource<CParticipantItem>::InsertItem(item);
}

void CParticipantsDataObject::UpdateItem(const CParticipantItem& item)
{
    // An update to deleted becomes a delete, which the base class passes on to the child as well.
    if (item.IsLive())
        CFilteredDataSource<CParticipantItem>::UpdateItem(item);
    else
        CFilteredDataSource<CParticipantItem>::DeleteItem(item);
}

COLORREF CParticipantsDataObject::GetRowTextColor(int) const
{
    // The row argument is ignored, so the row must be selected first. A modified firm gets the
    // active colour even when it is not live.
    if (m_current.modified)
        return g_firmColours.active;
    return m_current.IsLive() ? g_firmColours.text : g_firmColours.inactive;
}

void CParticipantsDataObject::LoadColors()
{
    TableServices& services = GetTableServices();
    g_firmColours = {services.GetAppColor(46, 5), services.GetAppColor(46, 15), services.GetAppColor(46, 18)};
}

bool FirmHasProperty(const QString& token, const QString& firmName)
{
    if (!g_pParticipantsDataObject)
        return false;
    CParticipantItem firm(firmName);
    return g_pParticipantsDataObject->Find(firm) && IsItemInList(firm.properties, token, QStringLiteral(","));
}

bool FindOwnFirm(CParticipantItem& item)
{
    if (!g_pParticipantsDataObject)
        return false;
    // The search runs on a separate key so that the caller's record stays untouched when the firm
    // is not held.
    CParticipantItem key(g_strLoginName1.Get());
    if (!g_pParticipantsDataObject->Find(key))
        return false;
    item = key;
    return true;
}
