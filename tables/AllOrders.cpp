/*
 * Backs a table of orders: it reads each row from the wire, turns its columns into export or
 * display text, drops rows the filter rejects and sorts the rest by the column and direction of a
 * RowPlacement. A sort first builds one SortKey per row and then compares keys, which keeps
 * currency lookups out of the comparator. Less takes the same two steps for a single pair, so a
 * row placed alone and a full sort agree on the order. Price keys can stay on the row under the
 * placement's key version and are reused while that version holds.
 */
#include "tables/AllOrders.h"

#include "link/FormatText.h"
#include "link/Link.h"
#include "platform/os/CodePage.h"
#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/IssueCode.h"
#include "tables/OwnOrders.h"
#include "tables/QuoteDataSource.h"
#include "tables/QuoteIssue.h"
#include "tables/RegistrySection.h"
#include "tables/ValueText.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <optional>

namespace {

// Atomic because the lookup can be replaced while another thread formats a row.
// SetIssueCodeTextLookup stores FindIssueCodeS in place of null.
std::atomic<IssueCodeTextFn> g_issueCodeText{&FindIssueCodeS};

QString PlainNonZero(const void* number, BcdFormat format) { return BcdPlainText(number, format, true); }

// The order kind without the time in force ("L ", "S ", "SL ", "M ", then " AON").
QString KindText(const CMyAllQuoteItem& r)
{
    QString text;
    FormatOrderKindText(text, OrderKindOf(r.order_type, r.catalyst), false, r.all_non, -1);
    return text;
}

// A price made comparable across price currencies: bond-like instruments compare unconverted
// after the others; a price currency without a rate falls back to the dollar's, and without that
// the row's price is unknown.
struct PriceKey {
    // The numeric order is the sort order, since ComparePriceKeys compares ranks with <. Ranks are
    // also kept as plain int in AllQuotesPriceKey and cast back, so both uses depend on these
    // values.
    enum Rank { kConverted = 0, kBondLike = 1, kUnknown = 2 };
    Rank rank = kUnknown;
    double value = 0.0;  // in the base currency, for kConverted
    // Points into the row the key was made from and owns nothing, so a key must not outlive its
    // row or a move of it.
    const std::uint8_t* raw = nullptr;
};

// A rate from what the currency list holds; the lock keeps the lookup from waiting for the list.
CurRate RateNow(const QString& code)
{
    CurRate rate(code);
    if (g_pCurrencyDataObject) {
        TableLock lock(g_pCurrencyDataObject->Lock());
        rate.Lookup();
    } else {
        rate.Lookup();
    }
    return rate;
}

PriceKey MakePriceKey(const CMyAllQuoteItem& r, const std::uint8_t* price, const CurRate& usd)
{
    PriceKey key;
    key.raw = price;
    CIssuesWideItem issue(r.issue_name);
    const bool known = LookupIssue(issue);
    if (known && issue.IsKind1Or4()) {
        // The value stays 0 for this rank; ComparePriceKeys goes to the raw BCD price instead.
        key.rank = PriceKey::kBondLike;
        return key;
    }
    CurRate rate = known ? RateNow(issue.price_currency) : CurRate();
    if (!rate.IsValid())
        rate = usd;
    // Written as !(rate > 0) so that NaN is refused along with zero and negative rates; the
    // division below relies on it. The key then keeps the rank kUnknown it started with.
    if (!rate.IsValid() || !(rate.rate > 0))
        return key;
    double value = 0.0;
    if (!IsResultOk(BcdToDouble(value, price, kBcdPrice)))
        return key;
    key.rank = PriceKey::kConverted;
    // The rate counts units of the price currency per unit of the base: a price of 150 at a rate
    // of 1.5 gives 100.
    key.value = value / rate.rate;
    return key;
}

int ComparePriceKeys(const PriceKey& a, const PriceKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == PriceKey::kBondLike)
        return CompareBcd(a.raw, kBcdPrice, b.raw, kBcdPrice);
    // Two unknown keys both hold 0.0 and compare equal here, which leaves their order to the row
    // id.
    return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
}

// Case matters and code units decide, so "Z" sorts before "a".
int CompareTexts(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive); }
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The dollar's rate, looked up once when a first key needs it.
class UsdRate {
public:
    const CurRate& Get()
    {
        // The optional is filled even when the lookup finds no valid rate, so a missing dollar
        // rate is looked up once per sort and not again for each row.
        if (!rate_)
            rate_ = RateNow(QStringLiteral("USD"));
        return *rate_;
    }

private:
    std::optional<CurRate> rate_;
};

// The key of the row's price (which 0) or activation price (which 1): the one the row keeps under
// the placement's key version, else made (and kept when the placement keeps keys).
PriceKey RowPriceKey(const CMyAllQuoteItem& r, int which, UsdRate& usd, std::uint64_t version)
{
    const std::uint8_t* price = which == 0 ? r.price : r.act_price;
    // A row has one slot for a kept key, so the price it was made of must match too: a key of the
    // price (which 0) cannot serve a sort by the activation price (which 1). The raw pointer is
    // not kept but taken from the row again.
    if (const AllQuotesPriceKey* kept = r.m_priceKey.Get(version); kept && kept->which == which)
        return {static_cast<PriceKey::Rank>(kept->rank), kept->value, price};
    const PriceKey key = MakePriceKey(r, price, usd.Get());
    // Version 0 means the placement keeps no keys. Set works on a const row, so a sort can fill
    // the slot while it only reads the rows.
    if (version != 0)
        r.m_priceKey.Set(version, {which, key.rank, key.value});
    return key;
}

// What one row brings to a comparison under the current sort state, computed once per row.
struct SortKey {
    bool unknown = false;  // a price sort that cannot place the row
    PriceKey price;
};

// Bid, Ask and Stop are the columns whose order depends on currency rates; the other columns
// compare straight from the row.
bool NeedsRates(int column) { return column == 3 || column == 4 || column == 11; }

SortKey MakeSortKey(const CMyAllQuoteItem& r, int column, int direction, UsdRate& usd, std::uint64_t version)
{
    SortKey key;
    // Direction 0 sorts by instrument name, whatever the column, and needs no price key.
    if (direction == 0 || !NeedsRates(column))
        return key;
    if (column == 3 || column == 4) {
        key.price = RowPriceKey(r, 0, usd, version);
        key.unknown = key.price.rank == PriceKey::kUnknown;
    } else if (column == 11 && r.quote_order == 1) {
        // A row without the quote-order flag keeps unknown false, so CompareByColumn places it by
        // the flag and it does not go to the end with the unknown prices.
        key.price = RowPriceKey(r, 1, usd, version);
        key.unknown = key.price.rank == PriceKey::kUnknown;
    }
    return key;
}

// d of the sort column: negative when a sorts first in ascending order.
int CompareByColumn(const CMyAllQuoteItem& a, const SortKey& ka, const CMyAllQuoteItem& b, const SortKey& kb,
                    int column)
{
    switch (column) {
    case 0: return CompareTexts(a.issue_name, b.issue_name);
    case 1:
    case 2: return CompareTexts(a.settl_pair, b.settl_pair);
    case 3:
    case 4: {
        // Sides are grouped before prices are compared: column 3 puts bids first in ascending
        // order, column 4 puts asks first. A price is compared only with prices of the same side.
        if (a.IsAsk() != b.IsAsk()) {
            const int bidFirst = a.IsAsk() ? 1 : -1;
            return column == 3 ? bidFirst : -bidFirst;
        }
        return ComparePriceKeys(ka.price, kb.price);
    }
    case 5: {
        QString ta;
        QString tb;
        // Sorts by the text on display. The null rate does no harm, since column 5 does not use
        // it.
        a.GetColumnText(ta, 5, nullptr);
        b.GetColumnText(tb, 5, nullptr);
        return CompareTexts(ta, tb);
    }
    case 6: return CompareBcd(a.qty, kBcdQuantity, b.qty, kBcdQuantity);
    case 7: return CompareBcd(a.res_qty, kBcdQuantity, b.res_qty, kBcdQuantity);
    case 8: return CompareTexts(a.wks, b.wks);
    // Sign brings the result down to -1, 0 or 1, so negating it for a descending sort cannot
    // overflow.
    case 9: return Sign(CompareMoments(a.moment, b.moment));
    case 10:
    case 11: {
        const bool qa = a.quote_order == 1;
        const bool qb = b.quote_order == 1;
        // Rows without the flag come first in ascending order and are equal among themselves, as
        // both columns show nothing for them.
        if (qa != qb)
            return qa ? 1 : -1;
        if (!qa)
            return 0;
        // Column 10 sorts by the kind's text and not by the order_type number, so "L " comes
        // before "M ", and "S " before "SL ".
        return column == 10 ? CompareTexts(KindText(a), KindText(b)) : ComparePriceKeys(ka.price, kb.price);
    }
    case 12: return CompareTexts(a.memo, b.memo);
    case 13: return CompareTexts(a.GetDurationText(), b.GetDurationText());
    default: return 0;
    }
}

int CompareRows(const CMyAllQuoteItem& a, const SortKey& ka, const CMyAllQuoteItem& b, const SortKey& kb,
                int column, int direction)
{
    int d = 0;
    if (direction == 0) {
        d = CompareTexts(a.issue_name, b.issue_name);
    } else if (ka.unknown != kb.unknown) {
        // Returned before the direction is applied, so rows with an unknown price stay at the end
        // in ascending and descending sorts alike.
        return ka.unknown ? 1 : -1;
    } else if (!ka.unknown) {
        d = CompareByColumn(a, ka, b, kb, column);
        if (direction < 0)
            d = -d;
    }
    if (d != 0)
        return d;
    // Ties go by id, also when both prices are unknown, and ascending in either direction. The ids
    // compare as unsigned, so a stored -1 counts as 4294967295 and sorts after 1.
    const auto ia = static_cast<std::uint32_t>(a.id);
    const auto ib = static_cast<std::uint32_t>(b.id);
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

}  // namespace

void SetIssueCodeTextLookup(IssueCodeTextFn lookup) { g_issueCodeText = lookup ? lookup : &FindIssueCodeS; }

// The base constructor reads its columns first and leaves the cursor at the last three of
// kAllOrderColumns. The reads here must keep that order: type, the second quote_order, wks.
CMyAllQuoteItem::CMyAllQuoteItem(RowCursor& row) : CQuoteItem(row)
{
    type = WireCharText(static_cast<char>(row.GetNextChar()));
    quote_order = row.GetNextChar();
    wks = RegistryText(row);
}

bool CMyAllQuoteItem::Less(const CMyAllQuoteItem& a, const CMyAllQuoteItem& b)
{
    // One placement serves both keys, so they share the same column, direction and key version.
    const RowPlacement placement;
    const SortOrder order = placement.AllQuotes();
    UsdRate usd;
    const SortKey ka = MakeSortKey(a, order.column, order.direction, usd, placement.KeyVersion());
    const SortKey kb = MakeSortKey(b, order.column, order.direction, usd, placement.KeyVersion());
    return CompareRows(a, ka, b, kb, order.column, order.direction) < 0;
}

QString CMyAllQuoteItem::GetDurationText() const
{
    // Every value other than GTC and day reads as "IOC". A day order with e_s set gives "DAY+".
    QString text = leave == kTimeInForceGtc ? QStringLiteral("GTC")
                   : leave == kTimeInForceDay ? QStringLiteral("DAY")
                                              : QStringLiteral("IOC");
    if (e_s != 0)
        text += u'+';
    return text;
}

void CMyAllQuoteItem::GetExportText(QString& text, int column) const
{
    text.clear();
    switch (column) {
    case 0: text = issue_name; break;
    case 1:
        if (const IssueCodeTextFn lookup = g_issueCodeText.load())
            text = lookup(issue_name, i_code);
        break;
    case 2: text = settl_pair + GetNoHiddenOrderProperty(visible, issue_name); break;
    case 3:
        // The test excludes the other side: an "A" row leaves Bid empty, a "B" row leaves Ask
        // empty, and a row of any other type fills both.
        if (type != u"A")
            text = PlainNonZero(price, kBcdPrice);
        break;
    case 4:
        if (type != u"B")
            text = PlainNonZero(price, kBcdPrice);
        break;
    case 5: text = QuoteConditionText(paycond, delivery_days, dcc, false); break;
    case 6: text = PlainNonZero(qty, kBcdQuantity); break;
    case 7: text = PlainNonZero(res_qty, kBcdQuantity); break;
    case 8: text = wks; break;
    case 9: {
        char buffer[64];
        FormatText(buffer, sizeof buffer, "%t", &moment);
        text = QString::fromLatin1(buffer);
        break;
    }
    case 10:
        // Exports the bare number, while GetColumnText shows the kind as text for the same column.
        if (quote_order == 1)
            text = QString::number(order_type);
        break;
    case 11:
        if (quote_order == 1)
            text = BcdPlainText(act_price, kBcdPrice);
        break;
    case 12: text = memo; break;
    default: break;
    }
}

// Handles the columns whose display differs from the export; the rest fall through to
// GetExportText. The rate is passed on for the price columns 3, 4 and 11.
void CMyAllQuoteItem::GetColumnText(QString& text, int column, const CurRate* rate) const
{
    text.clear();
    switch (column) {
    case 3:
    case 4:
        if (type == (column == 3 ? u"A" : u"B") || IsBcdZero(price, kBcdPrice) || order_type == 0)
            break;
        text = ConvertedPriceText(issue_name, price, rate);
        break;
    case 5: text = QuoteConditionText(paycond, delivery_days, dcc, true); break;
    case 6: FormatQuantityShort(text, qty, false); break;
    case 7: FormatQuantityShort(text, res_qty, false); break;
    case 10:
        if (quote_order == 1)
            text = KindText(*this);
        break;
    case 11:
        // With catalyst 1 the stop price is hidden on display, though the export still writes it.
        if (quote_order == 1 && catalyst != 1 && !IsBcdZero(act_price, kBcdPrice))
            text = ConvertedPriceText(issue_name, act_price, rate);
        break;
    case 13: text = GetDurationText(); break;
    default: GetExportText(text, column); break;
    }
}

CAllQuotesDataObject::CAllQuotesDataObject(StreamRegistry& registry)
    : Base(kQuoteTable, kAllOrderColumns, "firm_name", registry)
{
    LoadColors();
}

int CAllQuotesDataObject::GetDefaultCommand() const
{
    TableLock lock(Lock());
    return QuoteDefaultCommand(m_current);
}

void CAllQuotesDataObject::LoadColors() { quote_colors::Load(); }

COLORREF CAllQuotesDataObject::GetRowTextColor(int row) const
{
    TableLock lock(Lock());
    return RowOrCurrent(m_rows, row, m_current).catalyst == 0 ? quote_colors::StopOrder() : quote_colors::Text();
}

bool CAllQuotesDataObject::Passes(const CMyAllQuoteItem& item) const
{
    // In group mode the filter decides even when its name is empty. With no group and no name,
    // each row that has an instrument name passes.
    if (m_bGroup || !m_filter.name.isEmpty())
        return m_filter.Matches(item.issue_name);
    return !item.issue_name.isEmpty();
}

void CAllQuotesDataObject::InsertItem(const CMyAllQuoteItem& item)
{
    if (Passes(item))
        Base::InsertItem(item);
}

void CAllQuotesDataObject::UpdateItem(const CMyAllQuoteItem& item)
{
    if (Passes(item))
        Base::UpdateItem(item);
}

const char* CAllQuotesDataObject::GetKeyRange(char* buffer) const
{
    const QString firm = g_strLoginName1.Get();
    // The buffer must hold 1024 bytes. GetKeyFrom and GetKeyTo both return this text, so the range
    // covers just the login firm, or "-" when no firm is set.
    FormatText(buffer, 1024, "%s", firm.isEmpty() ? "-" : Utf16ToCodePage(firm.toStdU16String()).c_str());
    return buffer;
}

void CAllQuotesDataObject::SortRows()
{
    const RowPlacement placement;
    const SortOrder state = placement.AllQuotes();
    UsdRate usd;
    // Each row's key is made once (or kept from before), not once per comparison.
    std::vector<const CMyAllQuoteItem*> rows;
    // Runs parallel to rows: index i in both vectors belongs to row i of m_rows. Both hold
    // pointers into m_rows, which must stay unchanged until Permute.
    std::vector<SortKey> keys;
    rows.reserve(m_rows.size());
    keys.reserve(m_rows.size());
    for (const CMyAllQuoteItem& row : m_rows) {
        rows.push_back(&row);
        keys.push_back(MakeSortKey(row, state.column, state.direction, usd, placement.KeyVersion()));
    }
    std::vector<std::size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices, so no row moves during the comparisons. std::sort is not stable; the id
    // tie-break in CompareRows is what makes the result repeatable.
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return CompareRows(*rows[x], keys[x], *rows[y], keys[y], state.column, state.direction) < 0;
    });
    // Each entry names the old index of the row that belongs at that place: {2, 0, 1} puts the
    // former third row first.
    m_rows.Permute(order);
}

void CAllQuotesDataObject::GetCellText(int column, QString& text) const { m_current.GetExportText(text, column); }

void CAllQuotesDataObject::GetDisplayText(int column, QString& text) const { GetDisplayText(column, text, nullptr); }

void CAllQuotesDataObject::GetDisplayText(int column, QString& text, const CurRate* rate) const
{
    m_current.GetColumnText(text, column, rate);
}

QString CAllQuotesDataObject::GetTableName() const { return QString::fromLatin1(kQuoteTable); }
