/*
 * Finds currency rates and converts packed decimal amounts with them. Lookup fills a CurRate from
 * the currency list or, when the code is not there, from the user's own currency settings.
 * ConvertCurrencyAmount combines the target, source and reference rates in floating point and
 * throws when a rate it needs is invalid. The two amount functions at the end take the rates as
 * arguments and stay in decimal arithmetic. A version counter tells callers when earlier
 * conversion results may be out of date.
 */
#include "tables/CurRate.h"

#include "link/XHandle.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/IssuesWideDataObject.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The leading part of the text that forms a decimal number; 0 when none or not finite.
double ReadRateText(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    const char* first = bytes.c_str();
    const char* last = first + bytes.size();
    // from_chars does not accept a leading plus sign, so it is skipped here.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    // Parsing stops at the first character that does not fit, so "1.25 x" gives 1.25. The fixed
    // format takes no exponent: "1e5" gives 1.
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    if (error != std::errc() || end == first || !std::isfinite(value))
        return 0.0;
    return value;
}

constexpr BcdFormat kWork = kBcdWide;

std::atomic<std::uint64_t> g_conversionVersion{1};

}  // namespace

void ConversionInputsChanged() { ++g_conversionVersion; }

std::uint64_t ConversionInputsVersion()
{
    // The global lists are set by the application (and by tests): one that takes another's place
    // is a change too.
    // Asked for every cell a list paints, so the lists seen before are compared without a lock.
    static std::mutex mutex;
    static std::atomic<const void*> seen[3] = {};
    // Only the list pointers are compared. A change inside a list goes unnoticed here and must be
    // reported through ConversionInputsChanged.
    const void* now[3] = {g_pCurrencyDataObject, g_pBaseCurrencyDataObject, g_pIssuesWideDataObject};
    const auto same = [&] {
        for (std::size_t i = 0; i < std::size(now); ++i)
            if (seen[i].load() != now[i])
                return false;
        return true;
    };
    if (!same()) {
        std::lock_guard lock(mutex);
        // Checked again under the mutex, so a thread that waited while another recorded the same
        // change does not count it twice.
        if (!same()) {
            // Counted before the lists are marked seen: whoever finds them seen finds the new version.
            ++g_conversionVersion;
            for (std::size_t i = 0; i < std::size(now); ++i)
                seen[i].store(now[i]);
        }
    }
    return g_conversionVersion.load();
}

CurRate::CurRate() : base_currency(GetBaseCurrencyCode()) {}

// A valid list entry for the target's base currency wins; the fixed 1.0 is only the fallback.
double ReferenceRateOf(const CurRate& target)
{
    CurRate reference(target.base_currency);
    reference.Lookup();
    if (reference.IsValid())
        return reference.rate;
    // The base currency measured in itself, even when the list does not carry it.
    if (!target.base_currency.isEmpty() && target.base_currency == GetBaseCurrencyCode())
        return 1.0;
    // Throws, since the reference was just found invalid; the return below only completes the
    // function.
    reference.CheckValid();
    return 0.0;
}

void CurRate::SetRate(double value)
{
    rate = value;
    // Zero, negative, infinite and NaN values are still stored in rate but flagged invalid.
    invalid = (std::isfinite(value) && value > 0) ? 0 : 1;
}

int CurRate::Lookup()
{
    // A thread that already holds the table lock takes the list as it stands, since waiting with
    // the lock held could keep out the very updates it waits for.
    if (g_pCurrencyDataObject && !TableLock::HeldByThisThread())
        g_pCurrencyDataObject->WaitSynchronized(kCurrencyListWait);
    // Cleared first, so a lookup that finds nothing leaves an invalid zero rate rather than the
    // previous one.
    invalid = 1;
    rate = 0.0;
    base_currency = GetBaseCurrencyCode();
    if (g_pCurrencyDataObject) {
        if (const auto item = g_pCurrencyDataObject->FindCode(currency)) {
            rate = ReadRateText(item->item_value);
            base_currency = GetBaseCurrencyCode();
            invalid = (base_currency.isEmpty() || !(rate > 0)) ? 1 : 0;
            // 1 means the code was found, not that its rate is usable: a listed code with
            // unreadable rate text returns 1 with invalid set, and the user's settings are not
            // tried. Callers must still check validity.
            return 1;
        }
    }
    const QString code = GetUserCurrencyCode();
    const QString rateText = GetUserCurrencyRate();
    const QString reference = GetUserCurrencyCurr();
    if (!code.isEmpty() && code == currency && !rateText.isEmpty() && !reference.isEmpty()) {
        const double userRate = ReadRateText(rateText);
        // The user's rate is stated the other way round and is inverted: a setting of 4 gives
        // 0.25. Unreadable or non-positive text gives 0, which SetRate marks invalid.
        SetRate(userRate > 0 ? 1.0 / userRate : 0.0);
        base_currency = reference;
        if (base_currency.isEmpty())
            invalid = 1;
        return 1;
    }
    return 0;
}

void CurRate::CheckValid() const
{
    if (IsValid())
        return;
    std::vector<char16_t> payload(currency.utf16(), currency.utf16() + currency.size());
    // The terminating zero is part of the payload, and its size is given in bytes: "EUR" makes 4
    // units, 8 bytes.
    payload.push_back(u'\0');
    throw XHandle(2, 22, "CurRate", payload.data(), static_cast<int>(payload.size() * sizeof(char16_t)));
}

QString GetBaseCurrencyCode()
{
    CBaseCurrencyDataObject* list = g_pBaseCurrencyDataObject;
    if (!list)
        return {};
    // Selected and read in one hold of the lock: no other selection comes between.
    TableLock lock(list->Lock());
    if (!list->SelectItem(0))
        return {};
    return list->Current().item_value;
}

ResultCode ConvertCurrencyAmount(const CurRate& target, BcdFormat format, const CurRate& source, const void* amount,
                                 void* out)
{
    // Passed as a function so that the reference lookup, which may wait or throw, runs only if the
    // conversion really needs it.
    return ConvertCurrencyAmount(target, [&target] { return ReferenceRateOf(target); }, format, source, amount, out);
}

ResultCode ConvertCurrencyAmount(const CurRate& target, const std::function<double()>& reference, BcdFormat format,
                                 const CurRate& source, const void* amount, void* out)
{
    // The same currency is copied unchanged before any validity check, so it works even when
    // neither rate is valid.
    if (source.currency == target.currency) {
        CopyBcd(out, amount, format);
        return kResultOk;
    }
    source.CheckValid();
    target.CheckValid();
    double x = 0.0;
    if (const ResultCode rc = BcdToDouble(x, amount, format); !IsResultOk(rc))
        return rc;
    // With reference 1, target rate 2 and source rate 4, an amount of 100 becomes 50. CheckValid
    // has run on both rates before the division.
    const double value = reference() * target.rate * x / source.rate;
    std::uint8_t result[kMaxBcdDigits / 2 + 1] = {};
    // Goes through a local buffer, so out keeps its old content when the result does not fit the
    // format.
    if (const ResultCode rc = BcdFromDouble(result, format, value); !IsResultOk(rc))
        return rc;
    CopyBcd(out, result, format);
    return kResultOk;
}

int WaitCurrencyListReady(std::uint32_t milliseconds)
{
    if (!g_pCurrencyListForColors)
        return 0;
    // 0 stands both for a list that does not exist and for one not replicated in time.
    return g_pCurrencyListForColors->WaitReplicated(milliseconds) ? 1 : 0;
}

// Computes price × quantity × target rate / source rate: 10 × 5 with rates 2 and 4 gives 25.
// Intermediate values use the wide format, and out is written only when every step succeeds. Note
// the argument order, with the source rate first and the target rate last.
ResultCode DecimalMultiply(const void* sourceRate, void* out, const void* price, const void* quantity,
                           const void* targetRate)
{
    std::uint8_t t1[BcdByteCount(kWork)];
    std::uint8_t t0[BcdByteCount(kWork)];
    std::uint8_t result[BcdByteCount(kBcdMoney)];
    if (const ResultCode rc = DivideBcd(t1, kWork, targetRate, kBcdRate, sourceRate, kBcdRate); !IsResultOk(rc))
        return rc;
    if (const ResultCode rc = MultiplyBcd(t0, kWork, price, kBcdPrice, quantity, kBcdQuantity); !IsResultOk(rc))
        return rc;
    if (const ResultCode rc = MultiplyBcd(result, kBcdMoney, t0, kWork, t1, kWork); !IsResultOk(rc))
        return rc;
    CopyBcd(out, result, kBcdMoney);
    return kResultOk;
}

// Computes (price / 100 × nominal + accrued) × target rate / source rate × quantity. Price 98,
// nominal 1000, accrued 5, equal rates and quantity 10 give 980 + 5 = 985, then 9850. Accrued is
// therefore an amount per unit in the source currency.
ResultCode ComputePercentAmount(const void* quantity, const void* nominal, const void* price, const void* targetRate,
                                void* out, const void* sourceRate, const void* accrued)
{
    std::uint8_t cent[BcdByteCount(kWork)];
    std::uint8_t t1[BcdByteCount(kWork)];
    std::uint8_t t2[BcdByteCount(kWork)];
    std::uint8_t t3[BcdByteCount(kWork)];
    std::uint8_t result[BcdByteCount(kBcdMoney)];
    ResultCode rc = BcdFromTextA(cent, kWork, "0.01");
    // Each step runs only if the one before succeeded, so rc keeps the first failure. t2 and t3
    // take turns as result and operand, so no step overwrites a value it is reading.
    if (IsResultOk(rc))
        rc = DivideBcd(t1, kWork, targetRate, kBcdRate, sourceRate, kBcdRate);
    if (IsResultOk(rc))
        rc = MultiplyBcd(t2, kWork, price, kBcdPrice, cent, kWork);
    if (IsResultOk(rc))
        rc = MultiplyBcd(t3, kWork, t2, kWork, nominal, kBcdPrice);
    if (IsResultOk(rc))
        rc = AddBcd(t2, kWork, t3, kWork, accrued, kBcdPrice);
    if (IsResultOk(rc))
        rc = MultiplyBcd(t3, kWork, t2, kWork, t1, kWork);
    if (IsResultOk(rc))
        rc = MultiplyBcd(result, kBcdMoney, t3, kWork, quantity, kBcdQuantity);
    if (!IsResultOk(rc))
        return rc;
    CopyBcd(out, result, kBcdMoney);
    return kResultOk;
}
