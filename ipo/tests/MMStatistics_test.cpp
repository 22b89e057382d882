// The obligations of a market maker judged from the exchange's statistics: the verdicts of both spread
// variants, the share of the session still to run, the texts and the colour table.
#include "ipo/MMStatistics.h"
#include "ipo/resources/MarketMakingSymbols.h"

#include "ipo/MarketMakingDlg.h"
#include "link/Bcd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Taking the array by reference fixes the field at four bytes, so a thirteen-byte money field does
// not compile here. ASSERT_EQ needs a function returning void, and on failure it leaves just this
// helper: the calling test runs on with the field unset and is reported as failed.
void MMPercent(std::uint8_t (&field)[4], const char* text) { ASSERT_EQ(BcdFromTextA(field, kBcdPercent, text), kResultOk); }
// The thirteen-byte counterpart of MMPercent. The two formats must not be mixed, and the array
// sizes in the signatures let the compiler see to that.
void MMMoney(std::uint8_t (&field)[13], const char* text) { ASSERT_EQ(BcdFromTextA(field, kBcdMoney, text), kResultOk); }

// One variant's figures as text: spread, volume spread, ask number, ask amount, ask volume, bid number,
// bid amount, bid volume.
struct MMFigures {
    const char* spread;
    const char* volumeSpread;
    std::uint32_t askNumber;
    const char* askAmount;
    std::uint32_t askVolume;
    std::uint32_t bidNumber;
    const char* bidAmount;
    std::uint32_t bidVolume;
};

// Writes the figures of one variant and leaves the other variant and the time share as they were,
// so a full record takes two calls plus a separate time share. A variant other than 0 counts as
// the second.
void MMFill(MsgMMStat& stat, int variant, const MMFigures& f)
{
    // Naming the fields once keeps both variants on the same assignments. The auto& parameters
    // preserve the array types that MMPercent and MMMoney bind to. The four counters share one
    // type, so two swapped arguments would compile unnoticed: keep the calls below in the
    // parameter order.
    const auto fill = [&f](auto& spread, auto& volumeSpread, std::uint32_t& askNumber, auto& askAmount,
                           std::uint32_t& askVolume, std::uint32_t& bidNumber, auto& bidAmount, std::uint32_t& bidVolume) {
        MMPercent(spread, f.spread);
        MMPercent(volumeSpread, f.volumeSpread);
        MMMoney(askAmount, f.askAmount);
        MMMoney(bidAmount, f.bidAmount);
        askNumber = f.askNumber;
        askVolume = f.askVolume;
        bidNumber = f.bidNumber;
        bidVolume = f.bidVolume;
    };
    if (variant == 0)
        fill(stat.spread1, stat.volumeSpread1, stat.askNumber1, stat.askAmount1, stat.askVolume1, stat.bidNumber1,
             stat.bidAmount1, stat.bidVolume1);
    else
        fill(stat.spread2, stat.volumeSpread2, stat.askNumber2, stat.askAmount2, stat.askVolume2, stat.bidNumber2,
             stat.bidAmount2, stat.bidVolume2);
}

// Writes the flags in index order, so a single comparison covers the whole table and a failing
// case shows by position which obligation differs.
std::string MMFlagsText(const MMStatFlags& flags)
{
    std::string text;
    for (bool f : flags)
        text += f ? '1' : '0';
    return text;
}

// The limits are inclusive: a spread of 1.5 against 1.5 is met and 1.5001 is not, while an amount
// of 50000 against 50000 is met and 49999.99 is not. In the third case the ask amount 50000 passes
// against the required bid amount 50000, although the required ask amount is 0, and the bid amount
// 0 fails against that same figure.
TEST(MMStatFlags, EachObligationOfBothVariantsIsJudgedOnItsOwnFigures)
{
    // Requirement: the required number is the ask-number field and the required amount the bid-amount
    // field, for both sides.
    const MMFigures required1{"1.5", "2", 5, "0", 1000, 0, "50000", 2000};
    // A required spread of zero means no duty, not a limit of zero: the actual spreads of 9 in
    // variant 2 still count as met.
    const MMFigures required2{"0", "0", 3, "0", 10, 0, "100", 20};
    const struct {
        const char* what;
        MMFigures actual1;
        MMFigures actual2;
        const char* timeA;
        const char* timeR;
        // bidVol1,2 askVol1,2 bidAmt1,2 askAmt1,2 vSpr1,2 spr1,2 time reach bidNum1,2 askNum1,2
        const char* flags;
    } cases[] = {
        {"all met; no spread duty in variant 2", {"1.5", "2", 5, "50000", 1000, 5, "50000", 2000},
         {"9", "9", 3, "100", 10, 3, "100", 20}, "80", "80", "111111111111" "11" "1111"},
        {"one short of each", {"1.5001", "2.0001", 4, "49999.99", 999, 4, "49999.99", 1999},
         {"9", "9", 2, "99.99", 9, 2, "99.99", 19}, "79.9999", "80", "000000000101" "01" "0000"},
        {"the ask amount is held to the required bid amount", {"1", "1", 9, "50000", 4000000000u, 9, "0", 4000000000u},
         {"0", "0", 9, "0", 0, 9, "0", 0}, "100", "0", "101000101111" "11" "1111"},
    };
    for (const auto& c : cases) {
        // Both records start from zero in each case, so no figure of the case before can decide a
        // flag.
        MsgMMStat a{};
        MsgMMStat r{};
        MMFill(a, 0, c.actual1);
        MMFill(a, 1, c.actual2);
        MMFill(r, 0, required1);
        MMFill(r, 1, required2);
        MMPercent(a.timeShare, c.timeA);
        MMPercent(r.timeShare, c.timeR);
        MMStatFlags flags{};
        flags[kMMTimeReachable] = true;  // not judged here: left as it was
        ComputeMMStatFlags(a, r, flags);
        EXPECT_EQ(MMFlagsText(flags), c.flags) << c.what;
    }
}

// Counts and volumes use the full 32-bit range: 0x80000000 is 2147483648 and meets a requirement
// of 1, where a signed comparison would see a negative number and fail it. Amounts do carry a
// sign, which the -0.01 checks.
TEST(MMStatFlags, NumbersAndVolumesCompareUnsigned)
{
    MsgMMStat a{};
    MsgMMStat r{};
    a.bidVolume1 = 0x80000000u;  // negative as a signed value
    r.bidVolume1 = 1;
    a.askNumber1 = 0xFFFFFFFFu;
    r.askNumber1 = 2;
    MMMoney(a.bidAmount1, "-0.01");
    MMMoney(a.askAmount1, "0");
    // This one zero is the requirement for both sides: the bid's -0.01 falls below it and the
    // ask's 0 just meets it.
    MMMoney(r.bidAmount1, "0");
    MMStatFlags flags{};
    ComputeMMStatFlags(a, r, flags);
    EXPECT_FALSE(flags[kMMBidAmountMet]) << "a negative amount is below a zero requirement";
    EXPECT_TRUE(flags[kMMAskAmountMet]);
    EXPECT_TRUE(flags[kMMBidVolumeMet]);
    EXPECT_TRUE(flags[kMMAskNumberMet]);
    // The bid number is 0 and is held to the required ask number 2, so it is not met even though
    // the required bid-number field is 0 as well.
    EXPECT_FALSE(flags[kMMBidNumberMet]);
}

// The trailing 30 and 50 are the same in each moment. The expected shares come out in whole
// minutes, so a calculation that took these two values in would miss them.
Moment SessionAt(int hour, int minute)
{
    return Moment{2026, 12, 16, static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute), 30, 50};
}

// The share is the minutes left divided by the minutes of the session, times 100. From 10:00 to
// 18:00 is 480 minutes: at 17:59 one is left, giving 100/480, and at 9:00 there are 540, giving
// 112.5. A session of no length gives 0 even before its start, where the division would have a
// zero divisor.
TEST(MMRemainingSessionShare, ThePartOfTheSessionStillToRun)
{
    const struct {
        Moment now;
        int startHour, startMinute, endHour, endMinute;
        double share;
    } cases[] = {
        {SessionAt(10, 0), 10, 0, 18, 0, 100},
        {SessionAt(14, 0), 10, 0, 18, 0, 50},
        {SessionAt(17, 59), 10, 0, 18, 0, 100.0 / 480},
        {SessionAt(9, 0), 10, 0, 18, 0, 112.5},  // before the start: above 100
        {SessionAt(18, 0), 10, 0, 18, 0, 0},
        {SessionAt(19, 30), 10, 0, 18, 0, 0},    // after the end: 0, never negative
        {SessionAt(12, 0), 12, 0, 12, 0, 0},     // a session that starts when it ends
        {SessionAt(11, 0), 12, 0, 12, 0, 0},
    };
    // The hour and minute are cast to int because a std::uint8_t would be printed as a character.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(MMRemainingSessionShare(c.now, c.startHour, c.startMinute, c.endHour, c.endMinute), c.share)
            << int(c.now.hour) << ":" << int(c.now.minute);
}

// Spreads are rounded to two decimals while whole values are cut: 99.9999 reads "100.00" as a
// spread and "99" as a whole value. "N/A" stands for a field that is zero, not for a text that
// rounds to zero, so 0.0049 still shows "0.00".
TEST(MMStatTexts, SpreadsWholeValuesNumbersAndAmounts)
{
    RegisterMarketMakingResources();
    std::uint8_t value[4] = {};
    EXPECT_EQ(MMSpreadText(value), QStringLiteral("N/A"));
    const struct {
        const char* value;
        const char* spread;
        const char* whole;
    } percents[] = {
        {"1.234", "1.23", "1"}, {"1.235", "1.24", "1"}, {"0.0049", "0.00", "0"}, {"99.9999", "100.00", "99"},
    };
    for (const auto& p : percents) {
        MMPercent(value, p.value);
        EXPECT_EQ(MMSpreadText(value), QLatin1String(p.spread)) << p.value;
        EXPECT_EQ(MMWholeValueText(value), QLatin1String(p.whole)) << p.value;
    }
    // A met obligation hides its figure behind "Ok". An unmet one shows it, grouped in threes by
    // one function and ungrouped by the other.
    EXPECT_EQ(MMGroupedOrOkText(true, 5), QStringLiteral("Ok"));
    EXPECT_EQ(MMGroupedOrOkText(false, 1234567), QStringLiteral("1 234 567"));
    EXPECT_EQ(MMNumberOrOkText(true, 5), QStringLiteral("Ok"));
    EXPECT_EQ(MMNumberOrOkText(false, 1234567), QStringLiteral("1234567"));
    std::uint8_t amount[13] = {};
    MMMoney(amount, "-1234567.5");
    EXPECT_EQ(MMAmountText(amount, nullptr, QStringLiteral("USD")), QStringLiteral("-1 234 567.50"));
}

// The flags of the two variants lie side by side, so flag + variant is a text's own flag and flag
// + 1 - variant the other one's. For variant 1 that second sum gives the row's flag itself. The
// two time rows have one flag for both variants, hence perVariant.
TEST(MMStatTexts, EachColouredTextFollowsItsFlagInTheChosenVariantAndMode)
{
    const struct {
        int id;
        int flag;           // the flag that makes it dark (variant 1's; variant 2 is the next one)
        bool perVariant;
        bool volumeMode;
        int alsoMet;        // -1, or a second flag that makes it dark in that mode
    } table[] = {
        {IDC_ACTBIDVOL, kMMBidAmountMet, true, false, -1},
        {IDC_ACTBIDVOL, kMMBidAmountMet, true, true, kMMBidVolumeMet},
        {IDC_ACTASKVOL, kMMAskAmountMet, true, false, -1},
        {IDC_ACTASKVOL, kMMAskAmountMet, true, true, kMMAskVolumeMet},
        {IDC_ACTBN, kMMBidNumberMet, true, false, -1},
        {IDC_ACTAN, kMMAskNumberMet, true, true, -1},
        {IDC_ACTVSPR, kMMVolumeSpreadMet, true, false, -1},
        {IDC_ACTSPR, kMMSpreadMet, true, true, -1},
        {IDC_TIMESPREAD, kMMTimeMet, false, false, -1},
        {IDC_REM, kMMTimeReachable, false, true, -1},
    };
    for (const auto& row : table) {
        for (int variant = 0; variant < 2; ++variant) {
            const int own = row.flag + (row.perVariant ? variant : 0);
            COLORREF colour = 0;
            MMStatFlags flags{};
            ASSERT_TRUE(MMStatTextColour(row.id, flags, variant, row.volumeMode, colour));
            // A COLORREF holds red in its lowest byte, so 0x0000FF is pure red and 0x000012 nearly
            // black.
            EXPECT_EQ(colour, 0x0000FFu) << row.id << " red when not met";
            flags[static_cast<std::size_t>(own)] = true;
            MMStatTextColour(row.id, flags, variant, row.volumeMode, colour);
            EXPECT_EQ(colour, 0x000012u) << row.id;
            if (row.perVariant) {
                // The other variant's flag does not count.
                MMStatFlags other{};
                other[static_cast<std::size_t>(row.flag + 1 - variant)] = true;
                MMStatTextColour(row.id, other, variant, row.volumeMode, colour);
                EXPECT_EQ(colour, 0x0000FFu) << row.id << " variant " << variant;
            }
            // In volume mode the amount flag or the volume flag alone is enough to make the text
            // dark. The same flags are then asked about in amount mode, where the volume must not
            // count.
            if (row.alsoMet >= 0) {
                MMStatFlags volume{};
                volume[static_cast<std::size_t>(row.alsoMet + variant)] = true;
                MMStatTextColour(row.id, volume, variant, row.volumeMode, colour);
                EXPECT_EQ(colour, 0x000012u) << row.id << " volume met";
                MMStatTextColour(row.id, volume, variant, false, colour);
                EXPECT_EQ(colour, 0x0000FFu) << row.id << " the volume does not count in amount mode";
            }
        }
    }
    // The odd starting value shows that a refused id leaves the colour untouched, so a caller may
    // keep its own default there.
    COLORREF colour = 7;
    EXPECT_FALSE(MMStatTextColour(IDC_REQVOL, MMStatFlags{}, 0, false, colour)) << "required texts keep the page's";
    EXPECT_EQ(colour, 7u);
}

}  // namespace
