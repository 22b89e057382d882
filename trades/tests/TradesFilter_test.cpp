// The trades filter: which trades pass (instrument, day of the trade moment against the local date,
// kind and repo part), its description, and its settings in the form the workstation has always kept.
#include "trades/TradesFilter.h"
#include "trades/tests/FilterTestSupport.h"

#include "tables/TradeItem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using filter_test::Today;
// The expected values below treat this day as 2026-12-15: a mode 1 filter passes a trade of that
// day and refuses one of the 16th.
QDate TradesFilterTestToday() { return Today(); }

// A blank typeExt makes a plain trade and 'R' a repo trade. The time of day and the status are the
// same for every row, so a verdict can depend only on the arguments.
CTradeItem TradeOn(const char* issue, int y, int m, int d, char type, char typeExt = ' ', char repoAction = ' ')
{
    CTradeItem t;
    t.issue_name = QString::fromLatin1(issue);
    // The casts are needed because brace initialization refuses to narrow the int arguments to the
    // smaller field types.
    t.trade_moment = Moment{static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d),
                            14, 30, 0, 0};
    t.type = type;
    t.type_ext = typeExt;
    t.repo_action = repoAction;
    t.status = 2;
    return t;
}

class TradesFilterTest : public filter_test::FilterSettingsTest {
protected:
    // Hides the base Read and fixes the section. A key that was never written reads as "<absent>",
    // while one kept with an empty value reads as "", and the settings test relies on that
    // difference.
    static std::string Read(const char* key) { return FilterSettingsTest::Read("TradesFilter", QString::fromLatin1(key)); }
};

TEST_F(TradesFilterTest, PassesTradesByInstrumentDayAndKind)
{
    // momentMode 0 takes any day, 1 the local date and 2 the interval from..to. The two dates are
    // set only in the interval cases.
    struct Case {
        const char* what;
        int momentMode;
        QDate from, to;
        CTradeItem trade;
        bool accepted;
    };
    // A default-constructed QDate is null and stands for an open end of the interval. With From =
    // 10 December and To null, the 10th and 4 January 2027 pass and the 9th does not.
    const QDate none;
    const Case cases[] = {
        {"an interval with both ends none passes nothing", 2, none, none, TradeOn("NWND", 2026, 12, 15, 'B'), false},
        {"From alone passes that day", 2, QDate(2026, 12, 10), none, TradeOn("NWND", 2026, 12, 10, 'B'), true},
        {"From alone passes later days", 2, QDate(2026, 12, 10), none, TradeOn("NWND", 2027, 1, 4, 'B'), true},
        {"From alone stops the day before", 2, QDate(2026, 12, 10), none, TradeOn("NWND", 2026, 12, 9, 'B'), false},
        {"To alone passes up to that day", 2, none, QDate(2026, 12, 10), TradeOn("NWND", 2026, 12, 10, 'B'), true},
        {"To alone stops after it", 2, none, QDate(2026, 12, 10), TradeOn("NWND", 2026, 12, 11, 'B'), false},
        {"both ends keep the days between", 2, QDate(2026, 12, 1), QDate(2026, 12, 5), TradeOn("NWND", 2026, 12, 6, 'B'),
         false},
        {"Today is the local date", 1, none, none, TradeOn("NWND", 2026, 12, 15, 'Q'), true},
        {"Today is not the exchange's date", 1, none, none, TradeOn("NWND", 2026, 12, 16, 'Q'), false},
        {"All passes any day", 0, none, none, TradeOn("NWND", 2001, 1, 1, 'C'), true},
        {"another instrument never passes", 0, none, none, TradeOn("SHRX", 2026, 12, 15, 'B'), false},
        {"kind X never passes", 0, none, none, TradeOn("NWND", 2026, 12, 15, 'X'), false},
    };
    for (const Case& c : cases) {
        // The constructor's instrument is checked as well as the day, so SHRX fails even with mode
        // 0. The kind flags keep their initial values, under which B, Q and C pass but the unknown
        // letter X does not.
        CTradesFilter filter(QStringLiteral("NWND"));
        filter.m_nUseFilter = 1;
        filter.m_moment.m_nMode = c.momentMode;
        filter.m_moment.m_from = c.from;
        filter.m_moment.m_to = c.to;
        EXPECT_EQ(filter.Accept(&c.trade), c.accepted) << c.what;
    }
}

TEST_F(TradesFilterTest, JudgesRepoTradesByTheirPartAloneAndTheOthersByTheirLetter)
{
    struct Case {
        const char* what;
        int r1, r2, b;
        CTradeItem trade;
        bool accepted;
    };
    // With type_ext 'R' the letter is not consulted: a 'B' row passes with b = 0 if its part is
    // on, and even 'X' passes. Action '3' is judged by R2, while blank and '5' are judged by R1.
    const Case cases[] = {
        {"repo action 3 with R2", 0, 1, 0, TradeOn("NWND", 2026, 12, 15, 'B', 'R', '3'), true},
        {"repo action 3 without R2", 1, 0, 1, TradeOn("NWND", 2026, 12, 15, 'B', 'R', '3'), false},
        {"repo action blank with R1", 1, 0, 0, TradeOn("NWND", 2026, 12, 15, 'B', 'R', ' '), true},
        {"repo action blank without R1", 0, 1, 1, TradeOn("NWND", 2026, 12, 15, 'B', 'R', ' '), false},
        {"repo action 5 is a first part", 1, 0, 0, TradeOn("NWND", 2026, 12, 15, 'X', 'R', '5'), true},
        {"a plain B trade follows B", 0, 0, 1, TradeOn("NWND", 2026, 12, 15, 'B'), true},
        {"a plain B trade without B", 1, 1, 0, TradeOn("NWND", 2026, 12, 15, 'B'), false},
    };
    for (const Case& c : cases) {
        // No instrument is given, so the kind flags set here decide the outcome. The flags for the
        // other letters are left alone because the rows use B and X.
        CTradesFilter filter;
        filter.m_type.m_nR1 = c.r1;
        filter.m_type.m_nR2 = c.r2;
        filter.m_type.m_nB = c.b;
        EXPECT_EQ(filter.Accept(&c.trade), c.accepted) << c.what;
    }
}

TEST_F(TradesFilterTest, DescribesOnlyTheSectionsThatNarrow)
{
    CTradesFilter narrow(QStringLiteral("X"));
    narrow.m_moment.m_nMode = 1;
    // SetAll(0) also clears the two repo parts, which is why neither [R1] nor [R2] appears after B
    // and Q are switched on again.
    narrow.m_type.SetAll(0);
    narrow.m_type.m_nB = 1;
    narrow.m_type.m_nQ = 1;
    // The comparison is exact, including the uneven separators: ";" without a space after the
    // instrument, "; " after the moment, and an ending that is empty here, ";" after None and "; "
    // after [R2].
    EXPECT_EQ(narrow.GetDescription(), QStringLiteral("Instr=X;Trade Moment=12/15/2026; Type=[B][Q]"));

    CTradesFilter wide;
    EXPECT_EQ(wide.GetDescription(), QString());

    CTradesFilter interval;
    interval.m_moment.m_nMode = 2;
    interval.m_moment.m_from = QDate(2026, 12, 1);
    // A null To is left out of the brackets instead of being written as an empty part. Days and
    // months carry no leading zero.
    interval.m_moment.m_to = QDate();
    interval.m_type.SetAll(0);
    EXPECT_EQ(interval.GetDescription(), QStringLiteral("Trade Moment=[From:12/1/2026]; Type=None;"));

    CTradesFilter repo;
    repo.m_type.m_nI = 0;
    repo.m_type.m_nR1 = 0;
    EXPECT_EQ(repo.GetDescription(), QStringLiteral("Type=[B][Q][C][A][R2]; "));
}

TEST_F(TradesFilterTest, KeepsItsSettingsInTheOldWorkstationsForm)
{
    CTradesFilter saved(QStringLiteral("NWND"));
    saved.m_nUseFilter = 1;
    saved.m_moment.m_nMode = 2;
    // The open From is written as an empty string, which loading turns into today, so this field
    // does not survive the round trip unchanged.
    saved.m_moment.m_from = QDate();
    saved.m_moment.m_to = QDate(2026, 12, 20);
    saved.m_type.m_nC = 0;
    saved.m_type.m_nR2 = 0;
    saved.SaveSettings("TradesFilter");

    EXPECT_EQ(Read("UseFilter"), "1");
    EXPECT_EQ(Read("InstrumentMode"), "1");
    EXPECT_EQ(Read("InstrumentStr"), "NWND");
    EXPECT_EQ(Read("InstrumentListingStr"), "");
    EXPECT_EQ(Read("InstrumentGroupStr"), "");
    EXPECT_EQ(Read("Trade Moment Mode"), "2");
    EXPECT_EQ(Read("Trade Moment From"), "");
    EXPECT_EQ(Read("Trade Moment To"), "12/20/2026");
    EXPECT_EQ(Read("TypeC"), "0");
    EXPECT_EQ(Read("TypeB"), "1");
    EXPECT_EQ(Read("R1"), "1");
    EXPECT_EQ(Read("R2"), "0");
    // The repo parts are kept under the bare keys R1 and R2, unlike the letters, whose keys start
    // with Type. A renamed key would lose the user's kept choice.
    EXPECT_EQ(Read("TypeR2"), "<absent>");

    // A fresh filter is loaded, so C and R2 being off can come only from the profile.
    CTradesFilter loaded;
    loaded.LoadSettings("TradesFilter");
    EXPECT_EQ(loaded.m_nUseFilter, 1);
    EXPECT_EQ(loaded.m_instrument.m_nMode, 1);
    EXPECT_EQ(loaded.m_instrument.m_strStr, QStringLiteral("NWND"));
    EXPECT_EQ(loaded.m_moment.m_nMode, 2);
    // An empty From comes back as today.
    EXPECT_EQ(loaded.m_moment.m_from, TradesFilterTestToday());
    EXPECT_EQ(loaded.m_moment.m_to, QDate(2026, 12, 20));
    EXPECT_EQ(loaded.m_type.m_nC, 0);
    EXPECT_EQ(loaded.m_type.m_nR2, 0);
    EXPECT_EQ(loaded.m_type.m_nR1, 1);
}

TEST_F(TradesFilterTest, ReadsASectionTheOldWorkstationWrote)
{
    // The section mixes the forms a reader must cope with: a two-digit year, where 12/1/26 means
    // 2026, text that is no date and falls back to today, and keys that are missing altogether.
    WriteFileBytes(app_->m_pszProfileName, "[TradesFilter]\r\nUseFilter=1\r\nInstrumentMode=0\r\n"
                                           "Trade Moment Mode=2\r\nTrade Moment From=12/1/26\r\n"
                                           "Trade Moment To=not a date\r\nTypeA=0\r\nR1=0\r\n");
    CTradesFilter filter;
    filter.LoadSettings("TradesFilter");
    EXPECT_EQ(filter.m_nUseFilter, 1);
    EXPECT_EQ(filter.m_moment.m_from, QDate(2026, 12, 1));
    EXPECT_EQ(filter.m_moment.m_to, TradesFilterTestToday());
    // Missing keys read as shown.
    EXPECT_EQ(filter.m_type.m_nB, 1);
    EXPECT_EQ(filter.m_type.m_nA, 0);
    EXPECT_EQ(filter.m_type.m_nR1, 0);
    EXPECT_EQ(filter.m_type.m_nR2, 1);

    // A mode other than the interval leaves both dates at today.
    WriteFileBytes(app_->m_pszProfileName, "[TradesFilter]\r\nTrade Moment Mode=1\r\nTrade Moment From=12/1/2026\r\n");
    // The same object is loaded again while its From still holds 1 December. Loading therefore has
    // to set the date to today, not merely skip the key.
    filter.LoadSettings("TradesFilter");
    EXPECT_EQ(filter.m_moment.m_nMode, 1);
    EXPECT_EQ(filter.m_moment.m_from, TradesFilterTestToday());
}

TEST_F(TradesFilterTest, ResetShowsEverythingAndTheIssueSetterKeepsOneInstrument)
{
    CTradesFilter filter;
    filter.m_instrument.m_nMode = 3;
    filter.m_instrument.m_strGroupStr = QStringLiteral("G");
    filter.m_moment.m_nMode = 2;
    filter.m_type.SetAll(0);
    // The setter moves the mode from 3 to 1 and empties the group text, so no trace of the former
    // group choice stays beside the single instrument.
    filter.SetTradesFilterIssue(QStringLiteral("BOND26"));
    EXPECT_EQ(filter.m_instrument.m_nMode, 1);
    EXPECT_TRUE(filter.m_instrument.m_strGroupStr.isEmpty());
    // Reset has real work here: the mode is 1 after the setter, the moment mode is 2 and every
    // kind flag was cleared.
    filter.Reset();
    EXPECT_EQ(filter.m_instrument.m_nMode, 0);
    EXPECT_EQ(filter.m_moment.m_nMode, 0);
    EXPECT_EQ(filter.m_moment.m_from, TradesFilterTestToday());
    EXPECT_EQ(filter.m_type.m_nR2, 1);
    EXPECT_EQ(filter.m_type.m_nI, 1);
}

}  // namespace
