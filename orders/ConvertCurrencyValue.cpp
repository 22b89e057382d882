/*
 * Moves a price or an amount from one currency to another by looking up both rates and converting
 * into a scratch buffer that replaces the caller's value only on success. The text overload parses
 * into a number and hands it to the number overload, which relies on ConvertCurrencyExact for the
 * arithmetic and then rounds through the displayed text. False therefore means that the input
 * still stands, whether it needed no conversion or could not be converted.
 */
#include "orders/ConvertCurrencyValue.h"

#include "link/Bcd.h"
#include "link/XHandle.h"
#include "tables/CurRate.h"
#include "tables/IssuePrice.h"
#include "tables/IssuesWideItem.h"

namespace {

BcdFormat ConvertedValueFormat(int kind) { return kind == kConvertAmount ? kBcdMoney : kBcdPrice; }

// The value as the dialogs show it: a price with the instrument's precision, an amount with its decimals.
QString ConvertedValueText(const void* value, int kind, const CIssuesWideItem& issue)
{
    if (kind == kConvertAmount) {
        char text[BcdTextCapacity(kBcdMoney)];
        BcdToTextA(text, value, kBcdMoney);
        return QString::fromLatin1(text);
    }
    QString text;
    FormatIssuePriceText(kBcdPrice, value, text, issue);
    return text;
}

}  // namespace

bool ConvertCurrencyExact(void* value, const QString& fromCurrency, const QString& toCurrency, BcdFormat format)
{
    if (fromCurrency == toCurrency)
        return false;
    CurRate from(fromCurrency);
    CurRate to(toCurrency);
    if (!from.Lookup() || !from.IsValid() || !to.Lookup() || !to.IsValid())
        return false;
    // The result is built apart from the input, so a failure or an exception halfway leaves the
    // caller's value whole.
    std::uint8_t converted[16] = {};
    try {
        if (ConvertCurrencyAmount(to, format, from, value, converted) != kResultOk)
            return false;
    } catch (const XHandle&) {
        // A reference currency without a usable rate: not converted.
        return false;
    }
    CopyBcd(value, converted, format);
    return true;
}

bool ConvertCurrencyValue(void* value, const QString& fromCurrency, const CIssuesWideItem& issue,
                          const QString& toCurrency, int kind)
{
    // For another kind the answer only says whether both rates are usable; the value is never
    // read, so its format does not matter.
    if (kind != 0 && kind != 1 && kind != 2) {
        if (fromCurrency == toCurrency)
            return false;
        CurRate from(fromCurrency);
        CurRate to(toCurrency);
        return from.Lookup() && from.IsValid() && to.Lookup() && to.IsValid();
    }
    const BcdFormat format = ConvertedValueFormat(kind);
    std::uint8_t converted[16] = {};
    CopyBcd(converted, value, format);
    if (!ConvertCurrencyExact(converted, fromCurrency, toCurrency, format))
        return false;
    // Read back from the text the instrument shows, so the value carries its precision; a value the
    // precision cannot show stays as converted.
    const QString text = ConvertedValueText(converted, kind, issue);
    // If the instrument shows 12.34567 as 12.35, then 12.35 is what gets stored. Without this step
    // the number could differ from the price the user sees.
    std::uint8_t shown[16] = {};
    if (!text.isEmpty() && BcdFromTextW(shown, format, reinterpret_cast<const char16_t*>(text.utf16())) == kResultOk)
        CopyBcd(converted, shown, format);
    CopyBcd(value, converted, format);
    return true;
}

bool ConvertCurrencyValue(QString& value, const QString& fromCurrency, const CIssuesWideItem& issue,
                          const QString& toCurrency, int kind)
{
    const BcdFormat format = ConvertedValueFormat(kind);
    std::uint8_t number[16] = {};
    // Grouping spaces are taken out of a copy, since the caller's text must survive a failed parse
    // with its spacing intact.
    const QString plain = QString(value).remove(u' ');
    if (plain.isEmpty() || BcdFromTextW(number, format, reinterpret_cast<const char16_t*>(plain.utf16())) != kResultOk)
        return false;
    if (!ConvertCurrencyValue(number, fromCurrency, issue, toCurrency, kind))
        return false;
    // Another kind keeps its text exactly as typed, spaces included, and still returns true.
    if (kind == 0 || kind == 1 || kind == 2)
        value = ConvertedValueText(number, kind, issue);
    return true;
}
