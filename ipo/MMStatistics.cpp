/*
 * Judges a market maker's actual figures against the required ones and turns figures and verdicts
 * into texts and colours. ComputeMMStatFlags reads both records variant by variant through
 * MMVariantOf and fills the shared flag array, which MMStatTextColour later reads by control. The
 * kMMTimeReachable flag is not computed there, so the caller has to set it before asking for the
 * colour of IDC_REM. The text functions work on copies where a conversion changes the value in
 * place, so the records stay as received.
 */
#include "ipo/MMStatistics.h"

#include "ipo/resources/MarketMakingSymbols.h"

#include "orders/ConvertCurrencyValue.h"
#include "toolkit/localisation/Localization.h"

#include "link/Bcd.h"
#include "tables/IssuesWideItem.h"
#include "tables/ValueText.h"

#include <cstring>

namespace {

constexpr UINT kMMOkText = 306;
constexpr UINT kMMNotAvailableText = 307;

bool AtLeast(const std::uint8_t* a, const std::uint8_t* b, BcdFormat format)
{
    return CompareBcd(a, format, b, format) >= 0;
}

QString BcdText(const void* value, BcdFormat format, int decimals)
{
    char text[80] = {};
    BcdToTextA(text, value, format, decimals);
    return QString::fromLatin1(text);
}

}  // namespace

// The amounts and spreads are pointers into r, so the result may be used only while that record
// lives. Any variant but 1 selects the first set.
MMStatVariant MMVariantOf(const MsgMMStat& r, int variant)
{
    if (variant == 1)
        return {r.spread2, r.volumeSpread2, r.askNumber2, r.askAmount2, r.askVolume2, r.bidNumber2, r.bidAmount2, r.bidVolume2};
    return {r.spread1, r.volumeSpread1, r.askNumber1, r.askAmount1, r.askVolume1, r.bidNumber1, r.bidAmount1, r.bidVolume1};
}

bool MMIsZeroPercent(const std::uint8_t* value)
{
    const std::uint8_t zero[4] = {};
    return std::memcmp(value, zero, sizeof zero) == 0 || CompareBcd(value, kBcdPercent, zero, kBcdPercent) == 0;
}

void ComputeMMStatFlags(const MsgMMStat& actual, const MsgMMStat& required, MMStatFlags& flags)
{
    for (int v = 0; v < 2; ++v) {
        const MMStatVariant a = MMVariantOf(actual, v);
        const MMStatVariant r = MMVariantOf(required, v);
        // No spread obligation of the variant at all: both spreads count as met.
        const bool noSpreadDuty = MMIsZeroPercent(r.spread) && MMIsZeroPercent(r.volumeSpread);
        flags[kMMBidVolumeMet + v] = a.bidVolume >= r.bidVolume;
        flags[kMMAskVolumeMet + v] = a.askVolume >= r.askVolume;
        flags[kMMBidAmountMet + v] = AtLeast(a.bidAmount, r.bidAmount, kBcdMoney);
        flags[kMMAskAmountMet + v] = AtLeast(a.askAmount, r.bidAmount, kBcdMoney);
        // Spreads are compared the other way round because narrower is better: 1.5 against a
        // required 2 is met, 2.5 is not. If just one of the two requirements is zero, it is still
        // compared as a limit of zero.
        flags[kMMVolumeSpreadMet + v] = noSpreadDuty || AtLeast(r.volumeSpread, a.volumeSpread, kBcdPercent);
        flags[kMMSpreadMet + v] = noSpreadDuty || AtLeast(r.spread, a.spread, kBcdPercent);
        flags[kMMBidNumberMet + v] = a.bidNumber >= r.askNumber;
        flags[kMMAskNumberMet + v] = a.askNumber >= r.askNumber;
    }
    flags[kMMTimeMet] = AtLeast(actual.timeShare, required.timeShare, kBcdPercent);
}

double MMRemainingSessionShare(const Moment& now, int startHour, int startMinute, int endHour, int endMinute)
{
    Moment start = now;
    start.hour = static_cast<std::uint8_t>(startHour);
    start.minute = static_cast<std::uint8_t>(startMinute);
    start.second = 0;
    start.hundredths = 0;
    Moment end = start;
    end.hour = static_cast<std::uint8_t>(endHour);
    end.minute = static_cast<std::uint8_t>(endMinute);
    // Equal start and end times would otherwise divide by zero below.
    const std::int32_t length = GetMomentDifference(start, end, 2);
    if (length == 0)
        return 0;
    // Both differences use the same unit, so it cancels out. For a session from 10:00 to 18:00,
    // 16:00 gives 25, 08:00 gives 125, and 19:00 comes out negative and is returned as 0.
    const double share = static_cast<double>(GetMomentDifference(now, end, 2)) * 100.0 / length;
    return share < 0 ? 0 : share;
}

QString MMWholeValueText(const std::uint8_t* value)
{
    std::uint8_t whole[4];
    std::memcpy(whole, value, sizeof whole);
    // Cut before printing because the text conversion rounds: 79.6 must show as 79, not 80. A
    // value that cannot be cut gives an empty text.
    if (TruncateBcd(whole, kBcdPercent, 0) != kResultOk)
        return {};
    return BcdText(whole, kBcdPercent, 0);
}

QString MMSpreadText(const std::uint8_t* value)
{
    // Tested on the unrounded value, so a spread of 0.0040 prints as 0.00 and not as not
    // available.
    if (MMIsZeroPercent(value))
        return MakeLocalizedString(kMMNotAvailableText);
    // Two decimals round half up, as the text conversion does.
    return BcdText(value, kBcdPercent, 2);
}

QString MMGroupedOrOkText(bool met, std::uint32_t value)
{
    if (met)
        return MakeLocalizedString(kMMOkText);
    QString text = QString::number(value);
    FormatNumberWithSpaces(text);
    return text;
}

QString MMNumberOrOkText(bool met, std::uint32_t value)
{
    return met ? MakeLocalizedString(kMMOkText) : QString::number(value);
}

QString MMAmountText(const std::uint8_t* amount, const CIssuesWideItem* issue, const QString& viewCurrency)
{
    std::uint8_t value[13];
    // The conversion writes its result over its input, and the caller's amount must stay
    // unchanged.
    std::memcpy(value, amount, sizeof value);
    if (issue)
        ConvertCurrencyValue(value, issue->price_currency, *issue, viewCurrency, kConvertAmount);
    QString text = BcdText(value, kBcdMoney, 2);
    FormatNumberWithSpaces(text);
    return text;
}

// When the control is not a coloured one, colour is left untouched, so the caller must check the
// result before using it.
bool MMStatTextColour(int controlId, const MMStatFlags& flags, int variant, bool showVolume, COLORREF& colour)
{
    const int v = variant == 1 ? 1 : 0;
    bool met = false;
    switch (controlId) {
    case IDC_ACTBIDVOL:
        // With volumes shown, meeting either the amount or the volume is enough; otherwise the
        // amount alone decides.
        met = flags[kMMBidAmountMet + v] || (showVolume && flags[kMMBidVolumeMet + v]);
        break;
    case IDC_ACTASKVOL:
        met = flags[kMMAskAmountMet + v] || (showVolume && flags[kMMAskVolumeMet + v]);
        break;
    case IDC_ACTBN: met = flags[kMMBidNumberMet + v]; break;
    case IDC_ACTAN: met = flags[kMMAskNumberMet + v]; break;
    case IDC_ACTVSPR: met = flags[kMMVolumeSpreadMet + v]; break;
    case IDC_ACTSPR: met = flags[kMMSpreadMet + v]; break;
    case IDC_TIMESPREAD: met = flags[kMMTimeMet]; break;
    case IDC_REM: met = flags[kMMTimeReachable]; break;
    default: return false;
    }
    colour = met ? kMMStatMetColour : kMMStatUnmetColour;
    return true;
}
