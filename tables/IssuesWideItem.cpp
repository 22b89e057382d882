/*
 * Turns one row of the instrument query into a record and renders that record as export cells and
 * as display text. The row constructor reads the cursor in the order of kIssueWideColumns, while
 * ExportColumns and ExportRow share a second, different order that the two must keep in step.
 * Prices, quantities and ranges stay BCD byte arrays inside the record and become text only when a
 * column is asked for. GetColumnText passes part of its columns on to GetListColumnText, so a
 * change of format there shows in both views. Prices in a display currency also need the global
 * instruments table.
 */
#include "tables/IssuesWideItem.h"

#include "link/MomentText.h"
#include "link/XHandle.h"
#include "tables/IssueItems.h"
#include "tables/IssuePrice.h"
#include "tables/IssueTexts.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/RegistrySection.h"
#include "tables/ValueText.h"

#include <QStringList>

#include <vector>

namespace {

QString Wide(RowCursor& row)
{
    return TextFromUnits(row.GetNextString16());
}

char Char(RowCursor& row) { return static_cast<char>(row.GetNextChar()); }
// The cast to int8_t keeps the sign: a byte 0xFF arrives as -1, not 255.
std::int32_t SignedChar(RowCursor& row) { return static_cast<std::int8_t>(row.GetNextChar()); }

// Prints all the decimals the format carries. The buffer is sized from the format with two
// characters to spare, and the text ends at the first zero character.
QString BcdTextA(const void* number, BcdFormat format)
{
    std::vector<char> text(static_cast<std::size_t>(BcdTextCapacity(format)) + 2);
    BcdToTextA(text.data(), number, format, BcdDecimals(format));
    return QString::fromLatin1(text.data());
}

QString UnsignedText(std::uint32_t value) { return QString::number(value); }

QString DateText(const Moment& m) { return MomentTextOrEmpty(m, FormatMomentDate); }

QString QuantityText(const void* quantity, bool plain)
{
    QString text;
    FormatQuantityShort(text, quantity, plain);
    return text;
}

QString IssuePriceText(BcdFormat format, const void* value, const CIssuesWideItem& issue)
{
    QString text;
    FormatIssuePriceText(format, value, text, issue);
    return text;
}

// A price of the record in the display currency; the price itself when the instrument is unknown
// or the conversion cannot be made.
QString DisplayPriceText(const CIssuesWideItem& item, const std::uint8_t* price, const CurRate* rate)
{
    std::uint8_t converted[8] = {};
    // The record carries just the name, which is enough as a search key because operator< compares
    // nothing else. The same object is then handed to the conversion as the found instrument.
    CIssuesWideItem found(item.name);
    bool produced = false;
    if (g_pIssuesWideDataObject && g_pIssuesWideDataObject->Find(found)) {
        try {
            // An XHandle thrown by the conversion counts as "not converted", so a cell still gets
            // its text; an exception of another type passes through to the caller.
            produced = ConvertIssuePrice(found, rate, converted, price);
        } catch (const XHandle&) {
            produced = false;
        }
    }
    // The converted buffer is used only after a reported success, so a half-written result is
    // never shown. The text itself does not tell which of the two prices it holds.
    return BcdTextA(produced ? converted : price, kBcdPrice);
}

// The BCD format doubles as the column type, and digits and decimals are derived from it. A range
// column is therefore announced with type 0x30000, the value of kBcdRange.
void AddDecimalColumn(CDataDriver& c, const char* name, BcdFormat format)
{
    c.AddColumn(QString::fromLatin1(name), static_cast<std::int32_t>(format), BcdDigits(format), BcdDecimals(format));
}

void AddColumn(CDataDriver& c, const char* name, std::int32_t type) { c.AddColumn(QString::fromLatin1(name), type, 0, 0); }

}  // namespace

// Writes zero into the amounts through SetBcdZero in each field's own format, so a new record
// holds the same amounts as one after Clear.
CIssuesWideItem::CIssuesWideItem() { ClearNumbers(); }

// The name has to be in place before LookupIssue runs, as it is the only thing that identifies the
// instrument. Without the lookup the record is not live: deleted starts at 0, and IsLive wants a
// blank.
CIssuesWideItem::CIssuesWideItem(const QString& issueName, bool lookup) : name(issueName)
{
    ClearNumbers();
    if (lookup)
        LookupIssue(*this);
}

// Each getter takes the next column of the row, so the reads must follow kIssueWideColumns
// exactly. Adding, dropping or moving one without the same change in that list shifts every field
// after it. The id is not among the columns; it comes from the cursor's row id.
CIssuesWideItem::CIssuesWideItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    name = RegistryText(row);
    // The one text read as 16-bit units; the other texts go through RegistryText. ExportColumns
    // mirrors this by giving full_name alone the type kColTextW.
    full_name = Wide(row);
    ISIN = RegistryText(row);
    currency = RegistryText(row);
    delivery_days = row.GetNextUint8();
    row.GetNextBCD(trade_price, kBcdPrice);
    row.GetNextBCD(ask_inside_price, kBcdPrice);
    row.GetNextBCD(bid_inside_price, kBcdPrice);
    row.GetNextBCD(trade_size, kBcdQuantity);
    row.GetNextTime(trade_moment);
    row.GetNextBCD(previous_close, kBcdPrice);
    row.GetNextBCD(day_size, kBcdQuantity);
    row.GetNextTime(trade_changed);
    row.GetNextTime(ask_changed);
    row.GetNextTime(bid_changed);
    // The marks come as trade, ask, bid, following the column list; the header declares them as
    // trade, bid, ask.
    trade_change = Char(row);
    ask_change = Char(row);
    bid_change = Char(row);
    row.GetNextBCD(nominal, kBcdPrice);
    properties = RegistryText(row);
    deleted = Char(row);
    row.GetNextBCD(total_amt, kBcdQuantity);
    registration_number = RegistryText(row);
    type = row.GetNextUint32();
    price_currency = RegistryText(row);
    depo_accounts = RegistryText(row);
    issue_type = row.GetNextUint8();
    lstg = RegistryText(row);
    row.GetNextTime(listlogdate);
    row.GetNextTime(cutoffdate);
    row.GetNextTime(end_ipo);
    // The only field in the signed price format. ClearNumbers treats it apart from the other
    // prices for the same reason.
    row.GetNextBCD(trade_change_delta, kBcdSignedPrice);
    row.GetNextBCD(min_trade_price, kBcdPrice);
    row.GetNextBCD(max_trade_price, kBcdPrice);
    prec = SignedChar(row);
    frac = SignedChar(row);
    row.GetNextBCD(open_price, kBcdPrice);
    row.GetNextBCD(average_price, kBcdPrice);
    row.GetNextBCD(market_price, kBcdPrice);
    settl_currency = RegistryText(row);
    row.GetNextBCD(risk, kBcdPrice);
    trade_on_off = Char(row);
    // The range and aisle values are two bytes long, unlike the eight-byte prices, so their format
    // must stay kBcdRange; a wider one would write past the array. Each is followed by its rule, a
    // single byte widened to 32 bits.
    row.GetNextBCD(range, kBcdRange);
    range_rule = row.GetNextUint8();
    row.GetNextBCD(range_ccp, kBcdRange);
    range_ccp_rule = row.GetNextUint8();
    row.GetNextBCD(aisle, kBcdRange);
    aisle_rule = row.GetNextUint8();
    row.GetNextBCD(aisle1, kBcdRange);
    aisle1_rule = row.GetNextUint8();
    row.GetNextBCD(aisle2, kBcdRange);
    aisle2_rule = row.GetNextUint8();
    row.GetNextBCD(aisle_ccp, kBcdRange);
    aisle_ccp_rule = row.GetNextUint8();
    row.GetNextBCD(lot, kBcdQuantity);
    row.GetNextBCD(lot_DBQ, kBcdQuantity);
    row.GetNextBCD(official_open, kBcdPrice);
    row.GetNextBCD(official_close, kBcdPrice);
    row.GetNextBCD(official_current, kBcdPrice);
    row.GetNextBCD(index_price, kBcdPrice);
    row.GetNextBCD(market_price1, kBcdPrice);
    row.GetNextBCD(market_price2, kBcdPrice);
    row.GetNextBCD(market_price3, kBcdPrice);
    row.GetNextTime(members_date);
    row.GetNextBCD(lot_volume, kBcdQuantity);
}

// Groups the fields by BCD format because zero is written per format. A new BCD field belongs in
// the list of the format it is read with. The row constructor does without this call, since it
// overwrites each of these fields.
void CIssuesWideItem::ClearNumbers()
{
    for (std::uint8_t* price : {open_price, average_price, market_price, trade_price, ask_inside_price,
                                bid_inside_price, previous_close, nominal, min_trade_price, max_trade_price, risk,
                                official_open, official_close, official_current, index_price, market_price1,
                                market_price2, market_price3})
        SetBcdZero(price, kBcdPrice);
    for (std::uint8_t* quantity : {trade_size, day_size, total_amt, lot, lot_DBQ, lot_volume})
        SetBcdZero(quantity, kBcdQuantity);
    SetBcdZero(trade_change_delta, kBcdSignedPrice);
    for (std::uint8_t* value : {range, range_ccp, aisle, aisle1, aisle2, aisle_ccp})
        SetBcdZero(value, kBcdRange);
}

// Any non-zero keepName keeps the name, not just 1. The row id held by the base class is not
// touched here.
void CIssuesWideItem::Clear(int keepName)
{
    if (keepName == 0)
        name.clear();
    for (QString* text : {&full_name, &ISIN, &currency, &price_currency, &settl_currency, &properties,
                          &registration_number, &depo_accounts, &lstg})
        text->clear();
    for (Moment* moment : {&trade_changed, &bid_changed, &ask_changed, &trade_moment, &end_ipo, &listlogdate,
                           &cutoffdate, &members_date})
        ClearMoment(*moment);
    ClearNumbers();
    delivery_days = 0;
    trade_change = bid_change = ask_change = ' ';
    // Zero, not a blank, so a cleared record fails IsLive until a real row or a lookup fills it.
    deleted = 0;
    type = 0;
    issue_type = 0;
    range_rule = range_ccp_rule = aisle_rule = aisle1_rule = aisle2_rule = aisle_ccp_rule = 0;
    trade_on_off = 0;
    prec = 0;
    frac = 0;
}

// Orders by name alone: two records with the same name are equivalent however their other fields
// differ, which lets a record built from just a name serve as a key.
bool operator<(const CIssuesWideItem& a, const CIssuesWideItem& b) { return IssueNameLess(a.name, b.name); }

// The leading :: is needed; without it the name would resolve to this member, which takes no
// arguments, and the call would not compile.
bool CIssuesWideItem::IsAuctionIssue() const { return ::IsAuctionIssue(type, properties); }

// Both bits are required: 0x204 passes, 0x200 alone does not.
bool IssueHasFlags4And200(const CIssuesWideItem& item) { return (item.type & 0x4) && (item.type & 0x200); }

// An empty field still contributes its separator, so name "A", no full name and ISIN "B" start the
// text as "A", two blanks, "B". A phrase can also match across the end of one field and the start
// of the next. The settl_currency field is not searched.
QString CIssuesWideItem::GetSearchText() const
{
    return QStringList{name, full_name, ISIN, currency, registration_number, depo_accounts, price_currency,
                       properties, lstg}
        .join(u' ');
}

// The order of these calls fixes the meaning of each cell, because ExportRow writes by position
// and not by name. A column added here needs its value at the same place there. Some fields that
// are read are not exported, among them the inside prices, the change marks and risk.
void CIssuesWideItem::ExportColumns(CDataDriver& c, int) const
{
    c.SetTableName(QStringLiteral("Issue"));
    AddColumn(c, "id", kColUint);
    AddColumn(c, "issue_name", kColTextA);
    AddColumn(c, "full_name", kColTextW);
    for (const char* text : {"ISIN", "properties", "currency"})
        AddColumn(c, text, kColTextA);
    AddColumn(c, "delivery_days", kColUint);
    AddColumn(c, "trade_moment", kColMoment);
    for (const char* price : {"previous_close", "trade_price", "nominal"})
        AddDecimalColumn(c, price, kBcdPrice);
    AddDecimalColumn(c, "trade_size", kBcdQuantity);
    AddDecimalColumn(c, "day_size", kBcdQuantity);
    AddColumn(c, "price_currency", kColTextA);
    AddColumn(c, "depo_accounts", kColTextA);
    AddColumn(c, "issue_type", kColUint);
    AddColumn(c, "lstg", kColTextA);
    AddColumn(c, "listlogdate", kColMoment);
    AddColumn(c, "cutoffdate", kColMoment);
    AddColumn(c, "deleted", kColTextA);
    AddDecimalColumn(c, "total_amt", kBcdQuantity);
    AddColumn(c, "registration_number", kColTextA);
    AddColumn(c, "type", kColUint);
    AddColumn(c, "end_ipo", kColMoment);
    AddColumn(c, "prec", kColUint);
    AddColumn(c, "frac", kColUint);
    for (const char* price : {"open_price", "average_price", "market_price"})
        AddDecimalColumn(c, price, kBcdPrice);
    // The export name is settle_currency, although the query column and the member are
    // settl_currency. ExportRow fills it by position, so the spelling matters only to readers of
    // the export.
    AddColumn(c, "settle_currency", kColTextA);
    for (const char* value : {"range", "range_ccp", "aisle", "aisle1", "aisle2", "aisle_ccp"}) {
        AddDecimalColumn(c, value, kBcdRange);
        // The temporary QByteArray lives until the call ends, long enough for AddColumn to build
        // its QString from it. "aisle1" gives "aisle1_rule".
        AddColumn(c, (QByteArray(value) + "_rule").constData(), kColUint);
    }
    AddDecimalColumn(c, "lot", kBcdQuantity);
    for (const char* price : {"official_open", "official_close", "official_current", "index_price"})
        AddDecimalColumn(c, price, kBcdPrice);
    AddDecimalColumn(c, "lot_DBQ", kBcdQuantity);
    for (const char* price : {"market_price1", "market_price2", "market_price3"})
        AddDecimalColumn(c, price, kBcdPrice);
    AddColumn(c, "members_date", kColMoment);
    AddDecimalColumn(c, "lot_volume", kBcdQuantity);
}

// Adds the row unless a multi-row export has made it already.
void CIssuesWideItem::ExportRow(CDataDriver& c, int, int row) const
{
    // Fills any gap up to the wanted row: with 2 rows present and row 4 asked for, 4 + 1 - 2 = 3
    // rows are added, making 5.
    if (c.GetRowCount() <= row)
        c.AddRows(row + 1 - c.GetRowCount());
    // The four lambdas share this counter and each call advances it by one, so a call left out or
    // made conditional would shift all later cells of the row.
    int column = 0;
    // The value is narrowed to 32 bits; a type with bit 0x80000000 set goes out as a negative
    // number with the same bits.
    auto integer = [&](std::int64_t value) { c.SetInt(row, column++, static_cast<std::int32_t>(value)); };
    auto text = [&](const QString& value) { c.SetString(row, column++, value); };
    auto moment = [&](const Moment& value) { c.SetMoment(row, column++, &value); };
    auto decimal = [&](const void* value, BcdFormat format) { c.SetBCD(row, column++, value, format); };
    integer(id);
    text(name);
    text(full_name);
    text(ISIN);
    text(properties);
    text(currency);
    integer(delivery_days);
    moment(trade_moment);
    decimal(previous_close, kBcdPrice);
    decimal(trade_price, kBcdPrice);
    decimal(nominal, kBcdPrice);
    decimal(trade_size, kBcdQuantity);
    decimal(day_size, kBcdQuantity);
    text(price_currency);
    text(depo_accounts);
    integer(issue_type);
    text(lstg);
    moment(listlogdate);
    moment(cutoffdate);
    text(QString(QChar::fromLatin1(deleted)));
    decimal(total_amt, kBcdQuantity);
    text(registration_number);
    integer(type);
    moment(end_ipo);
    integer(prec);
    integer(frac);
    decimal(open_price, kBcdPrice);
    decimal(average_price, kBcdPrice);
    decimal(market_price, kBcdPrice);
    text(settl_currency);
    // Keeps each value next to its rule, in the order of the name list in ExportColumns, which
    // adds the two columns in the same alternation.
    const std::pair<const std::uint8_t*, std::uint32_t> rules[] = {{range, range_rule},   {range_ccp, range_ccp_rule},
                                                                   {aisle, aisle_rule},   {aisle1, aisle1_rule},
                                                                   {aisle2, aisle2_rule}, {aisle_ccp, aisle_ccp_rule}};
    for (const auto& [value, rule] : rules) {
        decimal(value, kBcdRange);
        integer(rule);
    }
    decimal(lot, kBcdQuantity);
    for (const std::uint8_t* price : {official_open, official_close, official_current, index_price})
        decimal(price, kBcdPrice);
    decimal(lot_DBQ, kBcdQuantity);
    for (const std::uint8_t* price : {market_price1, market_price2, market_price3})
        decimal(price, kBcdPrice);
    moment(members_date);
    decimal(lot_volume, kBcdQuantity);
}

// The columns are made first, so that ExportRow finds them when it sets cells by index; the single
// record goes into row 0.
void CIssuesWideItem::ExportRecord(CDataDriver& c, int mode) const
{
    ExportColumns(c, mode);
    ExportRow(c, mode, 0);
}

// The column numbers are shared with GetColumnText and must keep their meaning in both. Numbers 36
// to 43 have no case here and come out empty.
void CIssuesWideItem::GetListColumnText(int column, QString& text) const
{
    switch (column) {
    case 0: text = name; break;
    case 1: text = full_name; break;
    case 2: text = registration_number; break;
    case 3: text = ISIN; break;
    case 4: text = properties; break;
    case 5: text = currency; break;
    case 6: text = price_currency; break;
    case 7: text = settl_currency; break;
    case 8: text = UnsignedText(static_cast<std::uint32_t>(delivery_days)); break;
    case 9: text = IssueTypeCellText(static_cast<int>(issue_type)); break;
    case 10: text = lstg; break;
    case 11: text = DateText(listlogdate); break;
    case 12: text = DateText(cutoffdate); break;
    case 13: text = depo_accounts; break;
    case 14: text = QuantityText(total_amt, false); break;
    case 15: FormatPriceText(text, 2, nominal); break;
    case 16: text = BcdTextA(risk, kBcdPrice); break;
    // Printed with the full decimals of the price format, without passing the instrument to the
    // formatter as the price columns below do.
    case 17: text = IssuePriceText(kBcdRange, aisle, *this); break;
    case 18: text = PriceRuleText(static_cast<int>(aisle_rule)); break;
    case 19: text = IssuePriceText(kBcdRange, aisle1, *this); break;
    case 20: text = PriceRuleText(static_cast<int>(aisle1_rule)); break;
    case 21: text = IssuePriceText(kBcdRange, aisle2, *this); break;
    case 22: text = PriceRuleText(static_cast<int>(aisle2_rule)); break;
    case 23: text = IssuePriceText(kBcdRange, aisle_ccp, *this); break;
    case 24: text = PriceRuleText(static_cast<int>(aisle_ccp_rule)); break;
    case 25: text = IssuePriceText(kBcdRange, range, *this); break;
    case 26: text = PriceRuleText(static_cast<int>(range_rule)); break;
    case 27: text = IssuePriceText(kBcdRange, range_ccp, *this); break;
    case 28: text = PriceRuleText(static_cast<int>(range_ccp_rule)); break;
    case 29: text = QuantityText(lot, true); break;
    case 30: text = QuantityText(lot_volume, true); break;
    case 31: text = QuantityText(lot_DBQ, true); break;
    case 32: text = IssuePriceText(kBcdPrice, official_open, *this); break;
    case 33: text = IssuePriceText(kBcdPrice, official_close, *this); break;
    case 34: text = IssuePriceText(kBcdPrice, official_current, *this); break;
    case 35: text = IssuePriceText(kBcdPrice, index_price, *this); break;
    case 44: text = DateText(members_date); break;
    // Clears the text, so a caller that reuses one string does not see the previous cell's value.
    default: text.clear(); break;
    }
}

// Serves only part of the list's columns: 2, 6, 7, 14, 15, 18, 20 to 24 and 26 to 28 come out
// empty here.
void CIssuesWideItem::GetColumnText(int column, QString& text, const CurRate* displayRate) const
{
    switch (column) {
    case 0: text = name; break;
    case 1: text = full_name; break;
    case 3: text = ISIN; break;
    case 4: text = properties; break;
    case 5: text = currency; break;
    case 10: text = lstg; break;
    case 13: text = depo_accounts; break;
    case 8: text = UnsignedText(static_cast<std::uint32_t>(delivery_days)); break;
    // Shows the bare number, where the list gives the text from IssueTypeCellText for the same
    // column.
    case 9: text = UnsignedText(issue_type); break;
    // These columns are delegated so that dates, ranges, lots and official prices read the same in
    // both views.
    case 11:
    case 12:
    case 16:
    case 17:
    case 19:
    case 25:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35: GetListColumnText(column, text); break;
    // Only this column and 38 use displayRate; it is passed on unchecked, null included, to
    // ConvertIssuePrice.
    case 36: text = DisplayPriceText(*this, trade_price, displayRate); break;
    case 37: text = QuantityText(trade_size, false); break;
    case 38: text = DisplayPriceText(*this, previous_close, displayRate); break;
    case 39: text = DateText(trade_moment); break;
    // The same field and format as column 12, reachable under two numbers.
    case 40: text = DateText(cutoffdate); break;
    case 41: text = DateText(end_ipo); break;
    case 42: text = QuantityText(day_size, false); break;
    // Only the character '1' counts as on; a blank, '0' and the initial 0 all read "Off".
    case 43: text = trade_on_off == '1' ? QStringLiteral("On") : QStringLiteral("Off"); break;
    case 44: text = DateText(members_date); break;
    default: text.clear(); break;
    }
}
