// The "Money Repo" and "Securities Repo" pages over the sandbox: the two kinds side by side under the
// filter bar, the group cell and its pop-up, the sort of each list kept across a close and a reopen, the
// quantities' abbreviation after the quote options change, and the fresh colour by the exchange clock.
#include "orders/RepoOrdersWnd.h"
#include "orders/tests/RepoOrderTestSupport.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/post/Messages.h"
#include "platform/ui/post/PrivateMessages.h"
#include "platform/ui/SystemMetrics.h"
#include "tables/ExchangeClock.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace repo_order_test {
namespace {

// Exercises the Money and Securities pages as real child windows of the host, with their lists
// loading live from the sandbox exchange. CreatePage waits until both panes have loaded, and later
// changes are awaited too, since updates arrive asynchronously. Ids are compared as sets where
// membership matters and as vectors where the sort is under test. Sort states, colour times and
// the abbreviation flag are globals that pages share, so the fixtures put them back between tests.
// Settings are checked after a page has closed, and a page built afterwards has to restore them.
std::set<int> PaneIds(const std::vector<int>& ids) { return {ids.begin(), ids.end()}; }


struct TipCase {
    const char* text;
    QStringList lines;
};

TEST(RepoTipLinesTest, SixNamesOnTheFirstLineAndFiveOnEachFurther)
{
    // The first line holds six names and the following ones five: 11 names fill two lines, the
    // twelfth opens a third. Empty entries are dropped, so "A,,B," becomes "A,B", and an empty
    // text gives no line at all.
    const std::vector<TipCase> cases = {
        {"", {}},
        {"A", {"A"}},
        {"A,B,C,D,E,F", {"A,B,C,D,E,F"}},
        {"A,B,C,D,E,F,G", {"A,B,C,D,E,F", "G"}},
        {"A,B,C,D,E,F,G,H,I,J,K", {"A,B,C,D,E,F", "G,H,I,J,K"}},
        {"A,B,C,D,E,F,G,H,I,J,K,L", {"A,B,C,D,E,F", "G,H,I,J,K", "L"}},
        {"A,,B,", {"A,B"}},
    };
    for (const TipCase& c : cases)
        EXPECT_EQ(RepoTipLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

class RepoOrdersWndTest : public RepoSandboxTest {
protected:
    void SetUp() override
    {
        RepoSandboxTest::SetUp();
        host.MoveWindow(0, 0, 900, 400);
    }
    void TearDown() override
    {
        // The base fixture resets g_repoColorTime but not this one; a page that read 900 from the
        // profile would otherwise leave it to the next test.
        g_quoteColorTime = 300;
        RepoSandboxTest::TearDown();
    }
    template <class Page>
    void CreatePage(Page& page)
    {
        ASSERT_TRUE(page.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 900, 400}, &host, 77));
        // The two tables load independently, so both have to be ready before a test reads rows. A
        // failed assertion here ends this helper, not the calling test.
        ASSERT_TRUE(WaitUntil([&] {
            return page.GetPaneA().GetData().IsSynchronized() && page.GetPaneB().GetData().IsSynchronized();
        }));
    }
    template <class Pane>
    static void ClickCaption(Pane& pane, int column)
    {
        // The click goes to the middle of the column: the widths of those before it plus half its
        // own. With widths 60 and 40, column 1 is clicked at 60 + 20 = 80.
        CSizeInfoEx* layout = pane.GetGrid().GetSizeInfo();
        int x = 0;
        for (int i = 0; i < column; ++i)
            x += layout->GetColumnWidth(i);
        x += layout->GetColumnWidth(column) / 2;
        QTest::mouseClick(pane.GetGrid().GetClientWidget(), Qt::LeftButton, {}, QPoint(x, 5));
    }
    static QString Setting(const char* section, const char* key)
    {
        return ReadProfileString(QLatin1String(section), QLatin1String(key));
    }
};

TEST_F(RepoOrdersWndTest, EachPageShowsBorrowBesideLendUnderTheFilterBarLive)
{
    CMoneyRepoOrdersWnd money(registry);
    CreatePage(money);
    EXPECT_EQ(PaneIds(Ids(money.GetPaneA().GetData())), (std::set<int>{2, 3}));
    EXPECT_EQ(PaneIds(Ids(money.GetPaneB().GetData())), (std::set<int>{4, 5}));
    EXPECT_EQ(money.GetNewWindowCommand(), 101u);
    EXPECT_EQ(money.GetNewWindowText(), QStringLiteral("Money Repo"));
    EXPECT_EQ(money.QuerySettingsKey(), QStringLiteral("CRepoOrdersWnd"));
    EXPECT_EQ(money.GetPaneA().GetList().QuerySettingsKey(), QStringLiteral("CBorrowMoneyWnd"));
    EXPECT_EQ(money.GetPaneB().GetGrid().GetSectionName(), QStringLiteral("CLendMoneyWndHdr"));
    EXPECT_EQ(money.GetPaneA().GetGrid().GetSizeInfo()->GetCaption(2), QStringLiteral("Amount"));
    EXPECT_EQ(money.GetPaneA().GetGrid().GetSizeInfo()->GetCaption(8), QStringLiteral("From day"));

    // The filter bar on top, the panes half the width each below it, the caption bar 20 pixels high.
    RECT panel{};
    money.GetFilterPanel().GetWindowRect(&panel);
    const int h = panel.bottom - panel.top;
    ASSERT_GT(h, 0);
    RECT a{};
    RECT b{};
    money.GetPaneA().GetWindowRect(&a);
    money.GetPaneB().GetWindowRect(&b);
    // The pane starts one bar height under the bar's top, so the two touch without a gap.
    EXPECT_EQ(a.top - panel.top, h);
    EXPECT_EQ(a.right - a.left, 450);
    EXPECT_EQ(b.left - a.left, 450);
    EXPECT_EQ(money.GetPaneA().GetCaptionBar().GetClientRect().bottom, kRepoCaptionHeight);

    CSecurRepoOrdersWnd securities(registry);
    CreatePage(securities);
    EXPECT_EQ(PaneIds(Ids(securities.GetPaneA().GetData())), (std::set<int>{1, 7, 9}));
    EXPECT_EQ(PaneIds(Ids(securities.GetPaneB().GetData())), (std::set<int>{6, 8}));
    EXPECT_EQ(securities.GetNewWindowText(), QStringLiteral("Securities Repo"));
    EXPECT_EQ(securities.QuerySettingsKey(), money.QuerySettingsKey()) << "both pages share their font";
    EXPECT_EQ(securities.GetPaneA().GetGrid().GetSizeInfo()->GetCaption(2), QStringLiteral("Qty"));
    EXPECT_EQ(securities.GetPaneB().GetList().QuerySettingsKey(), QStringLiteral("CLendSecurWnd"));

    // A new order of another firm arrives in its kind's pane only.
    std::string error;
    // Row 5 was a lending order of pane B. Kind '5' is borrowing money, so one change has to add
    // it to pane A and take it out of pane B.
    ASSERT_TRUE(Exchange().ChangeRow("RepoQuotes", 5, {{"repo_action", "5"}}, &error)) << error;
    EXPECT_TRUE(WaitUntil([&] { return PaneIds(Ids(money.GetPaneA().GetData())) == std::set<int>{2, 3, 5}; }));
    EXPECT_TRUE(WaitUntil([&] { return PaneIds(Ids(money.GetPaneB().GetData())) == std::set<int>{4}; }));
    securities.DestroyWindow();
    money.DestroyWindow();
}

TEST_F(RepoOrdersWndTest, TheFilterServesBothPanesAndIsKeptInTheSectionOfThePagesTitle)
{
    {
        CMoneyRepoOrdersWnd money(registry);
        CreatePage(money);
        // The panel is tied to pane A's table. Pane B shares the filter but is brought up to date
        // through the page's notice, which the test sends below.
        EXPECT_EQ(money.GetFilterPanel().GetFiltered(), &money.GetPaneA().GetData());
        {
            // The lock covers the three filter fields as one change and is released at the end of
            // the block, before Refilter.
            TableLock lock(money.GetPaneA().GetData().Lock());
            money.GetFilter().m_instrument.m_nMode = 1;
            money.GetFilter().m_instrument.m_strStr = QStringLiteral("ACME");
            money.GetFilter().m_nUseFilter = 1;
        }
        money.GetPaneA().GetData().Refilter();
        money.SendMessage(WM_FE_NOTIFY, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return PaneIds(Ids(money.GetPaneA().GetData())) == std::set<int>{3}; }));
        EXPECT_TRUE(WaitUntil([&] { return PaneIds(Ids(money.GetPaneB().GetData())) == std::set<int>{4}; }))
            << "the group order naming ACME passes, the BOND26 order does not";
        money.DestroyWindow();
    }
    EXPECT_EQ(Setting("Money Repo", "UseFilter"), QStringLiteral("1"));
    CMoneyRepoOrdersWnd again(registry);
    // The saved filter is back after construction, before the page's window exists, so the first
    // load already uses it.
    EXPECT_EQ(again.GetFilter().m_instrument.m_strStr, QStringLiteral("ACME"));
    CreatePage(again);
    EXPECT_EQ(PaneIds(Ids(again.GetPaneA().GetData())), (std::set<int>{3}));
    again.DestroyWindow();
}

TEST_F(RepoOrdersWndTest, EachListsSortComesBackAfterThePageIsClosedAndReopenedTheFourKindsApart)
{
    {
        CMoneyRepoOrdersWnd money(registry);
        CreatePage(money);
        CSecurRepoOrdersWnd securities(registry);
        CreatePage(securities);
        ClickCaption(money.GetPaneA(), 1);  // Rate, ascending
        ClickCaption(money.GetPaneA(), 1);  // descending
        EXPECT_EQ(GetRepoSortState(kRepoBorrowMoney).column, 1);
        // Clicking the same caption again turns the direction from 1, ascending, to -1,
        // descending.
        EXPECT_EQ(GetRepoSortState(kRepoBorrowMoney).direction, -1);
        EXPECT_EQ(Ids(money.GetPaneA().GetData()), (std::vector<int>{2, 3})) << "5.10 above 4.75";
        ClickCaption(securities.GetPaneB(), 3);  // Days, ascending
        EXPECT_EQ(GetRepoSortState(kRepoLendSecur).column, 3);
        EXPECT_EQ(GetRepoSortState(kRepoLendSecur).direction, 1);
        EXPECT_EQ(Ids(securities.GetPaneB().GetData()), (std::vector<int>{6, 8}));
        EXPECT_EQ(GetRepoSortState(kRepoLendMoney).column, -1);
        securities.DestroyWindow();
        money.DestroyWindow();
    }
    EXPECT_EQ(Setting("CBorrowMoneyWndHdr", "SortCol"), QStringLiteral("1"));
    // The stored SortDir is a descending flag, not the direction itself: -1 is written as 1, and
    // ascending 1 as 0 below.
    EXPECT_EQ(Setting("CBorrowMoneyWndHdr", "SortDir"), QStringLiteral("1"));
    EXPECT_EQ(Setting("CLendSecurWndHdr", "SortCol"), QStringLiteral("3"));
    EXPECT_EQ(Setting("CLendSecurWndHdr", "SortDir"), QStringLiteral("0"));
    EXPECT_EQ(Setting("CLendMoneyWndHdr", "SortCol"), QStringLiteral("-1"));

    // The states are globals and would survive the closed pages; clearing them makes sure that
    // what follows comes from the settings.
    ResetSorts();
    CMoneyRepoOrdersWnd money(registry);
    CreatePage(money);
    CSecurRepoOrdersWnd securities(registry);
    CreatePage(securities);
    EXPECT_EQ(GetRepoSortState(kRepoBorrowMoney).column, 1);
    EXPECT_EQ(GetRepoSortState(kRepoBorrowMoney).direction, -1);
    EXPECT_EQ(money.GetPaneA().GetGrid().GetSortColumn(), 1);
    EXPECT_EQ(Ids(money.GetPaneA().GetData()), (std::vector<int>{2, 3}));
    EXPECT_EQ(GetRepoSortState(kRepoLendSecur).column, 3);
    EXPECT_EQ(GetRepoSortState(kRepoLendSecur).direction, 1);
    EXPECT_EQ(GetRepoSortState(kRepoLendMoney).column, -1);
    EXPECT_EQ(GetRepoSortState(kRepoBorrowSecur).column, -1);
    securities.DestroyWindow();
    money.DestroyWindow();
}

TEST_F(RepoOrdersWndTest, TheQuoteOptionsNoticeAppliesUseAbbreviationToTheSecuritiesQuantities)
{
    CSecurRepoOrdersWnd securities(registry);
    CreatePage(securities);
    auto quantity = [&] {
        auto& data = securities.GetPaneA().GetData();
        // SelectItem sets the table's current row and GetDisplayText reads from it, so the lock
        // spans both and keeps a live update from coming between them.
        TableLock lock(data.Lock());
        QString text;
        data.SelectItem(data.FindIndexById(9));
        data.GetDisplayText(2, text);
        return text;
    };
    // With the flag at 0 the quantity is shortened; despite its name, UseAbbreviation 1 shows it
    // in full.
    const QString shortForm = quantity();
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("QuoteRetreival"), QStringLiteral("UseAbbreviation"),
                                                      QStringLiteral("1")));
    // The profile already holds 1 here, so a flag still at 0 shows that the notice's number was
    // checked.
    securities.SendMessage(WM_FE_SETTINGSCHANGED, 1234, 0);
    EXPECT_EQ(g_quoteUseAbbreviation.load(), 0) << "another notice reads nothing";
    securities.SendMessage(WM_FE_SETTINGSCHANGED, 5306, 0);
    EXPECT_EQ(g_quoteUseAbbreviation.load(), 1);
    EXPECT_EQ(quantity(), QStringLiteral("250000"));
    EXPECT_NE(shortForm, quantity());
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("QuoteRetreival"), QStringLiteral("UseAbbreviation"),
                                                      QStringLiteral("0")));
    securities.SendMessage(WM_FE_SETTINGSCHANGED, 5306, 0);
    EXPECT_EQ(quantity(), shortForm);
    securities.DestroyWindow();
}

TEST_F(RepoOrdersWndTest, ARowStaysFreshForTheColourTimeByTheExchangeClockThenTurnsOrdinaryAtTheNextRefresh)
{
    // This service answers with numbers in place of real colours: folder 77 and colour 17 for
    // fresh rows give 77017, colour 5 for ordinary ones 77005.
    quote_test::NumberedColors colours;
    SetTableServices(&colours);
    // The clock stands at 10:10; row 9 (securities borrow) arrived at 10:01.
    CSecurRepoOrdersWnd securities(registry);
    CreatePage(securities);
    EXPECT_EQ(g_quoteColorTime.load(), 300);
    auto& data = securities.GetPaneA().GetData();
    const auto colour = [&] { return data.GetRowTextColor(data.FindIndexById(9)); };
    EXPECT_EQ(colour(), 77005u) << "nine minutes are past five";
    // Four minutes after 10:01 is inside the 300 seconds. The timer message is sent by hand, so
    // the test does not wait for real time.
    TestClock() = At(10, 5, 0);
    securities.SendMessage(WM_TIMER, kRepoFreshTimer, 0);
    EXPECT_EQ(colour(), 77017u);
    TestClock() = At(10, 6, 0);
    securities.SendMessage(WM_TIMER, kRepoFreshTimer, 0);
    EXPECT_EQ(colour(), 77017u) << "exactly 300 seconds is still fresh";
    // At 301 seconds the row is too old, but its colour follows a stored flag that the timer
    // message recomputes; the clock alone does not move it.
    TestClock() = At(10, 6, 1);
    EXPECT_EQ(colour(), 77017u) << "only the refresh changes it";
    securities.SendMessage(WM_TIMER, kRepoFreshTimer, 0);
    EXPECT_EQ(colour(), 77005u);
    securities.DestroyWindow();
    // The colour service is local to this test, so the fixture's is put back before it goes.
    SetTableServices(&services);
}

TEST_F(RepoOrdersWndTest, OneColourTimeServesTheArrivalAndTheRefresh)
{
    quote_test::NumberedColors colours;
    SetTableServices(&colours);
    // Written before the page is built because the constructor reads it, as the two checks ahead
    // of CreatePage show.
    ASSERT_TRUE(GetProfileWriter().WriteProfileString(QStringLiteral("QuoteRetreival"), QStringLiteral("ColorTime"),
                                                      QStringLiteral("900")));
    CSecurRepoOrdersWnd securities(registry);
    EXPECT_EQ(g_quoteColorTime.load(), 900);
    EXPECT_EQ(g_repoColorTime.load(), 900);
    CreatePage(securities);
    auto& data = securities.GetPaneA().GetData();
    // Order 9 is 540 seconds old: within 900, but past the 60 set below.
    EXPECT_EQ(data.GetRowTextColor(data.FindIndexById(9)), 77017u) << "fresh for 15 minutes on arrival";
    g_quoteColorTime = 60;  // the quote options changed it since
    // The refresh judges the rows by the quote setting and copies it to g_repoColorTime.
    securities.SendMessage(WM_TIMER, kRepoFreshTimer, 0);
    EXPECT_EQ(data.GetRowTextColor(data.FindIndexById(9)), 77005u);
    EXPECT_EQ(g_repoColorTime.load(), 60) << "rows arriving from now on use the same time";
    securities.DestroyWindow();
    SetTableServices(&services);
}

TEST_F(RepoOrdersWndTest, AClickOnAGroupOrdersInstrCellListsItsInstrumentsSixThenFivePerLine)
{
    UseColourScheme();
    std::string error;
    // Eight names, chosen to need two pop-up lines: six on the first and two on the second.
    ASSERT_TRUE(Exchange().ChangeRow("RepoQuotes", 4, {{"list_issues", "NWND,ACME,BOND26,GULD28,REPO1,TBIL1,TBIL2,CORP3"}},
                                     &error))
        << error;
    CMoneyRepoOrdersWnd money(registry);
    CreatePage(money);
    auto& pane = money.GetPaneB();
    auto& list = pane.GetList();
    // The changed list may reach the table after the first load, so the wait is for the text
    // itself. A row not yet present makes the poll try again.
    ASSERT_TRUE(WaitUntil([&] {
        auto& data = pane.GetData();
        TableLock lock(data.Lock());
        QString text;
        if (!data.SelectItem(data.FindIndexById(4)))
            return false;
        data.GetCellText(5, text);
        return text.startsWith(QStringLiteral("NWND,ACME,BOND26,GULD28"));
    }));
    const int row = pane.GetData().FindIndexById(4);
    const RECT instr = list.CellRect(kRepoInstrColumn, row);
    const RECT firm = list.CellRect(0, row);
    CRepoTip& tip = list.GetTip();
    ASSERT_TRUE(tip.GetSafeHwnd()) << "the pop-up exists";

    // Another cell selects the row only.
    QTest::mouseClick(list.GetClientWidget(), Qt::LeftButton, {}, QPoint(firm.left + 3, (firm.top + firm.bottom) / 2));
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(list.GetFocusRow(), row);

    QTest::mouseClick(list.GetClientWidget(), Qt::LeftButton, {}, QPoint(instr.left + 3, (instr.top + instr.bottom) / 2));
    ASSERT_TRUE(tip.IsWindowVisible());
    ASSERT_EQ(tip.GetItemCount(), 2);
    EXPECT_EQ(tip.GetItemText(0, 0), QStringLiteral("NWND,ACME,BOND26,GULD28,REPO1,TBIL1"));
    EXPECT_EQ(tip.GetItemText(1, 0), QStringLiteral("TBIL2,CORP3"));
    POINT corner{instr.left, instr.bottom};
    list.ClientToScreen(&corner);
    RECT placed{};
    tip.GetWindowRect(&placed);
    EXPECT_EQ(placed.top, corner.y);
    const int width = placed.right - placed.left;
    // The left edge is pulled back when the pop-up would cross the right border of the screen, but
    // not below 0. On a screen 1000 wide, a pop-up of 300 for a cell at 800 stands at 700.
    EXPECT_EQ(placed.left, std::max(0, std::min<int>(corner.x, GetSystemMetrics(SM_CXSCREEN) - width)))
        << "at the cell's lower left corner, inside the desktop";
    SaveScreenshot(host.GetWidget(), QStringLiteral("repo-orders-money.png"));
    SaveScreenshot(tip.GetWidget(), QStringLiteral("repo-orders-group-tip.png"));

    QTest::keyClick(tip.GetWidget(), Qt::Key_Escape);
    EXPECT_FALSE(tip.IsWindowVisible()) << "a key hides it";
    QTest::mouseClick(list.GetClientWidget(), Qt::LeftButton, {}, QPoint(instr.left + 3, (instr.top + instr.bottom) / 2));
    ASSERT_TRUE(tip.IsWindowVisible());
    tip.SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_FALSE(tip.IsWindowVisible()) << "so does a mouse button";

    // A single-instrument order's Instr cell shows no pop-up.
    const int single = pane.GetData().FindIndexById(5);
    const RECT other = list.CellRect(kRepoInstrColumn, single);
    QTest::mouseClick(list.GetClientWidget(), Qt::LeftButton, {}, QPoint(other.left + 3, (other.top + other.bottom) / 2));
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(list.GetFocusRow(), single);
    money.DestroyWindow();
}

TEST_F(RepoOrdersWndTest, TheSecuritiesPagesPicture)
{
    UseColourScheme();
    CSecurRepoOrdersWnd securities(registry);
    CreatePage(securities);
    // Nothing is compared here beyond the page loading; the picture is for the eye.
    SaveScreenshot(host.GetWidget(), QStringLiteral("repo-orders-securities.png"));
    securities.DestroyWindow();
}

}  // namespace
}  // namespace repo_order_test
