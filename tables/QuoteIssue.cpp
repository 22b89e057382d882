#include "tables/QuoteIssue.h"

#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/PriceTexts.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// A listed rate as last read, kept per thread by its code and the version of the conversion inputs
// it was read under: a list reads the same few rates for every quote it paints, and the rates
// change far more seldom than the list paints.
struct KeptRate {
    const void* list = nullptr;
    std::uint64_t version = 0;
    QString code;
    bool listed = false;
    std::uint8_t rate[8]{};
};

bool ReadListedRate(const QString& code, std::uint8_t (&rate)[8], std::uint64_t& version)
{
    // The rate's text is read where it is held (a record copy per cell is too much for a list), with
    // the version under the same lock: the list counts a change before it makes it.
    std::u16string text;
    if (!g_pCurrencyDataObject->VisitCode(code, [&](const CCurrencyItem& item) {
            version = ConversionInputsVersion();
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

}  // namespace

bool ListedRate(const QString& code, std::uint8_t (&rate)[8])
{
    SetBcdZero(rate, kBcdRate);
    if (!g_pCurrencyDataObject)
        return false;
    std::uint64_t version = ConversionInputsVersion();
    thread_local KeptRate kept[4];
    thread_local unsigned next = 0;
    for (const KeptRate& k : kept)
        if (k.version == version && k.list == g_pCurrencyDataObject && k.code == code) {
            std::copy(std::begin(k.rate), std::end(k.rate), rate);
            return k.listed;
        }
    KeptRate& slot = kept[next++ % std::size(kept)];
    slot.listed = ReadListedRate(code, rate, version);
    std::copy(std::begin(rate), std::end(rate), slot.rate);
    slot.code = code;
    slot.list = g_pCurrencyDataObject;
    slot.version = version;
    return slot.listed;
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
    QString text;
    QuotePriceText(text, issueName, price, rate, oneMore);
    return text;
}

void QuotePriceText(QString& text, const QString& issueName, const void* price, const CurRate* rate, bool oneMore)
{
    // The instrument's precision and price currency, read where the row is held: a list shows a
    // price per quote.
    int prec = 0;
    int frac = 0;
    QString priceCurrency;
    const bool known = g_pIssuesWideDataObject && g_pIssuesWideDataObject->VisitIssue(issueName, [&](const CIssuesWideItem& issue) {
        prec = issue.prec;
        frac = issue.frac;
        if (rate && rate->IsValid())
            priceCurrency = issue.price_currency;
    });
    if (!known || !rate || !rate->IsValid()) {
        FormatPriceByPrecision(kBcdPrice, price, text, known ? prec : 0, known ? frac : 0);
        return;
    }
    CurRate source(priceCurrency);
    source.Lookup();
    std::uint8_t converted[8];
    if (source.IsValid() && source.currency != rate->currency &&
        ConvertCurrencyAmount(*rate, kBcdPrice, source, price, converted) == kResultOk) {
        FormatPriceByPrecision(text, prec, frac, oneMore, kBcdPrice, converted);
        return;
    }
    FormatPriceByPrecision(text, prec, frac, false, kBcdPrice, price);
}
