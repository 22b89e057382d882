// The share of the session still to run on the market-making page: the instrument's listing rule and the
// exchange's clock, both the test's, give the remaining share the page shows and whether the time still
// wanted can be reached.
#include "ipo/MMStatistics.h"
#include "ipo/tests/MarketMakingPageTest.h"

#include "toolkit/MMHiddenIssues.h"

#include "tables/ExchangeClock.h"
#include "tables/RegistryLists.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mm_remaining_share_test {
namespace {

using namespace mm_page_test;

Moment& TestClock()
{
    static Moment now{};
    return now;
}

class MMRemainingShareTest : public MarketMakingPageTest {
protected:
    void SetUp() override
    {
        MarketMakingPageTest::SetUp();
        if (HasFatalFailure())
            return;
        SetExchangeClock([] { return TestClock(); });
        listings = std::make_unique<WholeTable<CFullListingDataObjectDS>>(registry);
        g_pFullListingDataObjectDS = listings.get();
    }
    void TearDown() override
    {
        g_pFullListingDataObjectDS = nullptr;
        listings.reset();
        SetExchangeClock(nullptr);
        MarketMakingPageTest::TearDown();
        g_MMStatIssues.clear();
    }
    // NWND's listing "A" trades from `rule` ("hhmm;hhmm").
    void Rule(const char* rule)
    {
        CControlPropertyItem item(QStringLiteral("list-A"), QStringLiteral("t_rules"));
        item.id = 1;
        item.item_value = QString::fromLatin1(rule);
        CControlPropertyItem found = item;
        if (listings->Find(found))
            listings->UpdateItem(item);
        else
            listings->InsertItem(item);
    }

    std::unique_ptr<WholeTable<CFullListingDataObjectDS>> listings;
};

TEST_F(MMRemainingShareTest, TheRemainingShareFollowsTheExchangeClockAndTheListingRule)
{
    CMarketMakingDlg& dlg = MakePage();
    MsgMMStat required = Stat("NWND", 'R');
    StatPercent(required.timeShare, "80");
    MsgMMStat actual = Stat("NWND", 'N');
    StatPercent(actual.timeShare, "70");  // ten points still wanted
    SendRecord(dlg, required);
    SendRecord(dlg, actual);
    Choose("NWND");

    const struct {
        const char* rule;
        const char* now;
        const char* shown;
        bool reachable;
    } cases[] = {
        {"1000;1800", "2026/12/16 08:00:00.00", "125", true},  // before the start: above 100
        {"1000;1800", "2026/12/16 10:00:00.00", "100", true},
        {"1000;1800", "2026/12/16 14:00:00.00", "50", true},
        {"1000;1800", "2026/12/16 17:24:00.00", "7", false},   // 7.5 left, 10 wanted
        {"1000;1800", "2026/12/16 17:12:00.00", "10", true},   // exactly what is wanted
        {"1000;1800", "2026/12/16 18:00:00.00", "0", false},
        {"1000;1800", "2026/12/16 23:30:00.00", "0", false},   // after the end
        {"1200;1200", "2026/12/16 09:00:00.00", "0", false},   // a session that starts when it ends
        {"1200;1200", "2026/12/16 12:00:00.00", "0", false},
        {"1200;1200", "2026/12/16 15:00:00.00", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " at " + c.now);
        Rule(c.rule);
        ASSERT_EQ(MomentFromText(TestClock(), c.now), kResultOk);
        SendRecord(dlg, actual);  // the current instrument's record shows the statistics again
        EXPECT_EQ(Text(IDC_REM), QString::fromLatin1(c.shown));
        EXPECT_EQ(dlg.StatFlags()[kMMTimeReachable], c.reachable);
    }

    // The time obligation met already: nothing more is wanted, so even a closed session can reach it.
    StatPercent(actual.timeShare, "85");
    SendRecord(dlg, actual);
    EXPECT_EQ(Text(IDC_REM), QStringLiteral("0"));
    EXPECT_TRUE(dlg.StatFlags()[kMMTimeReachable]);
    EXPECT_TRUE(dlg.StatFlags()[kMMTimeMet]);
}

TEST_F(MMRemainingShareTest, WithoutAListingRuleOrARequirementNoShareIsShown)
{
    CMarketMakingDlg& dlg = MakePage();
    ASSERT_EQ(MomentFromText(TestClock(), "2026/12/16 14:00:00.00"), kResultOk);
    SendRecord(dlg, Stat("NWND", 'Y'));
    Choose("NWND");
    EXPECT_EQ(Text(IDC_REM), QString()) << "no requirement record";
    SendRecord(dlg, Stat("NWND", 'R'));
    EXPECT_EQ(Text(IDC_REM), QStringLiteral("0")) << "no rule for the listing: nothing of the session is known";
    Rule("1000;1800");
    SendRecord(dlg, Stat("NWND", 'Y'));
    EXPECT_EQ(Text(IDC_REM), QStringLiteral("50"));
}

}  // namespace
}  // namespace mm_remaining_share_test
