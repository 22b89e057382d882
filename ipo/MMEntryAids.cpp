/*
 * Computes prices and quantities for the market-making entry fields in packed decimal, so no
 * binary fractions enter the results. The spread and quantity functions work in wider local
 * buffers and copy to the caller's only once each step has succeeded. Stepping a price changes it
 * in place.
 */
#include "ipo/MMEntryAids.h"

#include "ipo/MMStatistics.h"

#include "orders/OrderFormParts.h"
#include "orders/OrderHelpers.h"

#include "link/Bcd.h"
#include "tables/IssuesWideItem.h"
#include "tables/ReferenceLists.h"
#include "tables/ValueText.h"

#include <string>

namespace {

constexpr int kMMPercentStep = 5;
constexpr int kMMTenUnits = 10;

// A number of the format rounded half up to whole numbers of 10^-decimals, in place.
bool RoundHalfUp(std::uint8_t* number, BcdFormat format, int decimals)
{
    // The detour through a format with fewer decimals does the rounding; converting back restores
    // the caller's format. The total number of digits stays the same, so fewer decimals leave more
    // room for the whole part.
    std::uint8_t rounded[32] = {};
    const BcdFormat coarse = MakeBcdFormat(static_cast<unsigned>(BcdDigits(format)), static_cast<unsigned>(decimals),
                                           IsBcdSigned(format));
    return ConvertBcd(rounded, coarse, number, format) == kResultOk &&
           ConvertBcd(number, format, rounded, coarse) == kResultOk;
}

bool FromInteger(std::uint8_t* number, BcdFormat format, long long value)
{
    return BcdFromTextA(number, format, std::to_string(value).c_str()) == kResultOk;
}

}  // namespace

MMPriceStep MMPriceStepOfKeys(bool shift, bool ctrl)
{
    return shift ? MMPriceStep::TenUnits : ctrl ? MMPriceStep::FivePercent : MMPriceStep::Unit;
}

void MMStepPrice(std::uint8_t* price, const CIssuesWideItem& issue, bool up, MMPriceStep step)
{
    // The sign carries the direction into both helpers: ten units down is a step of -10, five
    // percent down is -5.
    const int sign = up ? 1 : -1;
    switch (step) {
    case MMPriceStep::FivePercent: AdjustPriceByPercent(price, sign * kMMPercentStep); break;
    case MMPriceStep::TenUnits: StepIssuePrice(price, issue, true, sign * kMMTenUnits); break;
    case MMPriceStep::Unit: StepIssuePrice(price, issue, true, sign); break;
    }
}

bool MMPriceAtSpread(const std::uint8_t* source, const std::uint8_t* spread, const CIssuesWideItem& issue, bool upwards,
                     std::uint8_t* target)
{
    // factor = (100 + spread) / 100 in 8.4, as the exchange judges the spread.
    std::uint8_t hundred[4] = {};
    // A spread of 1.25 gives (100 + 1.25) / 100 = 1.0125, which just fits the four decimals. A bid
    // of 100 then makes an ask of 101.25, and an ask of 101.25 a bid of 100. A zero factor is
    // refused because the downward case divides by it.
    std::uint8_t factor[4] = {};
    if (!FromInteger(hundred, kBcdPercent, 100) ||
        AddBcd(factor, kBcdPercent, hundred, kBcdPercent, spread, kBcdPercent) != kResultOk ||
        DivideBcd(factor, kBcdPercent, factor, kBcdPercent, hundred, kBcdPercent) != kResultOk ||
        IsBcdZero(factor, kBcdPercent))
        return false;
    std::uint8_t wide[16] = {};
    const ResultCode code = upwards ? MultiplyBcd(wide, kBcdWide, source, kBcdPrice, factor, kBcdPercent)
                                    : DivideBcd(wide, kBcdWide, source, kBcdPrice, factor, kBcdPercent);
    if (code != kResultOk)
        return false;
    // An instrument precision below 2 falls back to the market's. The decimals are looked up for
    // the computed price, not for the source, so this must follow the multiplication or division.
    const int precision = issue.prec < 2 ? GetPricePrecision() : issue.prec;
    int decimals = 0;
    if (!GetDisplayDecimals(wide, kBcdWide, precision, issue.frac, decimals))
        return false;
    // An ask made from a bid is cut, so that it never asks for more spread than required; a bid made
    // from an ask is rounded.
    if (upwards ? TruncateBcd(wide, kBcdWide, decimals) != kResultOk : !RoundHalfUp(wide, kBcdWide, decimals))
        return false;
    // A result too large for the price format fails here, before the target is written.
    std::uint8_t price[8] = {};
    if (ConvertBcd(price, kBcdPrice, wide, kBcdWide) != kResultOk)
        return false;
    CopyBcd(target, price, kBcdPrice);
    return true;
}

bool MMQuantityForAmount(const std::uint8_t* amount, const std::uint8_t* price, const std::uint8_t* lot,
                         std::uint8_t* quantity)
{
    if (IsBcdZero(price, kBcdPrice) || IsBcdZero(lot, kBcdQuantity))
        return false;
    // Whole numbers in the digits of a money amount.
    constexpr BcdFormat kWhole = MakeBcdFormat(26, 0, true);
    // For an amount of 5000.00, a price of 3 and a lot of 100: 5000 / 3 rounds to 1667, 1667 / 100
    // rounds to 17 lots, and 17 * 100 gives 1700.
    std::uint8_t q[13] = {};
    if (DivideBcd(q, kWhole, amount, kBcdMoney, price, kBcdPrice) != kResultOk ||
        DivideBcd(q, kWhole, q, kWhole, lot, kBcdQuantity) != kResultOk ||
        MultiplyBcd(q, kWhole, q, kWhole, lot, kBcdQuantity) != kResultOk)
        return false;
    std::uint8_t result[8] = {};
    if (ConvertBcd(result, kBcdQuantity, q, kWhole) != kResultOk)
        return false;
    CopyBcd(quantity, result, kBcdQuantity);
    return true;
}

std::uint32_t MMRequiredQuantity(const MsgMMStat& required, bool bid, int variant)
{
    // Any variant other than 1 is read as variant 0.
    const MMStatVariant v = MMVariantOf(required, variant == 1 ? 1 : 0);
    return bid ? v.bidVolume : v.askVolume;
}
