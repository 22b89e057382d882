// The market-maker checker against the sandbox's instruments and quotes: which instruments count as
// quoted by the firm on both sides, and the check that fires when fewer than five are.
#include "alerts/MMRuleChecker.h"

#include "alerts/tests/AlertSandboxSupport.h"
#include "alerts/tests/MMRuleTestSupport.h"

#include "tables/AlertDataObject.h"

namespace {

using alert_test::LoggedAlerts;
using alert_test::MMRule;
using alert_test::SetRules;
using alert_test::VirtualMMTiming;

// Joins the sandbox-backed engine to made-up checker time. A test changes rows through the
// exchange, waits until the engine's tables show them, and only then lets check cycles run, so a
// cycle counts a settled market.
class MMRuleOverSandbox : public AlertEngineOverSandbox {
protected:
    void PrepareEngine() override
    {
        auto made = std::make_unique<VirtualMMTiming>(engine());
        // The raw pointer is taken before the move empties `made`; the engine owns the timing from
        // then on.
        timing = made.get();
        engine().SetMMRuleTiming(std::move(made));
    }
    void SetUp() override
    {
        AlertEngineOverSandbox::SetUp();
        SetLoginNames(QStringLiteral("ALFA"), QStringLiteral("trader1"));
        ASSERT_TRUE(WaitUntil([&] { return engine().Prices().IsSynchronized() && engine().Quotes().IsSynchronized(); }));
    }
    void TearDown() override
    {
        AlertEngineOverSandbox::TearDown();
        SetLoginNames(QString(), QString());
    }

    void SetProperties(std::uint32_t issueId, const char* properties)
    {
        std::string error;
        // A failed ASSERT leaves only this helper, so the calling test goes on.
        ASSERT_TRUE(Exchange().ChangeRow("Issue", issueId, {{"properties", properties}}, &error)) << error;
    }
    // Enters a visible quote, "A" for an ask and "B" for a bid, and returns its row id for a later
    // DeleteRow. The id stays 0 if the insert fails.
    std::uint32_t Quote(const char* issue, const char* firm, const char* side)
    {
        std::uint32_t id = 0;
        std::string error;
        EXPECT_TRUE(Exchange().InsertRow("Quote", {{"issue_name", issue}, {"firm_name", firm}, {"type", side},
                                                  {"price", "100"}, {"qty", "10"}, {"visible", "1"}},
                                         &id, &error))
            << error;
        return id;
    }
    // Reads the tables as they are now, so after a change at the exchange callers poll it.
    int Counted() { return CountTwoSidedInstruments(engine().Prices(), engine().Quotes(), QStringLiteral("BLUE"), QStringLiteral("ALFA")); }

    VirtualMMTiming* timing = nullptr;
};

TEST_F(MMRuleOverSandbox, FiveInstrumentsQuotedBothWaysFireNothingAndFourFireTheMarkedRule)
{
    // The data set's ALFA quotes: bids on NWND, ACME and GULD28, an ask on BOND26, all entered before
    // the program started.
    SetProperties(1, "BLUE");          // NWND
    // The property may stand anywhere in a list parted by semicolons or commas, with blanks around
    // it; this row, GULD28 and ORCA27 must all count to reach five.
    SetProperties(2, "MM;BLUE");       // ACME
    SetProperties(3, "BLUE");          // BOND26
    SetProperties(6, "  BLUE");        // GULD28
    SetProperties(7, "AUC_A, BLUE");   // ORCA27
    SetProperties(8, "BLUE2");         // TIDY27: another property
    SetProperties(9, "blue");          // PIER26: case counts
    Quote("NWND", "ALFA", "A");
    Quote("ACME", "ALFA", "A");
    Quote("BOND26", "ALFA", "B");
    Quote("GULD28", "ALFA", "A");
    Quote("ORCA27", "ALFA", "B");
    const std::uint32_t orcaAsk = Quote("ORCA27", "ALFA", "A");
    for (const char* issue : {"TIDY27", "PIER26"}) {
        Quote(issue, "ALFA", "A");
        Quote(issue, "ALFA", "B");
    }
    Quote("IPO27", "BETA", "A");
    // NWND, ACME and GULD28 gained an ask, BOND26 a bid and ORCA27 both, which makes five. TIDY27
    // and PIER26 are also quoted both ways, so matching the property loosely would give up to
    // seven.
    EXPECT_TRUE(WaitUntil([&] { return Counted() == 5; })) << Counted();

    SetRules(engine(), {MMRule(0)});
    engine().MarkMMRuleIssue(QStringLiteral("REPO1"), true);
    // Returns once the checker waits again, so whatever these two cycles logged is already there
    // to read.
    ASSERT_TRUE(timing->RunCycles(2));
    EXPECT_TRUE(LoggedAlerts(engine()).empty()) << "five instruments quoted both ways";

    // ORCA27 keeps only its bid.
    std::string error;
    ASSERT_TRUE(Exchange().DeleteRow("Quote", orcaAsk, &error)) << error;
    // The deletion must reach the engine's tables first, or the next cycle could still count five.
    EXPECT_TRUE(WaitUntil([&] { return Counted() == 4; })) << Counted();
    ASSERT_TRUE(timing->RunCycles(1));
    const std::vector<CAlertRecord> logged = LoggedAlerts(engine());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].m_nType, kAlertMarketMakerRule);
    EXPECT_EQ(logged[0].m_strCaption, QStringLiteral("MM req. aren't fulfiled"));
    EXPECT_EQ(logged[0].m_Issue.members, std::vector<QString>{QStringLiteral("REPO1")});
    // Each cycle follows a five-minute wait: the two quiet ones ran at 5 and 10, the firing one at
    // 15.
    EXPECT_EQ(timing->FiredAt(), std::vector<int>{15});
}

TEST_F(MMRuleOverSandbox, AnotherFirmsQuotesAndAnOtherwiseMarkedInstrumentDoNotCount)
{
    SetProperties(1, "BLUE");
    // BETA quotes NWND both ways in the data set; ALFA only bids.
    EXPECT_TRUE(WaitUntil([&] {
        return CountTwoSidedInstruments(engine().Prices(), engine().Quotes(), QStringLiteral("BLUE"),
                                        QStringLiteral("BETA")) == 1;
    }));
    // BETA's count of 1 showed that the property has arrived, so this zero comes from the missing
    // ask and not from a late table.
    EXPECT_EQ(Counted(), 0) << "a bid alone";
    // The same two-sided quotes count for nothing under a property the instrument lacks.
    EXPECT_EQ(CountTwoSidedInstruments(engine().Prices(), engine().Quotes(), QStringLiteral("RED"),
                                       QStringLiteral("BETA")),
              0);
}

}  // namespace
