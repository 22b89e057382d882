// Market-making statistics through the whole workstation, offscreen: records the sandbox sends reach the
// market-making page through the link's own callback, a verdict turning to not fulfilled fires the
// market-maker alert, the failing instruments are marked on the rule through the main window, the middle
// pane and the upper strip, and the options sheet's Market Making page rebuilds the page's list without
// the instruments it hides.
#include "alerts/AlertsList.h"
#include "alerts/tests/MMRuleTestSupport.h"
#include "ipo/MarketMakingDlg.h"
#include "news/tests/HotLineTestSupport.h"
#include "shell/frame/MainFrame.h"
#include "shell/options/MarketMakingPage.h"
#include "shell/options/OptionsSheet.h"
#include "shell/panes/MainFramePanes.h"
#include "shell/panes/Pane2.h"
#include "shell/panes/TabLoWnd.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/colours/FontRegistry.h"
#include "toolkit/MMHiddenIssues.h"
#include "toolkit/resources/FrameSymbols.h"
#include "toolkit/resources/OptionsSymbols.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/CheckListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/WinApp.h"

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>

#include <unistd.h>

#include <cstring>

namespace mm_statistics_path_test {
namespace {

using hot_line_test::HotLineSandboxTest;
using hot_line_test::kHotLineClient;

// A side pane with nothing in it: the path runs through the middle one.
class BlankPane : public CFECurWnd {
public:
    BlankPane() : CFECurWnd(0) {}
    void GetMinSize(SIZE* size) override { *size = SIZE{150, 100}; }
};

MsgMMStat Stat(const char* name, char kind)
{
    MsgMMStat stat{};
    std::strncpy(stat.name, name, sizeof stat.name - 1);
    stat.kind = kind;
    return stat;
}

class MMStatisticsPath : public HotLineSandboxTest {
protected:
    void SetUp() override
    {
        HotLineSandboxTest::SetUp();
        if (HasFatalFailure())
            return;
        previous = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        // The market-making page among the lower strip's pages, the alert log above; a window class of the
        // test's own, so that no other run's frame answers this one's local messages.
        WriteFileBytes(app_->m_pszProfileName,
                       QStringLiteral("[Names]\nMainFrame=Vantor MM Path %1\n[TabLoWnd]\nVisibleTabs=Market Making\n"
                                      "[TabUpWnd]\nVisibleTabs=Alert Log\n")
                           .arg(getpid())
                           .toUtf8());
        GetProfileWriter().Reset(app_->m_pszProfileName);
        g_MMStatIssues.clear();
        LoadHiddenIssues();
        SetMainFramePaneFactory([] {
            MainFramePanes panes;
            panes[0].window = std::make_unique<BlankPane>();
            panes[1].window = std::make_unique<CPane2>(TheStreamRegistry());
            panes[2].window = std::make_unique<BlankPane>();
            return panes;
        });
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME));
        QCoreApplication::processEvents();
        app_->m_pMainWnd = frame.get();
        auto* middle = dynamic_cast<CPane2*>(frame->GetPane(1));
        ASSERT_NE(middle, nullptr);
        page = dynamic_cast<CMarketMakingDlg*>(middle->GetLowerStrip().GetPageByName(QStringLiteral("Market Making")));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(MarketMakingWindow(), page->GetSafeHwnd()) << "the link posts the statistics to the page";
        ASSERT_NE(g_pAlertsList, nullptr) << "the upper strip's alert list";
        // A market-maker rule whose own check never runs: what it holds comes from the page alone.
        alert_test::SetRules(Engine(), {alert_test::MMRule(3)});
    }
    void TearDown() override
    {
        app_->m_pMainWnd = nullptr;
        frame.reset();
        const FontRegistry left = GetFontRegistry();
        for (const auto& [name, hwnd] : left)
            RemoveFontRegistryEntry(name, hwnd);
        SetMainFramePaneFactory(nullptr);
        if (g_pHiddenIssues) {
            g_pHiddenIssues->SetNames({});
            g_pHiddenIssues->SetWindow(Hwnd());
        }
        g_MMStatIssues.clear();
        if (!previous.isEmpty())
            QDir::setCurrent(previous);
        HotLineSandboxTest::TearDown();
    }

    CAlertsListImpl& Engine() { return g_pAlertsList->GetImpl(); }
    // Sends the record from the exchange and waits until the page has taken it: a numbered requirement
    // record of an instrument nobody quotes follows it, and the page takes records in the order sent.
    void Send(const MsgMMStat& stat)
    {
        MsgMMStat marker = Stat("ZZMARK", 'R');
        marker.bidVolume1 = ++markers;
        Exchange().SendMMStat(kHotLineClient, stat);
        Exchange().SendMMStat(kHotLineClient, marker);
        ASSERT_TRUE(WaitUntil([&] {
            const MsgMMStat* held = page->RequiredStat(QStringLiteral("ZZMARK"));
            return held && held->bidVolume1 == markers;
        })) << stat.name << " " << stat.kind;
        Settle();
    }
    std::vector<std::pair<QString, int>> Items() const
    {
        std::vector<std::pair<QString, int>> items;
        ListCtrl& list = page->Instruments();
        for (int i = 0; i < list.GetItemCount(); ++i)
            items.emplace_back(list.GetItemText(i, 0), list.GetItemImage(i));
        return items;
    }
    std::vector<QString> Marked() { return alert_test::RuleAt(Engine(), 0).m_Issue.members; }
    std::vector<QString> Fired()
    {
        std::vector<QString> fired;
        for (const CAlertRecord& alert : alert_test::LoggedAlerts(Engine())) {
            EXPECT_EQ(alert.m_nType, kAlertMarketMakerRule);
            fired.insert(fired.end(), alert.m_Issue.members.begin(), alert.m_Issue.members.end());
            QString text;
            for (const CAlertLine& cell : alert.m_Lines)
                text = cell.m_strText;
            fired.push_back(text);
        }
        return fired;
    }

    QString previous;
    std::unique_ptr<CMainFrame> frame;
    CMarketMakingDlg* page = nullptr;
    std::uint32_t markers = 0;
};

using ItemList = std::vector<std::pair<QString, int>>;

TEST_F(MMStatisticsPath, AReportFromTheExchangeFiresTheRuleOnceAndMarksExactlyTheFailingInstruments)
{
    Send(Stat("NWND", 'R'));
    Send(Stat("NWND", 'Y'));
    EXPECT_EQ(Items(), (ItemList{{"NWND", 1}}));
    EXPECT_TRUE(Fired().empty());
    EXPECT_TRUE(Marked().empty());

    // Fulfilled, then not: the alert fires at once and the rule holds the failing instrument.
    Send(Stat("NWND", 'N'));
    EXPECT_EQ(Items(), (ItemList{{"NWND", 0}}));
    const std::vector<QString> fired = Fired();
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.back(), QStringLiteral("MM requirements are not fulfiled for issue NWND"));
    EXPECT_EQ(Marked(), std::vector<QString>{QStringLiteral("NWND")});

    // A first verdict of not fulfilled fires nothing, but ACME joins the failing ones; a second 'N' of
    // NWND fires nothing either.
    Send(Stat("ACME", 'N'));
    Send(Stat("NWND", 'N'));
    EXPECT_EQ(Fired(), fired);
    EXPECT_EQ(Marked(), (std::vector<QString>{QStringLiteral("NWND"), QStringLiteral("ACME")}));

    // NWND fulfilled again: the next report of a failing instrument leaves it off the rule.
    Send(Stat("NWND", 'Y'));
    Send(Stat("ACME", 'N'));
    EXPECT_EQ(Marked(), std::vector<QString>{QStringLiteral("ACME")});
    EXPECT_EQ(Items(), (ItemList{{"NWND", 1}, {"ACME", 0}}));
    EXPECT_EQ(g_MMStatIssues, (QStringList{"NWND", "ACME"}));
}

TEST_F(MMStatisticsPath, TheExchangesOwnReportListsTheFirmsMarketMakingInstruments)
{
    for (const char* side : {"B", "A"}) {
        std::uint32_t id = 0;
        std::string error;
        ASSERT_TRUE(Exchange().InsertRow("Quote",
                                         {{"issue_name", "ACME"}, {"firm_name", "ALFA"}, {"type", side},
                                          {"price", side[0] == 'B' ? "54" : "55"}, {"qty", "400"}, {"mm", "1"}},
                                         &id, &error))
            << error;
    }
    Exchange().SendMMStatReport();
    ASSERT_TRUE(WaitUntil([&] { return page->ActualStat(QStringLiteral("ACME")) && page->RequiredStat(QStringLiteral("ACME")); }));
    Settle();
    ASSERT_EQ(Items().size(), 1u) << "only the instrument the firm makes a market in";
    EXPECT_EQ(Items()[0].first, QStringLiteral("ACME"));
    const char kind = page->ActualStat(QStringLiteral("ACME"))->kind;
    EXPECT_EQ(Items()[0].second, kind == 'Y' ? 1 : 0);
}

TEST_F(MMStatisticsPath, TheOptionsSheetHidesAnInstrumentAndThePageRebuildsItsListWithoutIt)
{
    Send(Stat("NWND", 'Y'));
    Send(Stat("ACME", 'N'));
    ASSERT_EQ(Items(), (ItemList{{"NWND", 1}, {"ACME", 0}}));

    QStringList listed;
    bool driven = false;
    ScopedModalHook hook([&](ModalRequest& r) -> ModalAnswer {
        if (r.kind != ModalKind::Dialog || driven)
            return IDCANCEL;
        driven = true;
        auto* sheet = dynamic_cast<COptionsSheet*>(Window::FromWidget(r.widget));
        if (!sheet) {
            ADD_FAILURE() << "not the options sheet: " << r.widget->windowTitle().toStdString();
            return IDCANCEL;
        }
        // The trader clicks the page's tab, unticks ACME (its row, then the space bar) and clicks OK.
        auto* tabs = sheet->GetTabControl()->GetWidget()->findChild<QTabBar*>();
        if (!tabs)
            tabs = qobject_cast<QTabBar*>(sheet->GetTabControl()->GetWidget());
        EXPECT_NE(tabs, nullptr);
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Market Making"))
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        EXPECT_EQ(sheet->GetActivePage(), &sheet->m_marketMakingPage);
        auto* list = static_cast<CheckListBox*>(sheet->m_marketMakingPage.GetDlgItem(IDC_MMISSUES));
        for (int i = 0; i < list->GetCount(); ++i) {
            listed << list->GetText(i);
            if (list->GetText(i) == QStringLiteral("ACME")) {
                user_input::ClickRow(*list, i);
                QTest::keyClick(list->GetWidget(), Qt::Key_Space);
            }
        }
        user_input::ClickButton(sheet->GetDlgItem(IDOK));
        return sheet->GetSafeHwnd() && sheet->IsWindowVisible() ? ModalAnswer(IDCANCEL) : std::nullopt;
    });
    EXPECT_TRUE(user_input::ChooseMenuItem(*frame, ID_OPTIONS)) << "File > Options...";
    EXPECT_TRUE(driven);
    EXPECT_EQ(listed, (QStringList{"NWND", "ACME"}));
    EXPECT_EQ(g_pHiddenIssues->Names(), QStringList{"ACME"});
    EXPECT_EQ(Items(), (ItemList{{"NWND", 1}}));

    // Hidden, ACME's records are still taken and still count among the failing instruments.
    Send(Stat("NWND", 'N'));
    EXPECT_EQ(Items(), (ItemList{{"NWND", 0}}));
    EXPECT_EQ(Marked(), (std::vector<QString>{QStringLiteral("NWND"), QStringLiteral("ACME")}));
}

}  // namespace
}  // namespace mm_statistics_path_test
