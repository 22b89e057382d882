// Currency rate texts: the rates of the exchange's currency list (texts of a registry section) and
// the rate of the user-defined currency (typed by the user, kept in the settings), read by every
// amount conversion.
// Input: fields separated by NUL bytes: the listed code, its rate text, the base currency's code,
// the user-defined code, its rate text, its reference code; then an amount (16 digits, 5 decimals).
// Checks: a rate found valid is finite and above zero; a conversion either gives a valid amount,
// refuses with a result code, or throws the designed XHandle; nothing else happens.
#include "link/Bcd.h"
#include "link/XHandle.h"
#include "tables/CurRate.h"
#include "tables/CurrencyDataObject.h"
#include "tables/CurrencyUserSettings.h"
#include "tables/QuoteIssue.h"
#include "tables/WholeTable.h"

#include "FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using fuzz_support::Check;

QString Field(const std::uint8_t* data, std::size_t size, std::size_t& at)
{
    const std::string text = fuzz_support::Field(data, size, at);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void CheckRate(const CurRate& rate)
{
    if (rate.IsValid())
        Check(std::isfinite(rate.rate) && rate.rate > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Lists whose stream never opens (there is no session); rows are put in by hand.
    static CCurrencyDataObject* const listed = new WholeTable<CCurrencyDataObject>(TheStreamRegistry());
    static CBaseCurrencyDataObject* const base = new WholeTable<CBaseCurrencyDataObject>(TheStreamRegistry());

    std::size_t at = 0;
    const QString code = Field(data, size, at);
    const QString rateText = Field(data, size, at);
    const QString baseCode = Field(data, size, at);
    const QString userCode = Field(data, size, at);
    const QString userRate = Field(data, size, at);
    const QString reference = Field(data, size, at);
    std::uint8_t amount[8] = {};
    if (size > at)
        std::memcpy(amount, data + at, std::min<std::size_t>(size - at, sizeof amount));

    // The lookups run under the registry lock, so that they use what is loaded and never wait.
    TableLock lock(listed->Lock());
    CCurrencyItem item(code);
    item.item_value = rateText;
    listed->InsertItem(item);
    CBaseCurrencyItem baseItem;
    baseItem.item_name = baseCode;
    baseItem.item_value = baseCode;
    base->InsertItem(baseItem);
    g_pCurrencyDataObject = listed;
    g_pBaseCurrencyDataObject = base;
    SetUserCurrency(userCode, userRate, reference);

    std::uint8_t listedRate[8];
    if (ListedRate(code, listedRate))
        Check(ValidateBcd(listedRate, kBcdRate) == kResultOk && !IsBcdZero(listedRate, kBcdRate));

    CurRate source(code);
    source.Lookup();
    CheckRate(source);
    CurRate target(userCode);
    target.Lookup();
    CheckRate(target);
    if (ValidateBcd(amount, kBcdPrice) == kResultOk) {
        std::uint8_t out[8];
        try {
            if (ConvertCurrencyAmount(target, kBcdPrice, source, amount, out) == kResultOk)
                Check(ValidateBcd(out, kBcdPrice) == kResultOk);
        } catch (const XHandle&) {
            // An invalid rate: the conversion's designed refusal.
        }
    }

    g_pCurrencyDataObject = nullptr;
    g_pBaseCurrencyDataObject = nullptr;
    SetUserCurrency({}, {}, QStringLiteral("USD"));
    listed->OnStreamBegin();
    base->OnStreamBegin();
    return 0;
}
