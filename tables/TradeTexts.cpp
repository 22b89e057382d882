/*
 * Formats trade decimals and converts trade prices into a display currency. A conversion takes the
 * instrument's type and the rates from a TradePriceLookups object: the plain one asks the tables
 * each time, while a caller converting many rows can pass one that remembers. Failure is reported
 * as false with a zero price.
 */
#include "tables/TradeTexts.h"

#include "link/XHandle.h"
#include "tables/IssuesWideDataObject.h"

QString TradeDecimalText(const void* number, BcdFormat format, int decimals)
{
    char text[BcdTextCapacity(kBcdWide, 16) + 8];
    // The buffer is sized for the widest format with 16 decimals; a larger request gets an empty
    // text instead of overrunning it.
    if (BcdDigits(format) > BcdDigits(kBcdWide) || decimals > 16)
        return {};
    BcdToTextA(text, number, format, decimals);
    return QString::fromLatin1(text);
}

// Through unsigned char the byte 0xC0 becomes U+00C0 rather than a negative value.
QString TradeCharText(char c) { return c ? QString(QChar(static_cast<unsigned char>(c))) : QString(); }

bool FindListedIssueType(const QString& issueName, int& issueType)
{
    CIssuesWideItem issue(issueName);
    if (!g_pIssuesWideDataObject || !g_pIssuesWideDataObject->Find(issue))
        return false;
    issueType = static_cast<int>(issue.issue_type);
    return true;
}

bool TradePriceLookups::IssueType(const QString& issueName, int& issueType)
{
    return FindListedIssueType(issueName, issueType);
}

CurRate TradePriceLookups::Rate(const QString& code)
{
    CurRate rate(code);
    rate.Lookup();
    return rate;
}

double TradePriceLookups::ReferenceRate(const CurRate& target) { return ReferenceRateOf(target); }

bool ConvertTradePrice(const QString& issueName, const QString& priceCurrency, const void* price, const CurRate* rate,
                       void* out)
{
    TradePriceLookups lookups;
    return ConvertTradePrice(issueName, priceCurrency, price, rate, out, lookups);
}

bool ConvertTradePrice(const QString& issueName, const QString& priceCurrency, const void* price, const CurRate* rate,
                       void* out, TradePriceLookups& lookups)
{
    // Cleared first so that each failing return leaves zero; out must therefore not be the same
    // memory as price.
    SetBcdZero(out, kBcdPrice);
    int issueType = 0;
    if (!lookups.IssueType(issueName, issueType))
        return false;
    // Tested after the instrument lookup, so an unlisted name fails even when no conversion would
    // be needed.
    if (!rate || !rate->IsValid() || issueType == 1 || issueType == 4 || IsBcdZero(price, kBcdPrice)) {
        CopyBcd(out, price, kBcdPrice);
        return true;
    }
    const CurRate source = lookups.Rate(priceCurrency);
    if (!source.IsValid())
        return false;
    // A rate that cannot serve (the display currency's reference has none) is a price that cannot
    // be shown, never an error thrown out of a list cell or a sort.
    try {
        std::uint8_t converted[8] = {};
        // Passed as a callable, so the reference rate is looked up only if the conversion asks for
        // it.
        const auto reference = [&] { return lookups.ReferenceRate(*rate); };
        if (!IsResultOk(ConvertCurrencyAmount(*rate, reference, kBcdPrice, source, price, converted)))
            return false;
        CopyBcd(out, converted, kBcdPrice);
        return true;
    } catch (const XHandle&) {
        // The result was built in a local buffer, so out is still zero here. Other exception types
        // pass through to the caller.
        return false;
    }
}

QString ConvertedTradePriceText(const QString& issueName, const QString& priceCurrency, const void* price,
                                const CurRate* rate)
{
    std::uint8_t converted[8];
    if (!ConvertTradePrice(issueName, priceCurrency, price, rate, converted))
        return {};
    return TradeDecimalText(converted, kBcdPrice);
}
