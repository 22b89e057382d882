#include "tables/QuoteIssue.h"

#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/PriceTexts.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// A rate's text read into its number, kept per thread by the text: a list reads the same few rates
// for every quote it paints.
struct ReadRate {
    char16_t text[64];
    std::size_t size = 0;
    bool used = false;
    ResultCode result{};
    std::uint8_t rate[8];
};

ResultCode ReadRateText(const char16_t* text, std::size_t size, std::uint8_t (&rate)[8])
{
    thread_local ReadRate kept[4];
    thread_local unsigned next = 0;
    for (ReadRate& k : kept)
        if (k.used && k.size == size && std::equal(text, text + size, k.text)) {
            std::copy(std::begin(k.rate), std::end(k.rate), rate);
            return k.result;
        }
    ReadRate& slot = kept[next++ % std::size(kept)];
    slot.result = BcdFromTextW(rate, kBcdRate, text);
    std::copy(text, text + size, slot.text);
    slot.size = size;
    std::copy(std::begin(rate), std::end(rate), slot.rate);
    slot.used = true;
    return slot.result;
}

}  // namespace

bool ListedRate(const QString& code, std::uint8_t (&rate)[8])
{
    SetBcdZero(rate, kBcdRate);
    if (!g_pCurrencyDataObject)
        return false;
    // The rate's text is read where it is held (a record copy per cell is too much for a list), onto
    // the stack when it is short, as a rate is.
    char16_t shortText[std::size(ReadRate{}.text)];
    std::size_t shortSize = 0;
    std::u16string longText;
    const char16_t* text = shortText;
    if (!g_pCurrencyDataObject->VisitCode(code, [&](const CCurrencyItem& item) {
            const QStringView value = QStringView(item.item_value).trimmed();
            const auto size = static_cast<std::size_t>(value.size());
            const auto* units = reinterpret_cast<const char16_t*>(value.utf16());
            if (size < std::size(shortText)) {
                std::copy(units, units + size, shortText);
                shortText[size] = u'\0';
                shortSize = size;
                return;
            }
            longText.assign(units, size);
            text = longText.c_str();
        }))
        return false;
    const ResultCode read = text == shortText ? ReadRateText(shortText, shortSize, rate) : BcdFromTextW(rate, kBcdRate, text);
    if (read != kResultOk) {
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
