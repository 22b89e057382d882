#pragma once
// What the quote and order records read of their instrument: the instruments table, prices in the
// view currency, the currency rates of the limit mark and the limit mark's rules themselves.
#include "link/Bcd.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideDataObject.h"
#include "tables/IssuesWideItem.h"
#include "tables/QuoteItem.h"
#include "tables/TokenLists.h"

#include <QString>

#include <cstdint>

// The rate (16.6) of a listed currency, from what the currency list has loaded; never waits. False
// when the currency is not listed or its rate is not a positive number.
bool ListedRate(const QString& code, std::uint8_t (&rate)[8]);

// The price in the view currency by the instrument's precision: empty when the instrument is not
// known; the unconverted price when no conversion applies.
QString ConvertedPriceText(const QString& issueName, const void* price, const CurRate* rate);
// The order book's price text: without a usable view rate or instrument, the plain precision text;
// converted (one more decimal when asked) when the price currency differs from the view currency.
QString QuotePriceText(const QString& issueName, const void* price, const CurRate* rate, bool oneMore);
void QuotePriceText(QString& text, const QString& issueName, const void* price, const CurRate* rate, bool oneMore);

// What the limit mark needs of the instrument and the currency list.
struct LimitMarkIssue {
    int issue_type = 0;
    std::uint8_t nominal[8] = {};        // 16.5
    std::uint8_t lot[8] = {};            // 16.0, the instrument's lot_DBQ
    std::uint8_t usd_rate[8] = {};       // 16.6
    std::uint8_t currency_rate[8] = {};  // 16.6, of the currency the price is in
};
// The mark of a quote under a limit; "+", "±" or empty (also when an amount cannot be formed).
QString ComputeLimitMark(const CQuoteItem& quote, const QuoteLimitTerms& limit, const LimitMarkIssue& issue);
bool LookupQuoteLimit(const QString& myFirm, const QString& contraFirm, QuoteLimitTerms& terms);
