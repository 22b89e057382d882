/*
 * Builds a quote from a table row, empties it for reuse as an entry slot, and orders the quotes of
 * one side. The row constructor fills the order part and derives the shown texts from it.
 * SetAmountFromPrice has to run before sorting, because the comparison looks at amount and not at
 * price.
 */
#include "ipo/MMQuoteItem.h"

#include "tables/IssueCode.h"
#include "tables/QuoteItem.h"
#include "tables/RegistrySection.h"

CMMQuoteData::CMMQuoteData() { Clear(); }

void CMMQuoteData::Clear()
{
    issue_name.clear();
    paycond.clear();
    i_code.clear();
    memo.clear();
    dcc.clear();
    settl_pair.clear();
    all_non = order_type = catalyst = 0;
    delivery_days = 0;
    mm = 0;
    ext_id = 0;
    SetBcdZero(act_price, kBcdPrice);
    SetBcdZero(max_asset, kBcdMoney);
    SetBcdZero(price, kBcdPrice);
    SetBcdZero(qty, kBcdQuantity);
}

// Each read advances the row, so the reads must keep the order of kMMQuoteColumns.
CMMQuoteItem::CMMQuoteItem(RowCursor& row) : CFERecordItem(row.GetRowId())
{
    issue_name = RegistryText(row);
    row.GetNextBCD(price, kBcdPrice);
    row.GetNextBCD(qty, kBcdQuantity);
    paycond = WireCharText(static_cast<char>(row.GetNextChar()));
    delivery_days = row.GetNextUint8();
    dcc = RegistryText(row);
    settl_pair = RegistryText(row);
    type = static_cast<char>(row.GetNextChar());
    memo = RegistryText(row);
    all_non = row.GetNextUint8();
    order_type = row.GetNextUint8();
    catalyst = row.GetNextUint8();
    row.GetNextBCD(act_price, kBcdPrice);
    row.GetNextBCD(max_asset, kBcdMoney);
    mm = row.GetNextUint8();
    ext_id = row.GetNextUint32();
    i_code = RegistryText(row);
    // Zero days with dcc "CLR" give "C", zero days without dcc give "0", and two days give "2"
    // whatever dcc holds.
    settl_text = delivery_days < 1 && !dcc.isEmpty() ? dcc.left(1) : QString::number(delivery_days);
    issue_code = GetIssueCodeS(issue_name, i_code);
    action = 'U';
}

void CMMQuoteItem::Clear()
{
    CMMQuoteData::Clear();
    SetBcdZero(amount.amount, kBcdPrice);
    modified = false;
    error_mark = 0;
    action = 'N';
}

void CMMQuoteItem::SetAmountFromPrice(const QString& viewCurrency)
{
    amount.rate = CurRate(viewCurrency);
    amount.rate.Lookup();
    CopyBcd(amount.amount, price, kBcdPrice);
}

bool operator<(const CMMQuoteItem& a, const CMMQuoteItem& b)
{
    const int c = CompareBcd(a.amount.amount, kBcdPrice, b.amount.amount, kBcdPrice);
    if (a.type == 'B')
        return c > 0;
    const bool aZero = IsBcdZero(a.amount.amount, kBcdPrice);
    const bool bZero = IsBcdZero(b.amount.amount, kBcdPrice);
    // Asks of 0, 101 and 100 sort as 100, 101, 0; two zeros compare false both ways, as the sort
    // requires of equal elements.
    if (aZero || bZero)
        return !aZero && bZero;
    return c < 0;
}
