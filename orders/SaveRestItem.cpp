/*
 * Reads order rows for two lists, saved and restored, and supplies what these need to filter, sort
 * and draw them. The flag `restore` chooses the select columns, the key columns and bounds, and
 * the meaning of a column number. A row is filled from a cursor, tested by AcceptSaveRestRow, and
 * given its dollar price by PrepareOrder, which has to run before SaveRestLess can order by price.
 * Both lists share one sort column and direction under a mutex; a comparison reads the copy
 * carried by its left row.
 */
#include "orders/SaveRestItem.h"

#include "link/FormatText.h"
#include "link/Link.h"
#include "link/MomentText.h"
#include "link/RowCursor.h"
#include "platform/os/CodePage.h"
#include "platform/ui/Dc.h"
#include "platform/ui/GdiConstants.h"
#include "platform/ui/Window.h"
#include "platform/ui/WinDefs.h"
#include "tables/CurRate.h"
#include "tables/IssueCode.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/QuoteIssue.h"
#include "tables/QuoteItem.h"
#include "tables/RegistrySection.h"
#include "tables/TableServices.h"
#include "tables/ValueText.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>

namespace {

constexpr int kSaveRestEditCommand = 1006;

// The column lists, the blanks between the two halves as the workstation has always sent them.
constexpr const char kSaveRestQuoteColumns[] =
    "issue_name,firm_name,price,delivery_days,paycond,qty,res_qty,moment,dcc,settl_pair,memo,order_type,all_non,"
    "quote_order,\t\t\t   ext_id,i_code,type,issueID,firmID,issueID,wks";
// Differs from the list above only in quoteID where that one repeats issueID; the value lands in
// second_id. Number and order of the columns must stay equal in both lists, as one constructor
// reads either.
constexpr const char kSaveRestSaveOrderColumns[] =
    "issue_name,firm_name,price,delivery_days,paycond,qty,res_qty,moment,dcc,settl_pair,memo,order_type,all_non,"
    "quote_order,\t\t\t   ext_id,i_code,type,issueID,firmID,quoteID,wks";

// The index is the list's column number. The second table has Moment at 1, which shifts the rest:
// column 1 is Instr here and Moment there, column 2 Issue here and Instr there.
constexpr SaveRestField kSaveRestSavedFields[] = {
    SaveRestField::Sel,   SaveRestField::Instr,    SaveRestField::Issue,   SaveRestField::Act,
    SaveRestField::Customer, SaveRestField::Depo,  SaveRestField::Price,   SaveRestField::Quantity,
    SaveRestField::RsrvQty, SaveRestField::Wks,    SaveRestField::Message};
constexpr SaveRestField kSaveRestRestoredFields[] = {
    SaveRestField::Sel,     SaveRestField::Moment, SaveRestField::Instr, SaveRestField::Issue,
    SaveRestField::Act,     SaveRestField::Customer, SaveRestField::Depo, SaveRestField::Price,
    SaveRestField::Quantity, SaveRestField::RsrvQty, SaveRestField::Wks, SaveRestField::Message};

// Guards column and direction as a pair, so that a reader never gets a new column with an old
// direction.
std::mutex g_saveRestOrderMutex;
// The start values sort column 1 downwards: the instrument in the saved list, the moment in the
// restored one.
int g_saveRestSortColumn = 1;
int g_saveRestSortDirection = 1;

// Atomic, so that drawing can read a colour while Load replaces it; these values hold until Load
// has run.
std::atomic<COLORREF> g_saveRestText{0};
std::atomic<COLORREF> g_saveRestProcessed{0x808080};

double SaveRestBcdValue(const std::uint8_t* value, BcdFormat format)
{
    double number = 0.0;
    BcdToDouble(number, value, format);
    return number;
}

// Needs only operator<. Comparing another comparison's result with 0, as done below, reduces it to
// -1, 0 or 1.
template <class T>
int SaveRestCompare3(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A row with a known dollar price before one without; then the price.
int SaveRestComparePrices(const CSaveRestBaseItem& l, const CSaveRestBaseItem& r)
{
    if (l.sortPriceKnown != r.sortPriceKnown)
        return l.sortPriceKnown ? -1 : 1;
    return SaveRestCompare3(l.sortPrice, r.sortPrice);
}

// Compares upwards; the caller applies the direction. Sel goes by rank and not by the tick, Issue
// by the code as shown and not by i_code, and Act puts buys before sells, since false is less than
// true. Quantities compare as numbers, so 9 comes before 10.
int SaveRestCompareField(SaveRestField field, const CSaveRestBaseItem& l, const CSaveRestBaseItem& r)
{
    switch (field) {
    case SaveRestField::Sel: return SaveRestCompare3(l.rank, r.rank);
    case SaveRestField::Moment: return SaveRestCompare3(CompareMoments(l.moment, r.moment), 0);
    case SaveRestField::Instr: return SaveRestCompare3(QString::compare(l.issue_name, r.issue_name), 0);
    case SaveRestField::Issue:
        return SaveRestCompare3(QString::compare(l.FieldText(field, nullptr), r.FieldText(field, nullptr)), 0);
    case SaveRestField::Act: return SaveRestCompare3(l.IsAsk(), r.IsAsk());
    case SaveRestField::Customer: return SaveRestCompare3(QString::compare(l.settl_pair, r.settl_pair), 0);
    case SaveRestField::Depo: return SaveRestCompare3(QString::compare(l.dcc, r.dcc), 0);
    case SaveRestField::Price: return SaveRestComparePrices(l, r);
    case SaveRestField::Quantity: return SaveRestCompare3(SaveRestBcdValue(l.qty, kBcdQuantity), SaveRestBcdValue(r.qty, kBcdQuantity));
    case SaveRestField::RsrvQty:
        return SaveRestCompare3(SaveRestBcdValue(l.res_qty, kBcdQuantity), SaveRestBcdValue(r.res_qty, kBcdQuantity));
    case SaveRestField::Wks: return SaveRestCompare3(QString::compare(l.wks, r.wks), 0);
    case SaveRestField::Message: return SaveRestCompare3(QString::compare(l.system_message, r.system_message), 0);
    }
    return 0;
}

}  // namespace

// --- the row

CSaveRestBaseItem::CSaveRestBaseItem()
{
    SetBcdZero(price, kBcdPrice);
    SetBcdZero(qty, kBcdQuantity);
    SetBcdZero(res_qty, kBcdQuantity);
}

CSaveRestBaseItem::CSaveRestBaseItem(RowCursor& row) : CSaveRestBaseItem()
{
    // Each Get call and RegistryText takes the next column, so this order is that of the select
    // lists; a column added there has to be read at the same place here.
    id = row.GetRowId();
    issue_name = RegistryText(row);
    firm_name = RegistryText(row);
    row.GetNextBCD(price, kBcdPrice);
    delivery_days = row.GetNextUint8();
    paycond = static_cast<char>(row.GetNextChar());
    row.GetNextBCD(qty, kBcdQuantity);
    row.GetNextBCD(res_qty, kBcdQuantity);
    row.GetNextTime(moment);
    dcc = RegistryText(row);
    settl_pair = RegistryText(row);
    // Another firm's memo is read past and never kept.
    QString memoText = RegistryText(row);
    if (firm_name == g_strLoginName1.Get())
        memo = std::move(memoText);
    order_type = row.GetNextUint8();
    all_non = row.GetNextUint8();
    quote_order = row.GetNextUint8();
    ext_id = row.GetNextUint32();
    i_code = RegistryText(row);
    type = static_cast<char>(row.GetNextChar());
    issueID = row.GetNextUint32();
    firmID = row.GetNextUint32();
    // Holds issueID again or quoteID, depending on which select list was used.
    second_id = row.GetNextUint32();
    wks = RegistryText(row);
    // A row arrives ticked and not yet processed.
    selected = 1;
    processed = 0;
}

// Returns whether `value` can be compared with other dollar prices. It is first set to the
// unconverted price and keeps that on failure: an unknown instrument, an invalid rate or a failed
// conversion.
bool CSaveRestBaseItem::PriceInUsd(double& value) const
{
    value = SaveRestBcdValue(price, kBcdPrice);
    CIssuesWideItem issue(issue_name);
    if (!LookupIssue(issue))
        return false;
    // These prices count as known without conversion: the plain number is taken as it stands.
    if (issue.IsKind1Or4() || issue.price_currency.isEmpty() || issue.price_currency == QLatin1String("USD"))
        return true;
    CurRate source(issue.price_currency);
    CurRate usd(QStringLiteral("USD"));
    source.Lookup();
    usd.Lookup();
    if (!source.IsValid() || !usd.IsValid())
        return false;
    std::uint8_t converted[8];
    try {
        if (ConvertCurrencyAmount(usd, kBcdPrice, source, price, converted) != kResultOk)
            return false;
    } catch (...) {
        return false;
    }
    value = SaveRestBcdValue(converted, kBcdPrice);
    return true;
}

// Keeps the result in the row, so that sorting does not look up instrument and rates at each
// comparison. The price is that of the rates at this call; a later change of rate needs another
// one.
void CSaveRestBaseItem::PrepareOrder() { sortPriceKnown = PriceInUsd(sortPrice); }

QString CSaveRestBaseItem::FieldText(SaveRestField field, const CurRate* rate) const
{
    QString text;
    switch (field) {
    case SaveRestField::Sel: return selected ? QStringLiteral("X") : QString();
    case SaveRestField::Moment: return FormatMomentDateTime(moment);
    case SaveRestField::Instr: return issue_name;
    case SaveRestField::Issue: return FindIssueCodeS(issue_name, i_code);
    case SaveRestField::Act: return IsAsk() ? QStringLiteral("S") : QStringLiteral("B");
    case SaveRestField::Customer: return settl_pair;
    case SaveRestField::Depo: return dcc;
    case SaveRestField::Price: {
        // A zero price leaves the cell empty.
        if (IsBcdZero(price, kBcdPrice))
            return {};
        CIssuesWideItem issue(issue_name);
        // The view rate is passed on only for an instrument that can be converted; the others show
        // their price unconverted.
        const bool converts = LookupIssue(issue) && !issue.IsKind1Or4() && !issue.price_currency.isEmpty();
        try {
            text = QuotePriceText(issue_name, price, converts ? rate : nullptr, g_quoteHiPrecision != 0);
        } catch (...) {
            // When the conversion throws, the cell falls back to the unconverted price.
            FormatIssuePriceText(kBcdPrice, price, text, issue);
        }
        // An order_type of 1 puts an apostrophe before the price: 101.5 shows as '101.5. In the
        // same way all_non puts an "a" before the quantity: 500 shows as a500.
        return order_type == 1 ? QLatin1Char('\'') + text : text;
    }
    case SaveRestField::Quantity:
        FormatQuantityShort(text, qty, g_quoteUseAbbreviation != 0);
        return all_non == 1 ? QLatin1Char('a') + text : text;
    case SaveRestField::RsrvQty: FormatQuantityShort(text, res_qty, g_quoteUseAbbreviation != 0); return text;
    case SaveRestField::Wks: return wks;
    case SaveRestField::Message: return system_message;
    }
    return text;
}

// Returns false and leaves `field` untouched for a column the list does not have. Column 11 is
// Message in the restored list but past the end of the saved one, whose last is 10.
bool SaveRestColumnField(bool restore, int column, SaveRestField& field)
{
    if (restore) {
        if (column < 0 || column >= static_cast<int>(std::size(kSaveRestRestoredFields)))
            return false;
        field = kSaveRestRestoredFields[column];
        return true;
    }
    if (column < 0 || column >= static_cast<int>(std::size(kSaveRestSavedFields)))
        return false;
    field = kSaveRestSavedFields[column];
    return true;
}

// A strict order over rows with distinct ids, since each path ends in comparing them. Both rows
// must carry the same order: only the left one's is read, and differing ones would make the
// relation contradict itself.
bool SaveRestLess(const CSaveRestBaseItem& l, const CSaveRestBaseItem& r)
{
    const SaveRestOrder& order = l.order;
    // A negative column stands for the natural order: instrument, type, dollar price, id, upwards
    // whatever the direction.
    if (order.column < 0) {
        if (const int c = QString::compare(l.issue_name, r.issue_name))
            return c < 0;
        // Compared as unsigned, because plain char may be signed and would then put codes above
        // 127 first.
        if (l.type != r.type)
            return static_cast<unsigned char>(l.type) < static_cast<unsigned char>(r.type);
        if (const int c = SaveRestComparePrices(l, r))
            return c < 0;
        return static_cast<unsigned>(l.id) < static_cast<unsigned>(r.id);
    }
    SaveRestField field;
    if (!SaveRestColumnField(order.restore, order.column, field))
        return static_cast<unsigned>(l.id) < static_cast<unsigned>(r.id);
    // The ticks keep the rows where they stood, in both directions.
    if (field == SaveRestField::Sel)
        return SaveRestCompareField(field, l, r) < 0 || (l.rank == r.rank && static_cast<unsigned>(l.id) < static_cast<unsigned>(r.id));
    // Rows without a rate for their price stay after the others in both directions.
    if (field == SaveRestField::Price && l.sortPriceKnown != r.sortPriceKnown)
        return l.sortPriceKnown;
    int c = SaveRestCompareField(field, l, r);
    // The id joins before the direction is applied, so ties turn round too: ids 5 and 9 with equal
    // quantities stand 5, 9 for direction 0 and 9, 5 for direction 1.
    if (c == 0)
        c = SaveRestCompare3(static_cast<unsigned>(l.id), static_cast<unsigned>(r.id));
    return order.direction == 0 ? c < 0 : c > 0;
}

SaveRestOrder SharedSaveRestOrder(bool restore)
{
    std::lock_guard<std::mutex> lock(g_saveRestOrderMutex);
    return SaveRestOrder{g_saveRestSortColumn, g_saveRestSortDirection, restore};
}

void SetSharedSaveRestOrder(int column, int direction)
{
    std::lock_guard<std::mutex> lock(g_saveRestOrderMutex);
    g_saveRestSortColumn = column;
    // Any other direction changes the column alone and keeps the former direction.
    if (direction == 0 || direction == 1)
        g_saveRestSortDirection = direction;
}

namespace save_rest_colors {
void Load()
{
    TableServices& services = GetTableServices();
    g_saveRestText = services.GetAppColor(kFolder, kText);
    g_saveRestProcessed = services.GetAppColor(kFolder, kProcessed);
    services.GetAppColor(kFolder, kOther);
}
COLORREF Text() { return g_saveRestText; }
COLORREF Processed() { return g_saveRestProcessed; }
}  // namespace save_rest_colors

// The filter counts only while its m_nUseFilter is set. The instrument lookup comes last, after
// the cheap test of quote_order, and drops rows whose instrument is unknown.
bool AcceptSaveRestRow(const CSaveRestBaseItem& row, ItfDataFilter* filter)
{
    if (filter && filter->m_nUseFilter && !filter->Accept(&row))
        return false;
    if (row.quote_order != 1)
        return false;
    CIssuesWideItem issue(row.issue_name);
    return LookupIssue(issue);
}

const char* SaveRestColumns(bool restore) { return restore ? kSaveRestSaveOrderColumns : kSaveRestQuoteColumns; }

// The parts of SaveRestKeyBound's text follow this order of columns.
const char* SaveRestKeyColumns(bool restore) { return restore ? "firm_name,issue_name,type" : "firm_name"; }

// Writes one end of the firm's key range into `buffer`, which must hold 1024 bytes, and returns
// it. An empty firm gives an empty text. For the saved list the key is the firm alone, so lower
// and upper bound are the same.
const char* SaveRestKeyBound(char* buffer, const QString& firm, bool restore, bool upper)
{
    const std::string name = Utf16ToCodePage(firm.toStdU16String());
    if (name.empty()) {
        buffer[0] = '\0';
        return buffer;
    }
    if (!restore) {
        FormatText(buffer, 1024, "%s", name.c_str());
        return buffer;
    }
    // Instrument and type are spanned from blank to \x7F, with \x01 between the parts: firm ABC
    // runs from "ABC", blank, blank to "ABC", \x7F, \x7F, which takes in its instruments whose
    // names begin with a character between these two.
    const char edge = upper ? '\x7F' : ' ';
    const char text[2] = {edge, '\0'};
    FormatText(buffer, 1024, "%s\x01%s\x01%c", name.c_str(), text, edge);
    return buffer;
}

void DrawSaveRestCheck(Dc& dc, const QRect& cell, bool selected)
{
    // The box is a centred square, 4 pixels smaller than the shorter side: a cell of 20 by 16
    // gives a side of 12, set in by 4 and 2. A cell of 4 pixels or less in either direction gets
    // no box.
    const int side = std::min(cell.width() - 4, cell.height() - 4);
    if (side <= 0)
        return;
    const int left = cell.left() + (cell.width() - side) / 2;
    const int top = cell.top() + (cell.height() - side) / 2;
    const int right = left + side;
    const int bottom = top + side;
    dc.SelectStockObject(BLACK_PEN);
    // The empty brush keeps the row's background inside the box.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(left, top, right, bottom);
    if (!selected)
        return;
    dc.MoveTo(left + 2, top + side / 2);
    dc.LineTo(left + side / 2, bottom - 2);
    dc.LineTo(right - 1, top + 1);
}

// Posts the edit command instead of sending it, so that the dialog handles it after the list's
// present message is done. The returned 0 leaves the caller no command of its own to run.
template <class Item>
int TSaveRestDO<Item>::GetDefaultCommand() const
{
    if (m_pDialog && m_pDialog->GetSafeHwnd())
        m_pDialog->PostMessage(WM_COMMAND, kSaveRestEditCommand, 0);
    return 0;
}

VANTOR_DYNAMIC_TABLE(CSavedItem);
VANTOR_DYNAMIC_TABLE(CRestoredItem);
template class TOrderSnapshot<CSavedItem, SaveRestOrder>;
template class TOrderSnapshot<CRestoredItem, SaveRestOrder>;
// GetDefaultCommand is defined in this source file, so each item type used with the template has
// to be instantiated here.
template class TSaveRestDO<CSavedItem>;
template class TSaveRestDO<CRestoredItem>;
