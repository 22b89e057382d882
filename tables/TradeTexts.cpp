#include "tables/TradeTexts.h"

#include "link/XHandle.h"
#include "tables/IssuesWideDataObject.h"

#include <cstdio>

QString TradeDecimalText(const void* number, BcdFormat format, int decimals)
{
    char text[BcdTextCapacity(kBcdWide, 16) + 8];
    if (BcdDigits(format) > BcdDigits(kBcdWide) || decimals > 16)
        return {};
    BcdToTextA(text, number, format, decimals);
    return QString::fromLatin1(text);
}

namespace {

QString Print(const char* format, const Moment& m)
{
    char text[64];
    std::snprintf(text, sizeof text, format, unsigned{m.day}, unsigned{m.month}, unsigned{m.year} % 100u,
                  unsigned{m.hour}, unsigned{m.minute}, unsigned{m.second}, unsigned{m.hundredths});
    return QString::fromLatin1(text);
}

}  // namespace

QString TradeDateText(const Moment& moment) { return Print("%02u/%02u/%02u", moment); }

QString TradeDateTimeText(const Moment& moment)
{
    return IsMomentNull(moment) ? QString() : Print("%02u/%02u/%02u %02u:%02u:%02u", moment);
}

QString TradeDateTimeShortText(const Moment& moment)
{
    return IsMomentNull(moment) ? QString() : Print("%02u/%02u/%02u %02u:%02u", moment);
}

QString TradeDateTimeCsText(const Moment& moment)
{
    return IsMomentNull(moment) ? QString() : Print("%02u/%02u/%02u %02u:%02u:%02u.%02u", moment);
}

QString TradeCharText(char c) { return c ? QString(QChar(static_cast<unsigned char>(c))) : QString(); }

bool FindListedIssueType(const QString& issueName, int& issueType)
{
    CIssuesWideItem issue(issueName);
    if (!g_pIssuesWideDataObject || !g_pIssuesWideDataObject->Find(issue))
        return false;
    issueType = static_cast<int>(issue.issue_type);
    return true;
}

bool ConvertTradePrice(const QString& issueName, const QString& priceCurrency, const void* price, const CurRate* rate,
                       void* out)
{
    SetBcdZero(out, kBcdPrice);
    int issueType = 0;
    if (!FindListedIssueType(issueName, issueType))
        return false;
    if (!rate || !rate->IsValid() || issueType == 1 || issueType == 4 || IsBcdZero(price, kBcdPrice)) {
        CopyBcd(out, price, kBcdPrice);
        return true;
    }
    CurRate source(priceCurrency);
    source.Lookup();
    if (!source.IsValid())
        return false;
    // A rate that cannot serve (the display currency's reference has none) is a price that cannot
    // be shown, never an error thrown out of a list cell or a sort.
    try {
        std::uint8_t converted[8] = {};
        if (!IsResultOk(ConvertCurrencyAmount(*rate, kBcdPrice, source, price, converted)))
            return false;
        CopyBcd(out, converted, kBcdPrice);
        return true;
    } catch (const XHandle&) {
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
