// The workstation as a new user first sees it on the default run's market, and every tab and side pane
// as a user clicks through them: each shows its own window with the market's rows, and the program's log
// tells of no fault.
#include "app/acceptance/tests/Workstation.h"

#include "shell/frame/MainFrame.h"
#include "shell/panes/Pane1.h"
#include "shell/panes/Pane3.h"

#include "quotes/MarketMinder.h"
#include "quotes/MarketMinderWnd.h"
#include "quotes/OwnQuotes.h"
#include "toolkit/lists/FEListWnd.h"
#include "toolkit/lists/SizeInfoEx.h"
#include "toolkit/resources/PanesSymbols.h"
#include "toolkit/resources/ShellSymbols.h"

#include "platform/ui/Window.h"

#include <QListWidget>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {


// The rows of the first list shown under the window (its main list: the lists of a page come in
// creation order, the filter strips have none).
QStringList FirstListRows(Window* window)
{
    const std::vector<CFEListWnd*> lists = window ? Workstation::ShownLists(window->GetWidget()) : std::vector<CFEListWnd*>{};
    return lists.empty() ? QStringList() : Workstation::ListRows(lists.front());
}

QStringList FirstColumn(const QStringList& rows)
{
    QStringList first;
    for (const QString& row : rows)
        first << row.section(QLatin1Char('\t'), 0, 0);
    return first;
}

}  // namespace

// A new user's first run on the market: every upper tab is offered with its page made (the News page
// too), Quote Retrieval shows two order books, the left pane shows the Market Minder's and the Firm Minder's instruments, the Market View its
// list, the right pane is wide enough to read its columns, and the log tells of no fault.
TEST(FirstScreen, OpensOnAMarketWithEveryPageMadeAndEveryPaneReadable)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    LogWatch log(folder.LogPath());
    const int code = w.Run([&](Workstation& w) {
        EXPECT_EQ(Workstation::TabTexts(w.UpperTabs()),
                  (QStringList{"Quote Retrieval", "Aggregated Orders", "Orders", "Market View", "Instruments", "Firms",
                               "Trades", "Reports", "Assets", "News", "Alert Log", "Info", "Guarantee", "Money Repo",
                               "Securities Repo"}));
        EXPECT_EQ(Workstation::CurrentTab(w.UpperTabs()), QStringLiteral("Quote Retrieval"));
        // Two order books side by side, each with the market's quotes.
        // The books are laid out once the main window has its size: a moment after it comes up.
        QStringList books;
        EXPECT_TRUE(Workstation::WaitUntil([&] {
            books = Workstation::Texts(w.UpperPage()->GetWidget());
            return books.contains(QStringLiteral("GOMIQ")) && books.contains(QStringLiteral("BNOXI39"));
        }, 5000)) << books.join(u'|').toStdString();
        EXPECT_TRUE(Workstation::WaitUntil([&] {
            int filled = 0;
            for (CFEListWnd* list : Workstation::ShownLists(w.UpperPage()->GetWidget()))
                filled += Workstation::ListRows(list).isEmpty() ? 0 : 1;
            return filled >= 4;  // bids and asks of both
        }));

        auto* left = dynamic_cast<CPane1*>(w.Frame()->GetPane(0));
        ASSERT_NE(left, nullptr);
        QTabBar* minderTabs = left->GetMarketMinder().GetWidget()->findChild<QTabBar*>();
        ASSERT_NE(minderTabs, nullptr);
        EXPECT_EQ(Workstation::TabTexts(minderTabs).mid(0, 2), (QStringList{"Shares", "Bonds"}));
        Window* minder = left->GetMarketMinder().GetCurrentPage();
        EXPECT_TRUE(Workstation::WaitUntil([&] { return FirstColumn(FirstListRows(minder)).contains(QStringLiteral("GOMIQ")); }))
            << FirstListRows(minder).join(u'\n').toStdString();
        QTabBar* firmTabs = left->GetFirmMinder().GetWidget()->findChild<QTabBar*>();
        ASSERT_NE(firmTabs, nullptr);
        EXPECT_EQ(Workstation::TabTexts(firmTabs), (QStringList{"ALFA", "BETA", "GAMMA"}));
        Window* firm = &left->GetFirmMinder().GetFirmMinderWnd();
        EXPECT_TRUE(Workstation::WaitUntil([&] { return FirstColumn(FirstListRows(firm)).contains(QStringLiteral("GOMIQ")); }))
            << "the demo firm's own quotes: " << FirstListRows(firm).join(u'\n').toStdString();

        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Market View")));
        EXPECT_TRUE(Workstation::WaitUntil([&] {
            return FirstColumn(FirstListRows(w.UpperPage())) ==
                   QStringList({"BACEV", "BANAQ", "BNOXI39", "BZELO38", "FEXIX", "GOMIQ", "JUPAX", "TILOX"});
        })) << FirstListRows(w.UpperPage()).join(u'\n').toStdString();

        // Every row of the right pane shows its columns whole.
        auto* right = dynamic_cast<CPane3*>(w.Frame()->GetPane(2));
        ASSERT_NE(right, nullptr);
        for (CEasyDragHeaderWnd* row : {static_cast<CEasyDragHeaderWnd*>(&right->GetPendingTrades()),
                                        static_cast<CEasyDragHeaderWnd*>(&right->GetConfirmedTrades()),
                                        static_cast<CEasyDragHeaderWnd*>(&right->GetCalls())})
            EXPECT_GE(row->GetWidget()->width(), row->GetSizeInfo()->GetTotalWidth())
                << WindowClassName(row).toStdString() << ": the pane is " << right->GetWidget()->width() << " wide";
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(log.NewFaults().isEmpty()) << log.NewFaults().join(u'\n').toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
}

// Each offered tab of both strips, clicked: its page in front, of its class, with the market's rows where
// the data set has them, and no fault in the log.
TEST(Tabs, EveryOfferedTabShowsItsPageWithTheMarketsRows)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    Workstation w(folder);
    const struct {
        const char* tab;
        const char* page;  // the page's class
        int rows;          // at least so many rows in its first list (0: not checked)
    } upper[] = {
        {"Quote Retrieval", "CQuoteContainer", 0},
        {"Aggregated Orders", "CAggContainer", 0},
        {"Orders", "CAllQuotesWnd", 0},
        {"Market View", "CMarketViewWnd", 8},
        {"Instruments", "CWideIssuesWnd", 300},
        {"Firms", "CParticipantsWnd", 6},
        {"Trades", "CTradesWnd", 1},
        {"Reports", "CReportsWnd", 0},
        {"Assets", "CAssetViewWnd", 1},
        {"News", "CNewsWnd", 1},
        {"Alert Log", "CAlertLogWnd", 0},
        {"Info", "CInfoWnd", 0},
        {"Guarantee", "CLegalLimitWnd", 1},
        {"Money Repo", "RepoOrdersWnd", 0},
        {"Securities Repo", "RepoOrdersWnd", 0},
    };
    const struct {
        const char* tab;
        const char* page;
    } lower[] = {
        {"Quote Update", "CStockUpdateDlg"},   {"Buy Order", "CStockBuyOrderDlg"},   {"Sell Order", "CStockSellOrderDlg"},
        {"Trade Report", "CTradeDlg"},          {"Repo Report", "CRepoReportDlg"},    {"Market Making", "CMarketMakingDlg"},
        {"Assets Withdrawal", "CAssetWithDrawDlg"}, {"Communications", "CChatDlg"},  {"Repo Order", "CRepoOrderDlg"},
    };
    const int code = w.Run([&](Workstation& w) {
        for (const auto& c : upper) {
            SCOPED_TRACE(c.tab);
            const Seen seen = w.Observe([&] { EXPECT_TRUE(Workstation::ClickTab(w.UpperTabs(), QString::fromUtf8(c.tab))); });
            EXPECT_TRUE(seen.modals.empty() && seen.faults.isEmpty()) << seen.Describe().toStdString();
            Window* page = w.UpperPage();
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(WindowClassName(page).contains(QString::fromUtf8(c.page))) << WindowClassName(page).toStdString();
            EXPECT_TRUE(page->GetWidget()->isVisible());
            if (c.rows > 0) {
                EXPECT_TRUE(Workstation::WaitUntil([&] { return FirstListRows(page).size() >= c.rows; }))
                    << FirstListRows(page).size() << " rows";
            }
        }
        for (const auto& c : lower) {
            SCOPED_TRACE(c.tab);
            const Seen seen = w.Observe([&] { EXPECT_TRUE(Workstation::ClickTab(w.LowerTabs(), QString::fromUtf8(c.tab))); });
            EXPECT_TRUE(seen.modals.empty() && seen.faults.isEmpty()) << seen.Describe().toStdString();
            Window* page = w.LowerPage();
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(WindowClassName(page).contains(QString::fromUtf8(c.page))) << WindowClassName(page).toStdString();
            EXPECT_TRUE(page->GetWidget()->isVisible());
        }
    });
    EXPECT_EQ(code, 0) << w.StartError().toStdString();
    EXPECT_TRUE(w.Unobserved().empty());
}

// An officer adds the event log with "Tabs Order...": a right click on the upper strip's tabs, "Events"
// among the available tabs, "Add ->", OK. The Events page comes up, and the next start keeps it.
TEST(Tabs, TheEventsTabIsAddedWithTabsOrderAndKeptForTheNextStart)
{
    RunFolder folder = MarketRunFolder();
    ASSERT_TRUE(folder.IsValid()) << folder.Error().toStdString();
    QStringList available;
    int code = Workstation(folder).Run([&](Workstation& w) {
        EXPECT_FALSE(Workstation::TabTexts(w.UpperTabs()).contains(QStringLiteral("Events")));
        QTabBar* bar = w.UpperTabs();
        const QPoint onTabs = bar->tabRect(0).center();
        const Seen seen = w.Observe(
            [&] { EXPECT_TRUE(Workstation::PickContextMenu(bar, onTabs, QStringLiteral("Tabs Order..."))); },
            [&](const ModalSeen& modal, QWidget* widget) -> std::optional<int> {
                if (modal.caption != QStringLiteral("Tabs order"))
                    return std::nullopt;
                Window* dialog = Window::FromWidget(widget);
                auto* list = qobject_cast<QListWidget*>(dialog->GetDlgItem(IDC_TABSLIST1)->GetWidget());
                for (int i = 0; list && i < list->count(); ++i)
                    available << list->item(i)->text().trimmed();
                const QList<QListWidgetItem*> events = list->findItems(QStringLiteral("Events"), Qt::MatchStartsWith);
                if (events.isEmpty())
                    return IDCANCEL;
                Workstation::Click(list->viewport(), list->visualItemRect(events.front()).center());
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDC_TABSORD_ADD));
                EXPECT_TRUE(Workstation::ClickControl(dialog, IDOK));
                return -1;
            });
        EXPECT_TRUE(seen.HasDialog(QStringLiteral("Tabs order"))) << seen.Describe().toStdString();
        EXPECT_TRUE(available.contains(QStringLiteral("Events"))) << available.join(u',').toStdString();
        EXPECT_TRUE(Workstation::TabTexts(w.UpperTabs()).contains(QStringLiteral("Events")));
        ASSERT_TRUE(Workstation::ClickTab(w.UpperTabs(), QStringLiteral("Events")));
        EXPECT_TRUE(WindowClassName(w.UpperPage()).contains(QStringLiteral("CEventWnd")));
        EXPECT_TRUE(seen.faults.isEmpty()) << seen.faults.join(u'\n').toStdString();
    });
    ASSERT_EQ(code, 0);
    code = Workstation(folder).Run([&](Workstation& w) {
        EXPECT_TRUE(Workstation::TabTexts(w.UpperTabs()).contains(QStringLiteral("Events")))
            << Workstation::TabTexts(w.UpperTabs()).join(u',').toStdString();
    });
    EXPECT_EQ(code, 0);
}
