// The alert engine's start, save and firing: what it loads and writes, and where a fired alert goes.
#include "alerts/AlertsList.h"

#include "alerts/AlertSettings.h"
#include "alerts/tests/AlertTestSupport.h"

#include "tables/ItemGroup.h"

#include "platform/os/Profile.h"
#include "platform/ui/WinDefs.h"
#include "platform/ui/post/Post.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace {

using alert_test::RulesOfEveryKind;
using alert_test::ScopedUserSettings;
using alert_test::Selection;

std::string AlertsEngineValue(const ScopedUserSettings& settings, const char* key)
{
    return GetPrivateProfileString("Alerts", key, "<none>", settings.Path().toStdString());
}

CAlertRecord AFiredTargetPrice()
{
    CAlertRecord alert = RulesOfEveryKind()[1];
    alert.m_nObjectId = 17;
    alert.m_nEvent = kAlertBestBid;
    alert.m_bRising = 1;
    alert.m_strCaption = QStringLiteral("ZBK1");
    return alert;
}

TEST(AlertsEngine, StartLoadsTheKindsTheRulesAndTheirSoundsAndWithoutOrderTheBoxOrderIsOne)
{
    ScopedUserSettings settings;
    std::vector<CAlertRecord> rules = RulesOfEveryKind();
    ASSERT_TRUE(SaveAlerts(rules));
    CAlertsList list;
    CAlertsListImpl& engine = list.GetImpl();
    engine.Create();

    ASSERT_EQ(engine.GetKinds().size(), 6u);
    EXPECT_EQ(engine.GetKinds()[0].first, QStringLiteral("Price Change"));
    EXPECT_TRUE(engine.GetKinds()[0].second.startsWith(QStringLiteral("Permanent alert.")));
    for (const auto& [name, description] : engine.GetKinds())
        EXPECT_FALSE(name.isEmpty() || name.contains(QLatin1Char(';')));
    EXPECT_EQ(engine.Rules().records.size(), 6u);
    EXPECT_TRUE(engine.GetSoundNames().contains(QString()));
    EXPECT_TRUE(engine.GetSoundNames().contains(QStringLiteral("ding.wav")));
    EXPECT_EQ(engine.GetBoxOrder(), 1);
}

TEST(AlertsEngine, StartReadsTheBoxOrderAndSaveWritesRulesGroupsAndOrder)
{
    ScopedUserSettings settings;
    settings.Write("[Alerts]\nOrder=3\n");
    CAlertsList list;
    CAlertsListImpl& engine = list.GetImpl();
    engine.Create();
    EXPECT_EQ(engine.GetBoxOrder(), 3);

    {
        CAlertsDataLock rules(engine.Rules());
        engine.Rules().records = RulesOfEveryKind();
    }
    g_FirmGroup = {Selection("Brokers", 1, {QStringLiteral("ALFA")})};
    engine.SaveSettings();
    g_FirmGroup.clear();
    EXPECT_EQ(AlertsEngineValue(settings, "Alert_N"), "6");
    EXPECT_EQ(AlertsEngineValue(settings, "FirmGroup_N"), "1");
    EXPECT_EQ(AlertsEngineValue(settings, "Order"), "3");

    CAlertsList again;
    again.GetImpl().Create();
    EXPECT_EQ(again.GetImpl().Rules().records.size(), 6u);
    ASSERT_EQ(g_FirmGroup.size(), 1u);
    EXPECT_EQ(g_FirmGroup[0].name, QStringLiteral("Brokers"));
    g_FirmGroup.clear();
}

TEST(AlertsEngine, FiringWithoutABoxWindowFilesTheAlertAndSetsNoTimer)
{
    ScopedUserSettings settings;
    CAlertsList list;
    CAlertsListImpl& engine = list.GetImpl();
    engine.Create();
    engine.FireAlert(AFiredTargetPrice());

    for (CAlertsFiledList* filed : {&engine.Fired(), &engine.Log()}) {
        ASSERT_EQ(filed->records.size(), 1u);
        EXPECT_EQ(filed->records[0]->m_strTypeName, engine.GetKinds()[1].first);
        EXPECT_EQ(filed->records[0]->m_nObjectId, 17);
        EXPECT_EQ(filed->records[0]->m_strCaption, QStringLiteral("ZBK1"));
    }
    // One built record serves both lists; each keeps its own selection.
    EXPECT_EQ(&*engine.Fired().records[0], &*engine.Log().records[0]);
    engine.Fired().records[0].m_bSelected = 1;
    EXPECT_EQ(engine.Log().records[0].m_bSelected, 0u);
    EXPECT_EQ(static_cast<CAlertRecord>(engine.Fired().records[0]).m_bSelected, 1u);
    EXPECT_FALSE(engine.GetBox().KillTimer(1));
}

// An engine started with its box window under a strip.
class AlertsEngineWithBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.Create(QString(), QStringLiteral("strip"), WS_OVERLAPPED, RECT{0, 0, 400, 300}, nullptr, 0));
        ASSERT_TRUE(list.CreateBox(7, &parent, RECT{0, 200, 400, 300}));
        engine.Create();
    }

    ScopedUserSettings settings;
    Window parent;
    CAlertsList list;
    CAlertsListImpl& engine = list.GetImpl();
};

TEST_F(AlertsEngineWithBox, FiringWakesTheBoxWhenItsWindowExists)
{
    engine.FireAlert(AFiredTargetPrice());
    EXPECT_TRUE(engine.GetBox().KillTimer(1));
}

TEST_F(AlertsEngineWithBox, FiringsOfAStreamThreadWakeTheBoxOnceUntilItsRepaint)
{
    QCoreApplication::processEvents();
    const std::size_t before = PendingPostCount();
    const auto fireFromAnotherThread = [&](int count) {
        std::thread([&] {
            for (int i = 0; i < count; ++i)
                engine.FireAlert(AFiredTargetPrice());
        }).join();
    };

    fireFromAnotherThread(200);
    EXPECT_EQ(PendingPostCount(), before + 1);
    EXPECT_EQ(engine.Log().records.size(), 200u) << "every alert is filed";
    QCoreApplication::processEvents();

    fireFromAnotherThread(3);
    EXPECT_EQ(PendingPostCount(), before) << "while the repaint timer the wake set runs, a firing wakes nothing";
    // The timer ends half a second after the last firing, and the box repaints.
    QTest::qWait(1200);
    fireFromAnotherThread(3);
    EXPECT_EQ(PendingPostCount(), before + 1) << "after the repaint a firing wakes the box again";
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.GetBox().KillTimer(1)) << "the wake set the repaint timer";
}

// A stream thread's firing while the timer runs does not wake the box, but still moves its
// repaint to half a second after it, as a wake would.
TEST_F(AlertsEngineWithBox, AFiringWhileTheRepaintTimerRunsMovesTheRepaint)
{
    const auto fireFromAnotherThread = [&] { std::thread([&] { engine.FireAlert(AFiredTargetPrice()); }).join(); };
    QCoreApplication::processEvents();
    const std::size_t before = PendingPostCount();
    fireFromAnotherThread();
    QCoreApplication::processEvents();  // the wake: the timer runs from here, for half a second
    QTest::qWait(300);
    fireFromAnotherThread();
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QTest::qWait(350);  // past the first firing's half second, within the second's
    if (sinceSecond.elapsed() < 450) {  // else the machine was too slow to tell
        fireFromAnotherThread();
        EXPECT_EQ(PendingPostCount(), before) << "the box still waits for the second firing's half second";
    }
    QTest::qWait(1200);
    fireFromAnotherThread();
    EXPECT_EQ(PendingPostCount(), before + 1) << "the repaint came, and a firing wakes the box again";
    QCoreApplication::processEvents();
}

// The box holds the fired list while it lays it out; a firing meanwhile is logged at once, does not
// wait for the box, and its alert is in the fired list when the box next takes it.
TEST_F(AlertsEngineWithBox, AFiringWhileTheBoxHoldsTheFiredListDoesNotWaitForIt)
{
    std::promise<void> holding;
    std::promise<void> fired;
    std::thread box([&] {
        CAlertsDataLock lock(engine.Fired());
        holding.set_value();
        EXPECT_EQ(fired.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready)
            << "the firing waited for the fired list";
    });
    holding.get_future().wait();
    engine.FireAlert(AFiredTargetPrice());
    {
        CAlertsDataLock log(engine.Log());
        EXPECT_EQ(engine.Log().records.size(), 1u) << "logged at once";
    }
    fired.set_value();
    box.join();
    CAlertsDataLock lock(engine.Fired());
    ASSERT_EQ(engine.Fired().records.size(), 1u);
    EXPECT_EQ(engine.Fired().records.front()->m_nType, AFiredTargetPrice().m_nType);
}

TEST_F(AlertsEngineWithBox, FiringThatNeverPausesStillRepaintsTheBox)
{
    parent.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    const auto anyBoxPlaced = [&] {
        CAlertsDataLock fired(engine.Fired());
        return std::any_of(engine.Fired().records.begin(), engine.Fired().records.end(),
                           [](const CFiledAlert& alert) { return alert.m_rcBox.left >= 0; });
    };
    // A firing every 50 ms keeps restarting the 500 ms repaint timer, which so never runs out.
    QElapsedTimer firing;
    firing.start();
    while (firing.elapsed() < 1200 && !anyBoxPlaced()) {
        engine.FireAlert(AFiredTargetPrice());
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(anyBoxPlaced()) << "the box painted the alerts while the firing went on";
}

TEST(AlertsEngine, AnAlertOfNoKnownKindIsNotFiled)
{
    ScopedUserSettings settings;
    CAlertsList list;
    CAlertsListImpl& engine = list.GetImpl();
    for (const int kind : {0, 7, -1}) {
        CAlertRecord alert = AFiredTargetPrice();
        alert.m_nType = kind;
        engine.FireAlert(alert);  // before Create: no kind names at all
    }
    engine.Create();
    for (const int kind : {0, 7, -1}) {
        CAlertRecord alert = AFiredTargetPrice();
        alert.m_nType = kind;
        engine.FireAlert(alert);
    }
    EXPECT_TRUE(engine.Fired().records.empty());
    EXPECT_TRUE(engine.Log().records.empty());
}

// The walks keep an index of the rules; every change made under the rules' gate reaches the next walk,
// whether the gate was taken for the change alone or the walk ran inside the changer's own hold.
TEST(AlertsEngine, TheRuleWalksSeeEveryChangeMadeUnderTheGate)
{
    ScopedUserSettings settings;
    CAlertsList list;
    CAlertsListImpl& engine = list.GetImpl();
    engine.Create();
    const auto setRule = [&](const char* issue, std::int32_t kind, std::uint32_t enabled) {
        CAlertRecord& rule = engine.Rules().records.at(0);
        rule.m_nType = kind;
        rule.m_bEnabled = enabled;
        rule.m_Issue = Selection(issue);
    };
    {
        CAlertsDataLock gate(engine.Rules());
        CAlertRecord rule;
        rule.m_Firm = Selection("FIRMA");
        rule.m_nActivity = kAlertAddQuote;
        engine.Rules().records = {rule};
        setRule("ZQA1", kAlertFirmActivity, 1);
    }
    const auto fires = [&](const char* issue) {
        CAlertQuoteItem quote;
        quote.id = 1;
        quote.issue_name = QString::fromLatin1(issue);
        quote.firm_name = QStringLiteral("FIRMA");
        std::size_t before = 0;
        {
            CAlertsDataLock log(engine.Log());
            before = engine.Log().records.size();
        }
        engine.CheckQuoteRules(kAlertQuoteNew, quote, CAlertQuoteItem());
        CAlertsDataLock log(engine.Log());
        return engine.Log().records.size() - before;
    };
    EXPECT_EQ(fires("ZQA1"), 1u);
    EXPECT_EQ(fires("ZQA1"), 1u);

    const struct {
        const char* what;
        const char* issue;
        std::int32_t kind;
        std::uint32_t enabled;
    } cases[] = {
        {"another instrument", "ZQB1", kAlertFirmActivity, 1},
        {"disarmed", "ZQB1", kAlertFirmActivity, 0},
        {"armed again", "ZQB1", kAlertFirmActivity, 1},
        {"another kind", "ZQB1", kAlertPriceChange, 1},
        {"back to firm activity", "ZQC1", kAlertFirmActivity, 1},
    };
    for (const auto& c : cases) {
        {
            CAlertsDataLock gate(engine.Rules());
            setRule(c.issue, c.kind, c.enabled);
        }
        const bool armed = c.kind == kAlertFirmActivity && c.enabled;
        EXPECT_EQ(fires(c.issue), armed ? 1u : 0u) << c.what;
        EXPECT_EQ(fires("ZQA1"), 0u) << c.what;
    }

    // Changed in the walk's own hold: before the walk, and after it for the walks that follow.
    {
        CAlertsDataLock gate(engine.Rules());
        setRule("ZQD1", kAlertFirmActivity, 1);
        EXPECT_EQ(fires("ZQD1"), 1u);
        EXPECT_EQ(fires("ZQC1"), 0u);
        setRule("ZQE1", kAlertFirmActivity, 1);
    }
    EXPECT_EQ(fires("ZQE1"), 1u);
    EXPECT_EQ(fires("ZQD1"), 0u);
}

}  // namespace
