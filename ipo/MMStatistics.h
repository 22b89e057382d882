#pragma once
// The market maker's obligations per instrument, as the exchange's statistics state them: which are met
// by the maker's actual figures, what share of the session is still to run, and the texts and colours the
// market-making page shows them with.
#include "link/Moment.h"
#include "link/Transactions.h"
#include "platform/ui/GdiTypes.h"

#include <QString>

#include <array>
#include <cstdint>

class CIssuesWideItem;

// The verdicts of one instrument; the variant flags hold variant 1 at the base index, variant 2 after it.
enum MMStatFlag : int {
    kMMBidVolumeMet = 0,
    kMMAskVolumeMet = 2,
    kMMBidAmountMet = 4,
    kMMAskAmountMet = 6,
    kMMVolumeSpreadMet = 8,
    kMMSpreadMet = 10,
    kMMTimeMet = 12,
    kMMTimeReachable = 13,
    kMMBidNumberMet = 14,
    kMMAskNumberMet = 16,
    kMMStatFlagCount = 18,
};
using MMStatFlags = std::array<bool, kMMStatFlagCount>;

// The eight figures of one spread variant (0: fields 4 to 11, 1: fields 13 to 20).
struct MMStatVariant {
    const std::uint8_t* spread;        // 8.4
    const std::uint8_t* volumeSpread;  // 8.4
    std::uint32_t askNumber;
    const std::uint8_t* askAmount;  // signed 26.2
    std::uint32_t askVolume;
    std::uint32_t bidNumber;
    const std::uint8_t* bidAmount;  // signed 26.2
    std::uint32_t bidVolume;
};
MMStatVariant MMVariantOf(const MsgMMStat& record, int variant);

// Every flag but time-still-reachable, for both variants, of the actual record A against the requirement
// record R. The required number is R's ask number and the required amount R's bid amount, for both sides.
void ComputeMMStatFlags(const MsgMMStat& actual, const MsgMMStat& required, MMStatFlags& flags);

// The share of the session still to run, in percent: above 100 before the start, 0 after the end and for a
// session that starts when it ends. The session's times are taken on the date of now.
double MMRemainingSessionShare(const Moment& now, int startHour, int startMinute, int endHour, int endMinute);

// Whether an 8.4 value is zero (an unreadable one counts as not zero).
bool MMIsZeroPercent(const std::uint8_t* value);
// An 8.4 value cut to a whole number.
QString MMWholeValueText(const std::uint8_t* value);
// A spread: "N/A" when zero, else rounded half up and printed with two decimals.
QString MMSpreadText(const std::uint8_t* value);
// A volume with digit groups, or "Ok" when its obligation is met.
QString MMGroupedOrOkText(bool met, std::uint32_t value);
// A number in plain digits, or "Ok" when its obligation is met.
QString MMNumberOrOkText(bool met, std::uint32_t value);
// A signed 26.2 amount converted from the instrument's price currency into the view currency when an
// instrument is given, with two decimals and digit groups.
QString MMAmountText(const std::uint8_t* amount, const CIssuesWideItem* issue, const QString& viewCurrency);

// The colour of a statistics text: met, not met; and whether the control is one of the coloured ones.
inline constexpr COLORREF kMMStatMetColour = 0x000012;
inline constexpr COLORREF kMMStatUnmetColour = 0x0000FF;
bool MMStatTextColour(int controlId, const MMStatFlags& flags, int variant, bool showVolume, COLORREF& colour);
