#pragma once
// The rate of one currency, used by every amount conversion: a listed currency's rate against the
// base currency, or the user-defined currency's rate against its reference currency.
#include "link/Bcd.h"
#include "link/ResultCodes.h"

#include <QString>

#include <cstdint>

// Longest wait of a lookup for the currency list's first load.
inline constexpr std::uint32_t kCurrencyListWait = 12000;

class CurRate {
public:
    CurRate();
    explicit CurRate(const QString& code) : CurRate() { currency = code; }

    // Fills the rate of `currency` from the list or the user-defined currency; 1 when found. Waits
    // (at most kCurrencyListWait) for the list's first load unless this thread holds the registry
    // lock, in which case it uses what is loaded. A rate of zero or below leaves the value invalid.
    int Lookup();
    // invalid := rate <= 0 (or not a number).
    void SetRate(double value);
    // Throws XHandle kind 2 "CurRate" (line 22) with the code as UTF-16 with its NUL when invalid.
    void CheckValid() const;
    bool IsValid() const { return invalid == 0; }

    std::int32_t invalid = 1;
    QString currency;
    double rate = 0.0;
    QString base_currency;
};

// The code of the currency the listed rates refer to: the value of the base currency list's record
// 0, which becomes that list's current record; empty while unknown.
QString GetBaseCurrencyCode();

// Converts an amount of `format` from the source's currency into the target's. The same currency
// is copied without a test. Otherwise an invalid rate throws (see CurRate::CheckValid), and so
// does a target whose reference currency has no usable rate; a result the format cannot hold is
// returned as the error code with the output untouched.
ResultCode ConvertCurrencyAmount(const CurRate& target, BcdFormat format, const CurRate& source, const void* amount,
                                 void* out);

// 1 once the colour list's replication has ended, 0 when the wait fails or timed out. Throws
// XHandle kind 5 (line 16) when that list cannot be waited for.
int WaitCurrencyListReady(std::uint32_t milliseconds = kCurrencyListWait);

// out (money) := price (price format) x quantity (quantity format) x target rate / source rate,
// rates in the rate format. 0 or the first failing step's code; out is written only on success.
ResultCode DecimalMultiply(const void* sourceRate, void* out, const void* price, const void* quantity,
                           const void* targetRate);
// out (money) := (price / 100 x nominal + accrued) x target rate / source rate x quantity; nominal
// and accrued in the price format. 0 or the first failing step's code; out written only on success.
ResultCode ComputePercentAmount(const void* quantity, const void* nominal, const void* price, const void* targetRate,
                                void* out, const void* sourceRate, const void* accrued);
