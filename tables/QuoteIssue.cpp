#include "tables/QuoteIssue.h"

#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"

bool ListedRate(const QString& code, std::uint8_t (&rate)[8])
{
    SetBcdZero(rate, kBcdRate);
    if (!g_pCurrencyDataObject)
        return false;
    // The rate's text is read where it is held (a record copy per cell is too much for a list).
    std::u16string text;
    if (!g_pCurrencyDataObject->VisitCode(code, [&](const CCurrencyItem& item) {
            const QStringView value = QStringView(item.item_value).trimmed();
            text.assign(reinterpret_cast<const char16_t*>(value.utf16()), static_cast<std::size_t>(value.size()));
        }))
        return false;
    if (BcdFromTextW(rate, kBcdRate, text.c_str()) != kResultOk) {
        SetBcdZero(rate, kBcdRate);
        return false;
    }
    return !IsBcdZero(rate, kBcdRate);
}

QString ConvertedPriceText(const QString& issueName, const void* price, const CurRate* rate)
{
    CIssuesWideItem issue(issueName);
    if (!LookupIssue(issue))
        return {};
    std::uint8_t shown[8];
    CopyBcd(shown, price, kBcdPrice);
    ConvertIssuePrice(issue, rate, shown, price);
    QString text;
    FormatIssuePriceText(kBcdPrice, shown, text, issue);
    return text;
}

QString QuotePriceText(const QString& issueName, const void* price, const CurRate* rate, bool oneMore)
{
    CIssuesWideItem issue(issueName);
    QString text;
    if (!LookupIssue(issue) || !rate || !rate->IsValid()) {
        FormatIssuePriceText(kBcdPrice, price, text, issue);
        return text;
    }
    CurRate source(issue.price_currency);
    source.Lookup();
    std::uint8_t converted[8];
    if (source.IsValid() && source.currency != rate->currency &&
        ConvertCurrencyAmount(*rate, kBcdPrice, source, price, converted) == kResultOk) {
        FormatIssuePrice(text, issue, oneMore, kBcdPrice, converted);
        return text;
    }
    FormatIssuePrice(text, issue, false, kBcdPrice, price);
    return text;
}
