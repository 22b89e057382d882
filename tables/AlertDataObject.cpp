/*
 * Turns stream rows into alert records, stores those that are kept and hands them to the rule
 * sink. A record's constructor walks the row cursor in the order of the header's column list,
 * taking text widths and decimal formats from the column types. The table object then stores the
 * record first and checks it second. The type lookup and the format words found through it are
 * shared by the whole process under one mutex. Until a table object is synchronized its rows reach
 * no rule check, and a null sink turns the checks off.
 */
#include "tables/AlertDataObject.h"

#include "link/XHandle.h"
#include "tables/NewsDataObject.h"
#include "tables/RegistrySection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Format words of one price and size pair. 0 stands for not found, which no accepted type can
// yield because its digit count is at least 1.
struct AlertFormats {
    std::int32_t price = 0;
    std::int32_t size = 0;
    bool Found() const { return price != 0 && size != 0; }
};

// A local static is built on first use, so code running during another file's static
// initialisation can already use it. The mutex is not recursive and the lookup callback runs with
// it held, so a callback must not build an alert record from a row or set the lookup.
std::mutex& LookupMutex()
{
    static std::mutex mutex;
    return mutex;
}
AlertColumnTypeLookup& Lookup()
{
    static AlertColumnTypeLookup lookup;
    return lookup;
}
AlertFormats& IssueFormats()
{
    static AlertFormats formats;
    return formats;
}
AlertFormats& QuoteFormats()
{
    static AlertFormats formats;
    return formats;
}

// Call with the lookup mutex held.
std::string ColumnType(const char* table, const char* column)
{
    return Lookup() ? Lookup()(table, column) : g_SchemeWrapper.ColumnFormat(table, column);
}

// The two format words of a kind of record, kept once both are found. A record made before the
// scheme is there looks again next time, rather than leaving every later record without prices.
AlertFormats Formats(AlertFormats& kept, const char* table, const char* priceColumn, const char* sizeColumn)
{
    std::lock_guard lock(LookupMutex());
    if (!kept.Found()) {
        kept.price = AlertFormatFromType(ColumnType(table, priceColumn));
        kept.size = AlertFormatFromType(ColumnType(table, sizeColumn));
    }
    // Returned by value: the caller goes on using the words after the lock is released, when
    // another thread may reset the kept ones.
    return kept;
}

// The type letter of a column ("oo255" and "o255" give 'o', "%d16.5" gives 'd'); 0 when unknown.
char ColumnKind(const char* table, const char* column)
{
    std::lock_guard lock(LookupMutex());
    const std::string type = ColumnType(table, column);
    if (type.empty())
        return 0;
    // The second character decides: a letter there means the first is a layout mark, a digit means
    // the type letter comes first. The cast keeps isalpha defined for bytes above 127.
    const bool layoutFirst = type.size() > 1 && std::isalpha(static_cast<unsigned char>(type[1]));
    return layoutFirst ? type[1] : type[0];
}

// An unknown type gives 0 and so counts as not wide: the text is then read as 8-bit.
bool IsWideColumn(const char* table, const char* column) { return ColumnKind(table, column) == 'o'; }

QString TextColumn(RowCursor& row, bool wide) { return wide ? RowTextW(row) : RegistryText(row); }

// Consumes four neighbouring columns in a fixed order: price, size, time, change. The column lists
// must keep that order, or every later read is shifted. The formats are stored beside the raw
// bytes so that the state can be decoded without asking the scheme again.
void ReadPriceState(RowCursor& row, CAlertPriceState& state, const AlertFormats& formats, const QString& currency)
{
    row.GetNextBCD(state.price, static_cast<BcdFormat>(formats.price));
    state.priceFormat = formats.price;
    state.priceCurrency = currency;
    row.GetNextBCD(state.size, static_cast<BcdFormat>(formats.size));
    state.sizeFormat = formats.size;
    state.sizeCurrency = currency;
    row.GetNextTime(state.changed);
    state.change = row.GetNextChar();
}

bool IsLiveIssue(const CAlertIssueItem& item) { return !item.name.isEmpty() && !item.IsDeleted(); }

}  // namespace

// Copies field by field, so a field added to CAlertPriceState must be added here too.
void CopyAlertPriceState(CAlertPriceState& to, const CAlertPriceState& from)
{
    std::memcpy(to.price, from.price, sizeof to.price);
    to.priceFormat = from.priceFormat;
    to.priceCurrency = from.priceCurrency;
    std::memcpy(to.size, from.size, sizeof to.size);
    to.sizeFormat = from.sizeFormat;
    to.sizeCurrency = from.sizeCurrency;
    to.changed = from.changed;
    to.change = from.change;
}

std::int32_t AlertFormatFromType(const std::string& type)
{
    std::size_t at = 0;
    // For "%d16.5" the index becomes 1, for "d16.5" it stays 0; both end on the 'd'.
    if (type.size() > 1 && type[0] != 'd' && type[0] != 's')
        at = 1;  // the scheme writes the layout letter first
    if (at >= type.size() || (type[at] != 'd' && type[at] != 's'))
        return 0;
    int digits = 0;
    int decimals = 0;
    char tail = 0;
    // Exactly two conversions are wanted: "16.5" gives 2, "16" gives 1 and "16.5x" gives 3 through
    // the tail, so the last two are refused.
    if (std::sscanf(type.c_str() + at + 1, "%d.%d%c", &digits, &decimals, &tail) != 2)
        return 0;
    // The value buffers hold 32 bytes: at most 63 digits.
    if (digits < 1 || digits > 63 || decimals < 0 || decimals > digits)
        return 0;
    // "d16.5" becomes 16 << 16 | 5, that is 0x100005 or 1048581; "s16.5" becomes 0x108005.
    return static_cast<std::int32_t>(MakeBcdFormat(static_cast<unsigned>(digits), static_cast<unsigned>(decimals),
                                                   type[at] == 's'));
}

void SetAlertColumnTypeLookup(AlertColumnTypeLookup lookup)
{
    std::lock_guard lock(LookupMutex());
    Lookup() = std::move(lookup);
    // Cleared under the same lock as the swap, so words found through the old lookup cannot
    // outlive it.
    IssueFormats() = {};
    QuoteFormats() = {};
}

// --- records ---

CAlertIssueItem::CAlertIssueItem(RowCursor& row) : CDummyRecordItem(row.GetRowId())
{
    name = RegistryText(row);
    full_name = TextColumn(row, IsWideColumn("Issue", "full_name"));
    lstg = RegistryText(row);
    price_currency = RegistryText(row);
    // The trade columns' formats serve bid and ask as well, and the price format also serves the
    // minimum, maximum and previous close, so all these columns must share their types.
    const AlertFormats formats = Formats(IssueFormats(), "Issue", "trade_price", "trade_size");
    // Everything from bid onwards then keeps its defaults: zero bytes and format 0.
    if (!formats.Found())
        return;
    ReadPriceState(row, bid, formats, price_currency);
    ReadPriceState(row, ask, formats, price_currency);
    ReadPriceState(row, trade, formats, price_currency);
    type = row.GetNextUint32();
    properties = RegistryText(row);
    row.GetNextBCD(min_trade_price, static_cast<BcdFormat>(formats.price));
    row.GetNextBCD(max_trade_price, static_cast<BcdFormat>(formats.price));
    row.GetNextBCD(previous_close, static_cast<BcdFormat>(formats.price));
    deleted = static_cast<char>(row.GetNextChar());
}

QString CAlertIssueItem::GetText(int column) const
{
    switch (column) {
    case 0: return name;
    case 1: return full_name;
    case 2: return lstg;
    default: return {};
    }
}

CAlertFirmItem::CAlertFirmItem(RowCursor& row) : CDummyRecordItem(row.GetRowId())
{
    name = RegistryText(row);
    full_name = TextColumn(row, IsWideColumn("Firm", "full_name"));
    deleted = static_cast<char>(row.GetNextChar());
}

QString CAlertFirmItem::GetText(int column) const
{
    return column == 0 ? name : column == 1 ? full_name : QString();
}

CAlertQuoteItem::CAlertQuoteItem(RowCursor& row) : CDummyRecordItem(row.GetRowId())
{
    ask = row.GetNextChar() == 'A' ? 1 : 0;
    issue_name = RegistryText(row);
    firm_name = RegistryText(row);
    const AlertFormats formats = Formats(QuoteFormats(), "Quote", "price", "qty");
    if (!formats.Found())
        return;
    // Covers price, qty, moment and change; the Quote list has no currency column, so the currency
    // stays empty.
    ReadPriceState(row, price, formats, QString());
    visible = row.GetNextUint8() != 0 ? 1 : 0;
}

CAlertNewsItem::CAlertNewsItem(RowCursor& row) : CDummyRecordItem(row.GetRowId())
{
    const char kind = ColumnKind("News", "body");
    // A body of any other type leaves the news empty: nothing of it is read, no rule finds anything.
    if (kind != 'o' && kind != 'a' && kind != 'c' && kind != 'w')
        return;
    // The body's type decides for the subject too, so both columns must have the same width.
    const bool wide = kind == 'o';
    source_id = RegistryText(row);
    row.GetNextTime(moment);
    subject = TextColumn(row, wide);
    body = TextColumn(row, wide);
    // Only priority 1 is urgent; 0, 2 and above give 0.
    urgent = row.GetNextUint8() == 1 ? 1 : 0;
}

// --- table objects ---

void CAlertIssueDataObject::InsertItem(const CAlertIssueItem& item)
{
    if (IsLiveIssue(item))
        CAlertDataObject<CAlertIssueItem>::InsertItem(item);
}

void CAlertIssueDataObject::UpdateItem(const CAlertIssueItem& item)
{
    if (IsLiveIssue(item))
        CAlertDataObject<CAlertIssueItem>::UpdateItem(item);
}

CAlertPriceDataObject::CAlertPriceDataObject(IAlertRuleSink* sink, StreamRegistry& registry)
    : TDynamicDataSource<CAlertIssueItem>("Issue", kAlertIssueColumns, "name", registry), m_pSink(sink)
{
    m_bWaitable = 1;
}

void CAlertPriceDataObject::InsertItem(const CAlertIssueItem& item)
{
    if (!IsLiveIssue(item))
        return;
    // Stored before the check, so a check that reads this table finds the new values.
    TDynamicDataSource<CAlertIssueItem>::InsertItem(item);
    if (m_bSynchronized && m_pSink)
        m_pSink->CheckPriceRules(item);
}

void CAlertPriceDataObject::UpdateItem(const CAlertIssueItem& item)
{
    if (!IsLiveIssue(item))
        return;
    TDynamicDataSource<CAlertIssueItem>::UpdateItem(item);
    if (m_bSynchronized && m_pSink)
        m_pSink->CheckPriceRules(item);
}

CAlertQuoteDataObject::CAlertQuoteDataObject(IAlertRuleSink* sink, StreamRegistry& registry)
    : TDynamicDataSource<CAlertQuoteItem>("Quote", kAlertQuoteColumns, "id", registry), m_pSink(sink)
{
    m_bWaitable = 1;
}

// Every live quote is kept, those of the first load too: the market-maker-rule checker counts them.
void CAlertQuoteDataObject::InsertItem(const CAlertQuoteItem& item)
{
    TDynamicDataSource<CAlertQuoteItem>::InsertItem(item);
    if (m_bSynchronized && m_pSink)
        m_pSink->CheckQuoteRules(kAlertQuoteNew, item, CAlertQuoteItem());
}

void CAlertQuoteDataObject::UpdateItem(const CAlertQuoteItem& item)
{
    CAlertQuoteItem previous;
    // Must come before the base update, which replaces the stored quote: the check compares the
    // old state with the new one.
    CopyItemById(item.id, previous);
    TDynamicDataSource<CAlertQuoteItem>::UpdateItem(item);
    if (m_bSynchronized && m_pSink)
        m_pSink->CheckQuoteRules(kAlertQuoteChanged, item, previous);
}

void CAlertQuoteDataObject::DeleteItem(const CAlertQuoteItem& item)
{
    // Removed before the check, so a rule that counts the table's quotes no longer counts this
    // one.
    TDynamicDataSource<CAlertQuoteItem>::DeleteItem(item);
    if (m_bSynchronized && m_pSink)
        m_pSink->CheckQuoteRules(kAlertQuoteRemoved, item, CAlertQuoteItem());
}

CAlertNewsDataObject::CAlertNewsDataObject(IAlertRuleSink* sink, StreamRegistry& registry)
    : TDynamicDataSource<CAlertNewsItem>(kNewsTable, kAlertNewsColumns, kNewsKey, registry), m_pSink(sink)
{
    m_bWaitable = 1;
}

void CAlertNewsDataObject::OnRowInsert(RowCursor& row)
{
    try {
        // The insert is inside the try as well, so an XHandle raised by a rule check is logged
        // like one from an unreadable row and does not leave this method.
        InsertItem(CAlertNewsItem(row));
    } catch (const XHandle& error) {
        LogStreamError("news row %d dropped: %s\n", row.GetRowId(), error.Text());
    }
}

// A news is checked once, on arrival; none is kept, so there is nothing to change or remove.
void CAlertNewsDataObject::OnRowUpdate(RowCursor&) {}
void CAlertNewsDataObject::OnRowDelete(RowCursor&) {}

void CAlertNewsDataObject::InsertItem(const CAlertNewsItem& item)
{
    // The base insert is left out on purpose, which keeps the table empty; news arriving before
    // synchronization is neither checked nor stored.
    if (m_bSynchronized && m_pSink)
        m_pSink->CheckNewsRules(item);
}
