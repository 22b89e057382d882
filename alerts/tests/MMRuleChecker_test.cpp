// The market-maker rule: what marking an instrument leaves in the rule, the alert the market-making
// page fires at once, and when the checker thread checks and fires.
#include "alerts/MMRuleChecker.h"

#include "alerts/AlertEvaluation.h"
#include "alerts/AlertsList.h"
#include "alerts/tests/AlertTestSupport.h"
#include "alerts/tests/MMRuleTestSupport.h"

#include "tables/AlertDataObject.h"
#include "tables/FEDataObject.h"

#include "trades/resources/TradeAssetAlertSymbols.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using alert_test::LoggedAlerts;
using alert_test::MMRule;
using alert_test::RuleAt;
using alert_test::ScopedUserSettings;
using alert_test::SetRules;
using alert_test::VirtualMMTiming;

// An engine on made-up time, started with the rules given.
class MMRuleEngine : public ::testing::Test {
protected:
    // The raw pointer is taken before the timing object is moved into the engine, which owns it
    // from then on. The timing is handed over before Create, so the engine starts on made-up time,
    // and the rules are set on the created engine.
    void Start(std::vector<CAlertRecord> rules)
    {
        auto made = std::make_unique<VirtualMMTiming>(engine);
        timing = made.get();
        engine.SetMMRuleTiming(std::move(made));
        engine.Create();
        SetRules(engine, std::move(rules));
    }

    // Order of declaration counts here: the settings are in place before the list is built and
    // outlast it, and the engine reference needs the list to exist.
    ScopedUserSettings settings;
    CAlertsList list;
    CAlertsListImpl& engine = list.GetImpl();
    // Not owned, and null until Start has run; one test relies on that to tell whether the engine
    // was already started.
    VirtualMMTiming* timing = nullptr;
};

// Flattens the cells into their texts in order. Each marked instrument contributes two of them,
// the time and then the message.
std::vector<QString> MMCellTexts(const CAlertRecord& alert)
{
    std::vector<QString> texts;
    for (const CAlertLine& cell : alert.m_Lines)
        texts.push_back(cell.m_strText);
    return texts;
}

TEST(MMRuleChoice, TheLastEnabledMarketMakerRuleWithItsCheckOnIsTheOne)
{
    // The rule at index 2 has its check off and the one at index 3 is of another kind, so a search
    // from the end settles on index 1. Disabling that one falls back to index 0, and disabling
    // both leaves null. The result points into the caller's vector, hence the comparison by
    // address.
    std::vector<CAlertRecord> rules = {MMRule(0), MMRule(1), MMRule(2, false), alert_test::RulesOfEveryKind()[0]};
    rules[1].m_strNote = QStringLiteral("the one");
    EXPECT_EQ(FindMMRule(rules), &rules[1]);
    rules[1].m_bEnabled = 0;
    EXPECT_EQ(FindMMRule(rules), &rules[0]);
    rules[0].m_bEnabled = 0;
    EXPECT_EQ(FindMMRule(rules), nullptr);
}

TEST(MMRuleChoice, ThePeriodDecidesWhichCyclesCheck)
{
    // Cycles 0..30 with the last check updated as the thread does.
    const struct {
        int period;
        std::vector<int> checking;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
             29, 30}},
        {1, {4, 8, 12, 16, 20, 24, 28}},
        {2, {13, 26}},
        {3, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        std::vector<int> checking;
        // The last check starts at 0 and moves on only when a check is due. Period 1 needs a gap
        // of four cycles, so it begins at cycle 4, not 0, and continues with 8; period 2 needs
        // thirteen. Period 0 checks in each cycle, the first included, while 3 and -1 never check.
        int last = 0;
        for (int cycle = 0; cycle <= 30; ++cycle)
            if (MMRuleCheckDue(c.period, cycle, last)) {
                checking.push_back(cycle);
                last = cycle;
            }
        EXPECT_EQ(checking, c.checking) << "period " << c.period;
    }
}

TEST_F(MMRuleEngine, MarkingFillsTheRuleOnceForEachInstrumentAndFiresNothing)
{
    Start({MMRule(0)});
    engine.MarkMMRuleIssue(QStringLiteral("NWND"), false);
    // This is a copy of the rule, so it has to be fetched again after each marking to see the
    // change.
    CAlertRecord rule = RuleAt(engine, 0);
    EXPECT_EQ(rule.m_Issue.kind, 1);
    EXPECT_EQ(rule.m_Issue.members, std::vector<QString>{QStringLiteral("NWND")});
    EXPECT_EQ(rule.m_nObjectId, 1);
    EXPECT_EQ(rule.m_nBitmap, UINT(IDB_REDLAMP));
    EXPECT_EQ(rule.m_nMask, UINT(IDB_REDLAMP));
    EXPECT_EQ(rule.m_strCaption, QStringLiteral("MM req. aren't fulfiled"));
    EXPECT_EQ(rule.m_strAlert, QStringLiteral("MM requirements are not fulfiled"));
    EXPECT_EQ(rule.m_moment.hour, 9);
    EXPECT_EQ(MMCellTexts(rule), (std::vector<QString>{QStringLiteral("09:00"),
                                                     QStringLiteral("MM requirements are not fulfiled for issue NWND")}));
    // Stops the test before the cells are indexed if there are fewer than two.
    ASSERT_EQ(rule.m_Lines.size(), 2u);
    EXPECT_EQ(rule.m_Lines[0].m_nWidth, 15);
    EXPECT_EQ(rule.m_Lines[0].m_crBack, kAlertHeadingColor);
    EXPECT_EQ(rule.m_Lines[1].m_nWidth, 0);
    EXPECT_EQ(rule.m_Lines[1].m_crBack, kAlertValueColor);
    EXPECT_EQ(rule.m_Lines[1].m_nFormat, kAlertCellCentred);

    engine.MarkMMRuleIssue(QStringLiteral("NWND"), false);
    EXPECT_EQ(RuleAt(engine, 0).m_Lines.size(), 2u) << "marking twice adds the instrument and its cells once";
    engine.MarkMMRuleIssue(QStringLiteral("ACME"), false);
    // With the clear flag off, instruments keep the order in which they were marked, and two
    // instruments at two cells each make four.
    rule = RuleAt(engine, 0);
    EXPECT_EQ(rule.m_Issue.members, (std::vector<QString>{QStringLiteral("NWND"), QStringLiteral("ACME")}));
    EXPECT_EQ(rule.m_Lines.size(), 4u);

    // The flag drops NWND and ACME together with their four cells before BOND26 is added, which
    // leaves one member and two cells.
    engine.MarkMMRuleIssue(QStringLiteral("BOND26"), true);
    rule = RuleAt(engine, 0);
    EXPECT_EQ(rule.m_Issue.members, std::vector<QString>{QStringLiteral("BOND26")}) << "the clear flag replaces the list";
    EXPECT_EQ(MMCellTexts(rule).back(), QStringLiteral("MM requirements are not fulfiled for issue BOND26"));
    EXPECT_EQ(rule.m_Lines.size(), 2u);
    EXPECT_TRUE(LoggedAlerts(engine).empty());
}

TEST_F(MMRuleEngine, WithoutARuleOrWithTheCheckOffNothingIsMarkedFiredOrChecked)
{
    for (const bool withRule : {true, false}) {
        SCOPED_TRACE(withRule ? "check off" : "no rule");
        std::vector<CAlertRecord> rules;
        if (withRule)
            rules.push_back(MMRule(0, false));
        // The fixture's engine is created once. The second pass finds the timing already set and
        // only replaces the rules, here with an empty list.
        if (!timing) {
            Start(rules);
        } else {
            SetRules(engine, rules);
        }
        engine.MarkMMRuleIssue(QStringLiteral("NWND"), true);
        engine.FireMMRuleAlert(QStringLiteral("NWND"));
        // Runs the checker thread too, so that neither the direct call nor a timed check may log
        // anything.
        ASSERT_TRUE(timing->RunCycles(3));
        EXPECT_TRUE(LoggedAlerts(engine).empty());
        // Without a rule there is no index 0 to read, so the members are looked at only in the
        // pass that has one.
        if (withRule) {
            EXPECT_TRUE(RuleAt(engine, 0).m_Issue.members.empty());
        }
    }
}

TEST_F(MMRuleEngine, AnImmediateAlertIsACopyWithTheInstrumentsRowAfterTheMarkedOnes)
{
    Start({MMRule(1)});
    // Marking ACME gives the rule two cells. Firing for NWND copies them and adds two more to the
    // copy, so the alert has four cells while the rule stays at two.
    engine.MarkMMRuleIssue(QStringLiteral("ACME"), true);
    engine.FireMMRuleAlert(QStringLiteral("NWND"));
    const std::vector<CAlertRecord> logged = LoggedAlerts(engine);
    // Guards the access to the first record below.
    ASSERT_EQ(logged.size(), 1u);
    const CAlertRecord& alert = logged[0];
    EXPECT_EQ(alert.m_nType, kAlertMarketMakerRule);
    EXPECT_EQ(alert.m_nObjectId, 1);
    EXPECT_EQ(alert.m_nBitmap, UINT(IDB_REDLAMP));
    EXPECT_EQ(alert.m_strCaption, QStringLiteral("MM req. aren't fulfiled"));
    EXPECT_EQ(alert.m_strNote, QStringLiteral("quote both sides"));
    EXPECT_FALSE(alert.m_strTypeName.isEmpty());
    EXPECT_EQ(MMCellTexts(alert),
              (std::vector<QString>{QStringLiteral("09:00"), QStringLiteral("MM requirements are not fulfiled for issue ACME"),
                                    QStringLiteral("09:00"), QStringLiteral("MM requirements are not fulfiled for issue NWND")}));
    EXPECT_EQ(RuleAt(engine, 0).m_Lines.size(), 2u) << "the rule itself keeps its own cells";
    EXPECT_EQ(engine.Fired().records.size(), 1u);
}

TEST_F(MMRuleEngine, TheChecksOfEachPeriodComeAtTheirMinutesAndFireOnlyWithAMarkedInstrument)
{
    // A cycle lasts five minutes and cycles count from 0, so cycle n checks at minute (n + 1) * 5.
    // Period 1 is due at cycles 4, 8 and so on, giving minutes 25 and 45; period 2 is due at
    // cycles 13 and 26, giving 70 and 135. The 28 cycles run below end at minute 140.
    const struct {
        int period;
        std::vector<int> minutes;
    } cases[] = {
        {0, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 110, 115, 120, 125,
             130, 135, 140}},
        {1, {25, 45, 65, 85, 105, 125}},
        {2, {70, 135}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("period " + std::to_string(c.period));
        // Each program run starts counting cycles again.
        CAlertsList run;
        CAlertsListImpl& runEngine = run.GetImpl();
        auto made = std::make_unique<VirtualMMTiming>(runEngine);
        // Taken before the move; the reference stays good because the engine owns the object until
        // the end of this pass.
        VirtualMMTiming& clock = *made;
        runEngine.SetMMRuleTiming(std::move(made));
        runEngine.Create();
        SetRules(runEngine, {MMRule(c.period)});
        // These two cycles cover minutes 5 and 10 with no instrument marked, which is why minutes
        // up to 10 are left out of the expected list. That affects period 0 alone, as the other
        // periods first check later.
        ASSERT_TRUE(clock.RunCycles(2));
        EXPECT_TRUE(LoggedAlerts(runEngine).empty()) << "nothing marked: the rule does not fire";
        runEngine.MarkMMRuleIssue(QStringLiteral("NWND"), false);
        ASSERT_TRUE(clock.RunCycles(26));
        // Checks before the marking found nothing to fire; their minutes still count for the period.
        std::vector<int> expected;
        for (const int minute : c.minutes)
            if (minute > 10)
                expected.push_back(minute);
        EXPECT_EQ(clock.FiredAt(), expected);
        const std::vector<CAlertRecord> logged = LoggedAlerts(runEngine);
        ASSERT_FALSE(logged.empty());
        EXPECT_EQ(logged.back().m_Issue.members, std::vector<QString>{QStringLiteral("NWND")});
        EXPECT_EQ(MMCellTexts(logged.back()).back(), QStringLiteral("MM requirements are not fulfiled for issue NWND"));
    }
}

TEST_F(MMRuleEngine, AStreamThreadCheckingRulesDuringACheckIsNotHeldUpByTheGate)
{
    std::vector<CAlertRecord> rules = {MMRule(0), alert_test::RulesOfEveryKind()[0]};
    Start(rules);
    engine.MarkMMRuleIssue(QStringLiteral("NWND"), false);
    // Set on the checker thread and read on this one, so it has to be atomic.
    std::atomic<bool> counting{false};
    // Installed before the cycle starts, so the checker cannot pass this point unnoticed.
    timing->beforeCount = [&] { counting = true; };
    {
        // This thread applies a row, as a stream thread does: the table lock first, then the rules.
        TableLock applying(engine.Prices().Lock());
        // Starts the cycle without waiting for it. Waiting here would get nowhere, because the
        // check cannot finish while this thread holds the table lock.
        timing->StartCycles(1);
        // The time limit turns a checker that never gets to the count into a failed assertion
        // instead of an endless loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!counting && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(counting);
        QElapsedTimer timer;
        timer.start();
        engine.CheckPriceRules(CAlertIssueItem(QStringLiteral("ZBK1")));
        // Staying under half the gate's waiting time shows that this thread did not sit out the
        // wait, and the zero below shows that the evaluation was not skipped to get there.
        EXPECT_LT(timer.elapsed(), CAlertsGate::kWaitMs / 2);
        EXPECT_EQ(engine.GetSkippedEvaluations(), 0);
    }
    // Waits for the cycle to end only after the block above has released the table lock. With
    // period 0 the first cycle checks, so the single firing is at minute 5.
    ASSERT_TRUE(timing->WaitParked());
    EXPECT_EQ(timing->FiredAt(), std::vector<int>{5}) << "the check went on once the row was applied";
}

TEST(MMRuleThread, DestroyingTheEngineInTheMiddleOfAWaitEndsTheThreadAtOnce)
{
    ScopedUserSettings settings;
    auto list = std::make_unique<CAlertsList>();
    // No made-up timing is set here, so the thread waits in real time and the test covers the
    // actual wake-up.
    list->GetImpl().Create();
    QElapsedTimer timer;
    timer.start();
    // Destroying the list has to wake and end the checker thread. The limit of ten seconds is far
    // below the 300 seconds of a full wait, yet leaves room for a slow machine.
    list.reset();
    EXPECT_LT(timer.elapsed(), 10000) << "the five-minute wait was cut short";
}

}  // namespace
