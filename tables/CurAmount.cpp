/*
 * Re-expresses a stored price in other currencies. Conversions start from the stored amount and
 * its rate, so repeated conversions for showing do not build up rounding errors.
 */
#include "tables/CurAmount.h"

#include "tables/ValueText.h"

CurAmount::CurAmount()
{
    SetBcdZero(amount, kBcdPrice);
    SetBcdZero(shown, kBcdPrice);
}

void CurAmount::Reexpress(const CurRate& target, std::uint8_t* out) const
{
    // Built in a local buffer because out may be the amount itself.
    std::uint8_t result[8] = {};
    if (!IsBcdZero(amount, kBcdPrice) && !IsResultOk(ConvertCurrencyAmount(target, kBcdPrice, rate, amount, result)))
        SetBcdZero(result, kBcdPrice);
    CopyBcd(out, result, kBcdPrice);
}

std::uint8_t* CurAmount::SetRate(const CurRate& newRate, bool show)
{
    if (show) {
        Reexpress(newRate, shown);
        return shown;
    }
    Reexpress(newRate, amount);
    // Replaced only after the conversion, which needs the old rate as its source.
    rate = newRate;
    return amount;
}

std::uint8_t* CurAmount::ToCurrency(const QString& code)
{
    CurRate target(code);
    // For its own currency the amount is copied without using a rate, so the lookup can be
    // skipped.
    if (code != rate.currency)
        target.Lookup();
    Reexpress(target, shown);
    return shown;
}

std::uint8_t* CurAmount::ToCurrencyRounded(const QString& code, int digits)
{
    ToCurrency(code);
    QString text;
    FormatPriceText(text, digits, shown);
    if (text.isEmpty() || !IsResultOk(BcdFromTextW(shown, kBcdPrice, text.toStdU16String().c_str())))
        SetBcdZero(shown, kBcdPrice);
    return shown;
}
