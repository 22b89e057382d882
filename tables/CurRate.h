#pragma once
// The rate of one currency, used by every amount conversion: a listed currency's rate against the
// base currency, or the user-defined currency's rate against its reference currency.
#include "link/Bcd.h"
#include "link/ResultCodes.h"

#include <QString>

#include <cstdint>
#include <functional>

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

// The version of what converted prices are made from: the currency lists' rates, the user-defined
// currency, the base currency and the instruments' kinds and price currencies. It changes whenever
// any of them may have changed (and when another list takes a global list's place), so a key
// converted under one version serves as long as the version stays. Never 0.
std::uint64_t ConversionInputsVersion();
// Called by the lists above when a row they hold changes in a way conversions see.
void ConversionInputsChanged();

// A key a row converts from its own fields (a price in US dollars, say), kept with the version of
// the conversion inputs it was made under. A copy or an assignment of the row starts without it:
// the copy's fields may be changed afterwards, and it converts for itself. Rows keep keys only
// inside a table's own placement of rows (see RowPlacement), under the registry lock.
template <class Key>
class ConvertedKey {
public:
    ConvertedKey() = default;
    ConvertedKey(const ConvertedKey&) {}
    ConvertedKey& operator=(const ConvertedKey&)
    {
        version_ = 0;
        return *this;
    }
    // The key made under `version`, or null.
    const Key* Get(std::uint64_t version) const { return version != 0 && version_ == version ? &key_ : nullptr; }
    void Set(std::uint64_t version, const Key& key) const
    {
        key_ = key;
        version_ = version;
    }

private:
    mutable Key key_{};
    mutable std::uint64_t version_ = 0;
};

// Converts an amount of `format` from the source's currency into the target's. The same currency
// is copied without a test. Otherwise an invalid rate throws (see CurRate::CheckValid), and so
// does a target whose reference currency has no usable rate; a result the format cannot hold is
// returned as the error code with the output untouched.
ResultCode ConvertCurrencyAmount(const CurRate& target, BcdFormat format, const CurRate& source, const void* amount,
                                 void* out);
// As above, with the rate of the currency the target refers to given by `reference` (asked only when
// the conversion needs it; it throws as ReferenceRateOf does).
ResultCode ConvertCurrencyAmount(const CurRate& target, const std::function<double()>& reference, BcdFormat format,
                                 const CurRate& source, const void* amount, void* out);
// The rate of the currency the target refers to (1 for the base currency measured in itself); throws
// XHandle kind 2 when it has none that serves.
double ReferenceRateOf(const CurRate& target);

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
