// The pictures of the main window and its pages for docs/screenshots, taken from the workstation program
// on the default run's market: the first screen as it opens, then every page after a minute of the other
// traders' activity (played on the exchange's own clock, so that the pictures do not depend on how fast
// the machine is); and the Quick Order as a trader brings it up from the ladder, on each of its tabs.
#include "app/acceptance/tests/LadderQuickOrder.h"
#include "app/acceptance/tests/Workstation.h"

#include "sandbox/ActivityPacer.h"
#include "sandbox/SandboxPeer.h"

#include "toolkit/FolderTabCtrl.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include <QRegularExpression>
#include <QTabBar>

#include <chrono>

namespace {

// "Quote Retrieval" as "quote-retrieval".
QString Slug(const QString& tab)
{
    return tab.trimmed().toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
}

}  // namespace

TEST(Screenshots, TheMainWindowAndItsPagesOnTheMarketAfterAMinuteOfActivity)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    LogWatch log(folder.LogPath());
    const int code = w.Run([&](Workstation& w) {
        ASSERT_NE(w.Exchange(), nullptr);
        ActivityPacer& activity = w.Exchange()->Activity();
        activity.Stop();
        activity.SetRate(4);
        ASSERT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("ON LINE"); }));
        Workstation::Wait(500);
        SaveScreenshot(w.MainWindow(), QStringLiteral("main-window-first-run.png"));

        const std::uint64_t before = activity.Played();
        const auto start = std::chrono::steady_clock::now();
        activity.Advance(start);
        for (int second = 1; second <= 60; ++second)
            activity.Advance(start + std::chrono::seconds(second));
        EXPECT_EQ(activity.Played() - before, 240u);
        Workstation::Wait(1000);
        SaveScreenshot(w.MainWindow(), QStringLiteral("main-window.png"));

        for (const QString& tab : Workstation::TabTexts(w.UpperTabs())) {
            ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), tab));
            Workstation::Wait(300);
            SaveScreenshot(w.MainWindow(), QStringLiteral("main-window-%1.png").arg(Slug(tab)));
        }
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Market View")));
        for (const QString& tab : Workstation::TabTexts(w.LowerTabs())) {
            ASSERT_TRUE(Workstation::ClickTab(w.LowerTabs(), tab));
            Workstation::Wait(300);
            SaveScreenshot(w.MainWindow(), QStringLiteral("main-window-%1.png").arg(Slug(tab)));
        }
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
}

TEST(Screenshots, TheQuickOrderOnBothOfItsTabs)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    LogWatch log(folder.LogPath());
    const int code = w.Run([&](Workstation& w) {
        ASSERT_TRUE(Workstation::WaitUntil([&] { return w.StatusText(1) == QStringLiteral("ON LINE"); }));
        int pictures = 0;
        QString why;
        const bool shown = ladder_quick_order::LookAtTheQuickOrder(
            w,
            [&](Window* dialog) {
                auto* tabs = FindWindowOf<CFolderTabCtrl>(dialog->GetWidget());
                ASSERT_NE(tabs, nullptr);
                ASSERT_EQ(tabs->GetTabCount(), 2);
                SaveScreenshot(dialog->GetWidget(), QStringLiteral("quick-order-counteroffer.png"));
                ++pictures;
                const RECT r = tabs->GetTab(1).rect;
                Workstation::Click(tabs->GetWidget(), QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
                Workstation::Wait(300);
                ASSERT_EQ(tabs->GetCurrentTab(), 1);
                SaveScreenshot(dialog->GetWidget(), QStringLiteral("quick-order-new-order.png"));
                ++pictures;
            },
            &why);
        ASSERT_TRUE(shown) << why.toStdString();
        EXPECT_EQ(pictures, 2);
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
}
