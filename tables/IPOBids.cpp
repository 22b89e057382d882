/*
 * Keeps one issue's bids sorted by settlement pair and formats their cells. Insert, update and
 * delete drop records that are not of side B, let the base class change the table, then post a
 * change code of 0, 1 or 2 to m_pNotifyWnd. GetKeyFrom and GetKeyTo share one bound built from
 * m_strIssue, so the issue must be set before the bounds are asked for.
 */
#include "tables/IPOBids.h"

#include "tables/CurRate.h"
#include "tables/QuoteIssue.h"
#include "tables/QuoteItem.h"
#include "tables/SettlPair.h"
#include "tables/ValueText.h"

std::uint8_t IPOYieldMode = 0;

namespace {

QString BidAmountText(const void* amount)
{
    char text[BcdTextCapacity(kBcdMoney, 2) + 2];
    BcdToTextA(text, amount, kBcdMoney, 2);
    return QString::fromLatin1(text);
}

}  // namespace

bool operator<(const CIPOItem& a, const CIPOItem& b)
{
    if (const int c = QString::compare(a.settl_pair, b.settl_pair, Qt::CaseSensitive); c != 0)
        return c < 0;
    // Ids compare as unsigned, so a negative one sorts last within its pair: -1 becomes 4294967295
    // and follows 5.
    return static_cast<std::uint32_t>(a.id) < static_cast<std::uint32_t>(b.id);
}

void CIPOItem::GetColumnText(int column, QString& text, const CurRate* rate) const
{
    // Cleared first because several cases break without writing: a zero price or quantity, or an
    // issue that is not found, shows as an empty cell.
    text.clear();
    switch (column) {
    case 1: text = OrderKindText(order_type, catalyst, e_s, all_non, leave); break;
    case 2: {
        if (IsBcdZero(price, kBcdPrice))
            break;
        CIssuesWideItem issue(issue_name);
        if (!LookupIssue(issue))
            break;
        std::uint8_t converted[8];
        // A failed conversion leaves the price cell empty, unlike the amount in column 4, which
        // falls back to the stored figure.
        if (ConvertIssuePrice(issue, rate, converted, price))
            FormatIssuePriceText(kBcdPrice, converted, text, issue);
        break;
    }
    case 3:
        if (!IsBcdZero(qty, kBcdQuantity))
            FormatQuantityShort(text, qty, false);
        break;
    case 4: {
        if (IsBcdZero(max_asset, kBcdMoney))
            break;
        CIssuesWideItem issue(issue_name);
        if (!LookupIssue(issue))
            break;
        CSettlPairItem pair(issue.depo_accounts, settl_pair);
        CurRate pairRate;
        if (LookupSettlPair(pair)) {
            pairRate.currency = QString::fromLatin1(pair.curr_code);
            pairRate.Lookup();
        }
        std::uint8_t converted[13];
        // Conversion needs a valid view rate, a valid rate for the pair's currency and
        // IPOYieldMode off; if one is missing or the conversion fails, control drops to the
        // unconverted amount below.
        if (rate && rate->IsValid() && pairRate.IsValid() && !IPOYieldMode &&
            ConvertCurrencyAmount(*rate, kBcdMoney, pairRate, max_asset, converted) == kResultOk) {
            text = BidAmountText(converted);
            break;
        }
        text = BidAmountText(max_asset);
        break;
    }
    default: GetExportText(text, column); break;
    }
}

CIPODataObject::CIPODataObject(StreamRegistry& registry) : Base(kQuoteTable, kOwnOrderColumns, kOwnOrderKey, registry)
{
}

void CIPODataObject::InsertItem(const CIPOItem& item)
{
    if (!IsBid(item))
        return;
    Base::InsertItem(item);
    PostWatchChanged(m_pNotifyWnd, this, 0);
}

void CIPODataObject::UpdateItem(const CIPOItem& item)
{
    if (!IsBid(item))
        return;
    Base::UpdateItem(item);
    PostWatchChanged(m_pNotifyWnd, this, 1);
}

void CIPODataObject::DeleteItem(const CIPOItem& item)
{
    if (!IsBid(item))
        return;
    Base::DeleteItem(item);
    PostWatchChanged(m_pNotifyWnd, this, 2);
}

const char* CIPODataObject::GetKeyRange(char* buffer) const { return OwnOrderKeyBound(buffer, m_strIssue, false); }

void CIPODataObject::GetCellText(int column, QString& text) const { m_current.GetExportText(text, column); }

void CIPODataObject::GetDisplayText(int column, QString& text) const { GetDisplayText(column, text, nullptr); }

void CIPODataObject::GetDisplayText(int column, QString& text, const CurRate* rate) const
{
    m_current.GetColumnText(column, text, rate);
}

QString CIPODataObject::GetTableName() const { return QString::fromLatin1(kQuoteTable); }

template class CQuoteSingle<CIPODataObject>;
