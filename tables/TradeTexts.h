#pragma once
// Texts and prices the trade and report rows share: decimals as the lists print them, one-character
// codes, and the price of a trade in the display currency.
#include "link/Bcd.h"
#include "tables/CurRate.h"

#include <QString>

// Leading zeros trimmed, '-' for a negative, the given decimals (-1: the format's own) kept.
QString TradeDecimalText(const void* number, BcdFormat format, int decimals = -1);
// The character as a text; empty for 0.
QString TradeCharText(char c);

// The issue type of the instrument of that name in the instruments table; false when it has none.
bool FindListedIssueType(const QString& issueName, int& issueType);

// What a conversion of a trade price looks up: the instrument's issue type, a currency's rate and the
// rate a display currency refers to. These look up every time; a placement of rows keeps what it
// looked up once (RowPlacement).
class TradePriceLookups {
public:
    virtual ~TradePriceLookups() = default;
    // FindListedIssueType.
    virtual bool IssueType(const QString& issueName, int& issueType);
    // The currency's rate, looked up.
    virtual CurRate Rate(const QString& code);
    // ReferenceRateOf (throws as it does).
    virtual double ReferenceRate(const CurRate& target);
};

// The price of a trade of the instrument in the display currency:
// - the instrument is not in the instruments table: zero, false;
// - no valid display rate, an instrument of issue type 1 or 4, or a zero price: the price, true;
// - else the price converted from its price currency; zero and false when that currency has no
//   rate or the conversion fails.
bool ConvertTradePrice(const QString& issueName, const QString& priceCurrency, const void* price, const CurRate* rate,
                       void* out);
bool ConvertTradePrice(const QString& issueName, const QString& priceCurrency, const void* price, const CurRate* rate,
                       void* out, TradePriceLookups& lookups);
// The converted price with its five decimals; empty when it cannot be had.
QString ConvertedTradePriceText(const QString& issueName, const QString& priceCurrency, const void* price,
                                const CurRate* rate);
