#pragma once
// A price together with the currency it is expressed in, so that a price typed in one view currency
// survives a change of view currency and is converted into the instrument's own currency, cut to the
// instrument's precision, only when the order is composed. Conversions of a non-zero amount with an
// invalid rate throw as ConvertCurrencyAmount does; zero never consults a rate.
#include "link/Bcd.h"
#include "link/ResultCodes.h"
#include "tables/CurRate.h"

#include <QString>

#include <cstdint>

class CurAmount {
public:
    CurAmount();

    // Show mode: `shown` := the amount re-expressed for newRate, the amount and its rate stay; returns
    // `shown`. Keep mode: the amount is re-expressed for newRate in place and newRate becomes its rate;
    // returns `amount`.
    std::uint8_t* SetRate(const CurRate& newRate, bool show);
    // `shown` := the amount in the currency of the code (its rate looked up); the amount stays.
    std::uint8_t* ToCurrency(const QString& code);
    // ToCurrency, printed with `digits` digits in a row (at most five decimals, fewer when the integer
    // digits use the precision up) and read back.
    std::uint8_t* ToCurrencyRounded(const QString& code, int digits);

    std::uint8_t amount[8] = {};  // 16.5, in the currency of rate
    std::uint8_t shown[8] = {};   // 16.5, the last re-expression
    CurRate rate;

private:
    // out := amount in target's currency. A result the format cannot hold leaves zero.
    void Reexpress(const CurRate& target, std::uint8_t* out) const;
};
