// One pane of the aggregated orders: the ladder centred under blank rows, the user's scroll and the
// centre button, the keys that keep the focus on the book, the counter order and the order pages
// from a row, the context menu, the two modes, the limit repaints, its settings and its timer.
#include "quotes/AggsWnd.h"

#include "quotes/CounterOrder.h"
#include "quotes/tests/QuotePaneSupport.h"
#include "toolkit/tests/UserInputSupport.h"

#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/ToolkitTableServices.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/localisation/StandardCommands.h"

#include "platform/ui/WinApp.h"
#include "tables/ExchangeClock.h"
#include "tables/Limit.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quote_window_test;

// Drives one live pane through simulated clicks, keys and menu picks, then reads the outcome back
// from its data object, its list and its bar. Test rows are written as short literals, turned into
// full ladder rows by the fixture and inserted under the table's lock between a stream's begin and
// its synchronization, so no exchange is needed. Expectations name data rows, which count from the
// top ask through the indicator row to the last bid; Display() shifts them past the blank rows
// before a click. The instrument tables are reached through global pointers, which must be set
// before a pane is made and outlive it.
struct AggsRow {
    int id;
    char type;
    const char* price;
    const char* qty;
    // Left empty for aggregated levels; tests in quote mode name a firm, because whose quote it is
    // decides what a double click does.
    const char* firm = "";
    // A row given 0 here is a stop order still waiting, as in the context menu test.
    int catalyst = 1;
    // A fixed time, so that rows do not depend on the clock of the machine.
    Moment moment = Moment{2026, 12, 14, 10, 0, 0, 0};
};

// Gives the price with five decimals, so a row entered as "102" is compared with "102.00000".
std::string AggsPrice(const std::uint8_t* price)
{
    char text[40] = {};
    BcdToTextA(text, price, kBcdPrice);
    return text;
}

class AggsWndTest : public QuotePaneTest {
protected:
    void SetUp() override
    {
        QuotePaneTest::SetUp();
        // The table is filled and published before MakePane, so the pane finds its instruments at
        // construction.
        FillAggIssues(aggIssues);
        g_pAggIssuesDataObject = &aggIssues;
        ASSERT_TRUE(host.Create(QStringLiteral("Aggregated Orders"), QStringLiteral("Aggregated Orders"),
                                WS_OVERLAPPEDWINDOW, RECT{40, 40, 460, 500}, nullptr));
        pane = MakePane(100);
        host.ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        // The pane goes first, while the tables it listens to and the host window still exist.
        pane.reset();
        g_pAggIssuesDataObject = nullptr;
        QuotePaneTest::TearDown();
    }

    // Made once the instrument tables are in place: the pane listens to them from its construction.
    std::unique_ptr<CAggsWnd> MakePane(UINT id)
    {
        auto made = std::make_unique<CAggsWnd>(registry);
        // An EXPECT, because ASSERT macros return without a value and cannot stand in a function
        // that returns the pane. A failed creation is recorded and the pane is still handed back.
        EXPECT_TRUE(made->Create(RECT{0, 0, 400, 420}, &host, id));
        return made;
    }

    CAggDataObject& Data() { return *pane->GetAggDataObject(); }
    CAggHeaderListWnd& List() { return pane->List(); }

    // The instrument in the mode asked for, then the rows as the stream brings them and its end.
    void Show(const char* issue, bool quote, std::initializer_list<AggsRow> rows, bool viewStop = false)
    {
        // Both switches are set before the instrument, so that it is opened in the mode asked for.
        Data().SetViewAsQuote(quote);
        Data().SetViewStop(viewStop);
        pane->OnSetIssue(QString::fromLatin1(issue));
        {
            // The inner block releases the lock before OnSynchronized and Pump run.
            TableLock lock(Data().Lock());
            Data().OnStreamBegin();
            for (const AggsRow& r : rows)
                Data().InsertItem(Row(r));
        }
        Data().OnSynchronized();
        Pump();
    }
    CAggItem Row(const AggsRow& r)
    {
        CAggItem row;
        row.id = r.id;
        row.type = r.type;
        // The stream's rows carry the instrument's id, as the indicator row does.
        row.issueID = static_cast<std::uint32_t>(Data().Instrument().id);
        row.issue_name = Data().InstrumentName();
        row.firm_name = QString::fromLatin1(r.firm);
        row.settl_pair = QStringLiteral("BET01");
        row.paycond = 'U';
        row.delivery_days = 2;
        row.catalyst = r.catalyst;
        row.moment = r.moment;
        // Both prices come from the same text, so a test row never has an actual price that
        // differs from the quoted one.
        BcdFromTextA(row.price, kBcdPrice, r.price);
        BcdFromTextA(row.act_price, kBcdPrice, r.price);
        BcdFromTextA(row.qty, kBcdQuantity, r.qty);
        return row;
    }
    void Insert(const AggsRow& r)
    {
        {
            // Held for the insertion alone; the pane handles the change in Pump, after the
            // release.
            TableLock lock(Data().Lock());
            Data().InsertItem(Row(r));
        }
        Pump();
    }
    // The display row of a data row.
    int Display(int dataRow) { return List().LeadingRows() + dataRow; }
    void DoubleClick(int displayRow)
    {
        user_input::DoubleClickRow(List(), displayRow);
        Pump();
    }
    // The row's context menu, the command picked from it.
    std::optional<user_input::ShownMenu> RightClick(int displayRow, UINT command = 0)
    {
        std::optional<user_input::ShownMenu> menu = user_input::RightClickRow(List(), displayRow, command);
        Pump();
        return menu;
    }
    // The instrument chosen in the bar's list.
    void ChooseInBar(const char* issue)
    {
        pane->m_bar.RefreshStale();
        // A failed ASSERT leaves this helper but not the test that called it, which then carries
        // on with the old instrument.
        ASSERT_TRUE(user_input::ChooseComboItem(pane->m_bar.IssueCombo(), QString::fromLatin1(issue)));
        Pump();
    }
    // A ladder of n asks from 110 down and n bids from 100 down.
    void ShowDeepBook(int n)
    {
        // Opens the instrument with an empty, synchronized book; the rows below then arrive as
        // live changes.
        Show("NWND", false, {});
        // For n = 40 the asks run from 150 down to 111 and the bids from 100 down to 61: 81 data
        // rows with the indicator row at data row 40. The ids are 1 to 40 and 1000 to 1039, and
        // the two series stay apart while n is below 1000.
        for (int i = 0; i < n; ++i) {
            const std::string ask = std::to_string(110 + n - i);
            const std::string bid = std::to_string(100 - i);
            TableLock lock(Data().Lock());
            // The text pointers are used up within this statement, as Row converts them to BCD, so
            // the strings may die at the end of the pass.
            Data().InsertItem(Row({1 + i, 'A', ask.c_str(), "100"}));
            Data().InsertItem(Row({1000 + i, 'B', bid.c_str(), "100"}));
        }
        Pump();
    }

    // Declared before the pane, so that it is destroyed after it even when TearDown has not run.
    WholeTable<CAggIssuesDataObject> aggIssues{registry};
    std::unique_ptr<CAggsWnd> pane;
};

// The blank rows make up the difference between half a page and the asks. On a page of 20 that is
// 10 - 3 = 7 blank rows, then six data rows, 13 in all, with the indicator row on display row 7 +
// 3 = 10.
TEST_F(AggsWndTest, TheIndicatorRowSitsInTheMiddleOfThePageUnderTheBlankRows)
{
    Show("NWND", false, {{1, 'A', "102", "300"}, {2, 'A', "101.75", "200"}, {3, 'A', "101.5", "100"},
                         {4, 'B', "101.25", "500"}, {5, 'B', "101", "700"}});
    const int page = List().GetPageRows();
    // With ten rows the sum still leaves 10 / 2 - 3 = 2 blank rows; on a page too small for the
    // three asks in its top half the formula below would go negative.
    ASSERT_GE(page, 10);
    EXPECT_EQ(Data().AskCount(), 3);
    EXPECT_EQ(List().LeadingRows(), page / 2 - 3);
    EXPECT_EQ(List().GetRowCount(), List().LeadingRows() + 6);
    EXPECT_EQ(Display(3) - List().GetTopRow(), page / 2) << "the indicator row (data row 3) in the middle";
    EXPECT_TRUE(List().IsCentred());
}

// Each way back to the centre is tried from a scrolled page, so the scroll is repeated before the
// resize and before the synchronization.
TEST_F(AggsWndTest, AUserScrollStopsTheCentringWhichTheCentreButtonAResizeAndASynchronizationRestore)
{
    ShowDeepBook(40);
    const int page = List().GetPageRows();
    // Forty asks more than fill the top half, so there are no blank rows and the page itself
    // moves: with 20 rows it starts at 40 - 10 = 30.
    EXPECT_EQ(List().GetTopRow(), 40 - page / 2);
    EXPECT_TRUE(List().IsCentred());

    // The scroll bar follows the rows as the list paints.
    ASSERT_TRUE(WaitUntil([&] {
        const QScrollBar* bar = user_input::VerticalBar(List());
        // Until the bar has a range, a click on its arrow has nowhere to scroll to.
        return bar && bar->maximum() > bar->minimum();
    }));
    ASSERT_TRUE(user_input::ClickScrollArrow(List(), true));
    const int scrolled = List().GetTopRow();
    EXPECT_EQ(scrolled, 40 - page / 2 + 1);
    EXPECT_FALSE(List().IsCentred());
    // At 200 this ask sorts above the rest and pushes each of them down by one. The top row keeps
    // its number, so the book slides by one row under the page.
    Insert({500, 'A', "200", "1"});
    EXPECT_EQ(List().GetTopRow(), scrolled) << "the page stays where the user put it";

    ASSERT_TRUE(user_input::ClickButton(pane->m_bar.GetDlgItem(IDC_AGG_CENTER)));
    EXPECT_TRUE(List().IsCentred());
    // The new ask makes 41, so the indicator row is now data row 41 and a page of 20 starts at 31.
    EXPECT_EQ(List().GetTopRow(), 41 - page / 2);

    ASSERT_TRUE(user_input::ClickScrollArrow(List(), false));
    EXPECT_FALSE(List().IsCentred());
    // Only the width changes, from 400 to 380; the height stays, and the page is centred again all
    // the same.
    pane->MoveWindow(0, 0, 380, 420);
    Pump();
    EXPECT_TRUE(List().IsCentred()) << "a resize";

    ASSERT_TRUE(user_input::ClickScrollArrow(List(), false));
    ASSERT_FALSE(List().IsCentred());
    // No row is added here: the notice of synchronization alone brings the centring back.
    Data().OnSynchronized();
    Pump();
    EXPECT_TRUE(List().IsCentred()) << "a synchronization";
    // The page size is read again, because the resize above may have changed it.
    EXPECT_EQ(List().GetTopRow(), 41 - List().GetPageRows() / 2);
}

// The six data rows are three asks, the indicator row and two bids, so the focus may range from
// the first row after the blank ones to five rows below it.
TEST_F(AggsWndTest, HomeAndUpKeepTheFocusOnTheBookAndWithinThePage)
{
    Show("NWND", false, {{1, 'A', "102", "300"}, {2, 'A', "101.75", "200"}, {3, 'A', "101.5", "100"},
                         {4, 'B', "101.25", "500"}, {5, 'B', "101", "700"}});
    const int first = List().LeadingRows();
    // Without blank rows above the book, Home and Up would have nothing to be kept off.
    ASSERT_GT(first, 0);
    List().SetFocus();
    // The steps form one sequence: each key starts from the focus the previous one left. Up is
    // pressed on the first data row more than once, to show that it stays there.
    const struct {
        Qt::Key key;
        int focus;
    } steps[] = {{Qt::Key_End, first + 5}, {Qt::Key_Home, first}, {Qt::Key_Up, first},
                 {Qt::Key_Down, first + 1}, {Qt::Key_Up, first}, {Qt::Key_Up, first}};
    for (const auto& s : steps) {
        user_input::PressKey(s.key);
        EXPECT_EQ(List().GetFocusRow(), s.focus) << QKeySequence(s.key).toString().toStdString();
        EXPECT_GE(List().GetFocusRow(), List().GetTopRow());
        EXPECT_LT(List().GetFocusRow(), List().GetTopRow() + List().GetPageRows());
    }
    // A click on a blank row lands on the first row of the book.
    user_input::ClickRow(List(), List().GetTopRow());
    EXPECT_EQ(List().GetFocusRow(), first);
}

// The order takes the opposite side and the price of the focused level, for the sum of that level
// and the ones between it and the indicator row. Levels further out are left alone.
TEST_F(AggsWndTest, TheCounterOrderSumsTheFocusedLevelAndEveryBetterOneOfItsSide)
{
    Show("NWND", false, {{1, 'A', "102.5", "100"}, {2, 'A', "102", "200"}, {3, 'A', "101.75", "300"},
                         {4, 'A', "101.5", "400"}, {5, 'B', "101.25", "500"}, {6, 'B', "101", "600"},
                         {7, 'B', "100.75", "700"}});
    std::vector<CounterOrder> opened;
    SetQuickOrderOpener([&opened](const QuickOrderRequest& r) {
        // The order is copied, as the request holds just a pointer to it and the checks come after
        // the opener has returned.
        opened.push_back(*r.order);
        return 1;
    });
    // The third ask from the indicator row (data row 4).
    DoubleClick(Display(1));
    ASSERT_EQ(opened.size(), 1u) << "an aggregated level is always another firm's";
    EXPECT_EQ(opened[0].record.type, 'B');
    // ALFA is the user's own firm in these tests, so the order is made out in its name and not in
    // that of the level's owner.
    EXPECT_EQ(opened[0].record.firm_name, QStringLiteral("ALFA"));
    EXPECT_EQ(AggsPrice(opened[0].record.price), "102.00000");
    // Data row 1 is the ask at 102: 200 there, 300 at 101.75 and 400 at 101.50 give 900. The 100
    // at 102.50 is a worse price and is not counted.
    EXPECT_EQ(QuantityText(opened[0].qty), "900");
    // A counter order goes through the opener, so the main window is sent no order page command.
    EXPECT_TRUE(mainWindow.commands.empty());

    // The second bid: Enter counters too.
    user_input::ClickRow(List(), Display(6));
    user_input::PressKey(Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].record.type, 'A');
    // Data row 6 is the bid at 101: its 600 and the 500 at 101.25 give 1100, without the 700 at
    // 100.75.
    EXPECT_EQ(QuantityText(opened[1].qty), "1100");
    // And "Quick Order..." of the row's menu, on the best ask.
    const std::optional<user_input::ShownMenu> menu = RightClick(Display(3), ID_QUICKORDER);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Enabled(ID_QUICKORDER)) << menu->Text();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(AggsPrice(opened[2].record.price), "101.50000");
    // Nothing is better than the best ask, so its own 400 is the whole sum.
    EXPECT_EQ(QuantityText(opened[2].qty), "400");

    // Nothing on the indicator row, by mouse, key or menu (which offers no Quick Order there).
    DoubleClick(Display(4));
    user_input::PressKey(Qt::Key_Return);
    const std::optional<user_input::ShownMenu> indicator = RightClick(Display(4), ID_QUICKORDER);
    ASSERT_TRUE(indicator);
    EXPECT_FALSE(indicator->Has(ID_QUICKORDER)) << indicator->Text();
    // Still the three orders from above: none of the three attempts on the indicator row reached
    // the opener.
    EXPECT_EQ(opened.size(), 3u);
}

// The ladder is the BETA ask, the ALFA ask, the indicator row and the ALFA bid, data rows 0 to 3.
// An own ask leads to the sell page and an own bid to the buy page, the same side as the quote,
// while a counter order would take the opposite one.
TEST_F(AggsWndTest, ADoubleClickOnTheUsersOwnQuoteOpensItsOrderPageAndOnAnotherFirmsTheCounterOrder)
{
    int opened = 0;
    SetQuickOrderOpener([&opened](const QuickOrderRequest&) { return ++opened; });
    Show("BOND26", true, {{1, 'A', "101", "10", "BETA"}, {2, 'A', "100.5", "10", "ALFA"}, {3, 'B', "99", "10", "ALFA"}});
    // The order of the commands counts: the page is opened first and the paste follows, to fill it
    // from the row.
    const struct {
        int dataRow;
        std::vector<UINT> commands;
        int counterOrders;
    } cases[] = {
        {1, {kCmdSellOrder, ID_EDIT_PASTE}, 0},
        {3, {kCmdBuyOrder, ID_EDIT_PASTE}, 0},
        {0, {}, 1},
    };
    for (const auto& c : cases) {
        // Both records are cleared, so each case is judged on its own double click.
        mainWindow.commands.clear();
        opened = 0;
        DoubleClick(Display(c.dataRow));
        EXPECT_EQ(mainWindow.commands, c.commands) << "data row " << c.dataRow;
        EXPECT_EQ(opened, c.counterOrders) << "data row " << c.dataRow;
    }
}

// Three things decide the menu: whether the instrument has yields, whether it has aggregated
// levels, and whether the focused row can be countered.
TEST_F(AggsWndTest, TheContextMenuOffersWhatTheInstrumentAndTheFocusedRowAllow)
{
    const struct {
        const char* issue;
        bool quote;
        int focusDataRow;
        bool priceYield, modes, quickOrder;
    } cases[] = {
        {"NWND", false, 0, false, true, true},     // an ask level
        {"BOND26", true, 2, true, true, false},    // the indicator row
        {"SHRX", true, 1, false, false, true},     // not aggregated: no modes
        {"NWND", true, 0, false, true, false},     // a stop order waiting (on top of the asks)
    };
    for (const auto& c : cases) {
        // In quote mode with stop orders shown, the data rows are the waiting stop ask at 103, the
        // ask at 102, the indicator row and the bid at 101. That is why row 0 of the last case is
        // the stop order and row 2 of the second is the indicator row.
        Show(c.issue, c.quote,
             {{1, 'A', "102", "300", "BETA"}, {2, 'A', "103", "300", "BETA", 0}, {3, 'B', "101", "500", "GAMMA"}},
             true);
        const std::optional<user_input::ShownMenu> menu = RightClick(Display(c.focusDataRow));
        ASSERT_TRUE(menu) << c.issue;
        // The right click moves the focus first, so the menu is built for the row under the mouse
        // and not for the one focused before.
        EXPECT_EQ(List().GetFocusRow(), Display(c.focusDataRow)) << c.issue << ": the row right-clicked";
        const std::vector<UINT> ids = menu->Commands();
        EXPECT_EQ(menu->Enabled(ID_SHOWYIELD) && menu->Enabled(ID_SHOWPRICE), c.priceYield) << menu->Text();
        EXPECT_EQ(menu->Enabled(ID_AGG_VIEWASQUOTE) && menu->Enabled(ID_AGG_VIEWASAGGREGATE), c.modes) << menu->Text();
        // Quick Order has to be the first command, not merely present; the check for an empty list
        // guards front().
        EXPECT_EQ(!ids.empty() && ids.front() == ID_QUICKORDER, c.quickOrder) << menu->Text();
        EXPECT_TRUE(menu->Enabled(ID_AGG_SHOWINDICATOR)) << menu->Text();
        if (c.modes) {
            EXPECT_TRUE(menu->Checked(c.quote ? ID_AGG_VIEWASQUOTE : ID_AGG_VIEWASAGGREGATE))
                << c.issue << ": the mode shown is checked";
        }
    }
}

// The bar's own menu: right of its buttons, the pane's mode and the depth strip.
TEST_F(AggsWndTest, TheBarsMenuSwitchesTheModeAndTheDepthStrip)
{
    Show("NWND", false, {{1, 'A', "102", "300"}, {2, 'B', "101", "500"}});
    RECT button{};
    // The rectangle comes in screen coordinates and is turned into the bar's own, in which the
    // click is given. The point lies 4 pixels right of the button, halfway down it.
    pane->m_bar.GetDlgItem(5212)->GetWindowRect(&button);
    pane->m_bar.ScreenToClient(&button);
    const QPoint free(button.right + 4, (button.top + button.bottom) / 2);
    // The starting state is read, not assumed. The strip is toggled twice in the steps, so the
    // last one expects this state again.
    const bool indicator = pane->m_bar.IsIndicatorOn();
    const struct {
        UINT command;
        bool quote;
        bool indicator;
    } steps[] = {
        {ID_AGG_VIEWASQUOTE, true, indicator},
        {ID_AGG_SHOWINDICATOR, true, !indicator},
        {ID_AGG_VIEWASAGGREGATE, false, !indicator},
        {ID_AGG_SHOWINDICATOR, false, indicator},
    };
    for (const auto& step : steps) {
        const std::optional<user_input::ShownMenu> menu =
            user_input::RightClick(pane->m_bar.GetClientWidget(), free, step.command);
        ASSERT_TRUE(menu) << step.command;
        EXPECT_TRUE(menu->Enabled(step.command)) << menu->Text();
        // The library's right click is called directly here, without the fixture's helper, so the
        // pumping is done by hand before the checks.
        Pump();
        EXPECT_EQ(Data().ViewAsQuote(), step.quote) << step.command;
        EXPECT_EQ(pane->m_bar.IsIndicatorOn(), step.indicator) << step.command;
        // The A button is down in aggregate mode, so it must read as the opposite of the quote
        // flag, including after the steps that touch only the strip.
        EXPECT_EQ(pane->m_bar.IsDlgButtonChecked(5212) != 0, !step.quote) << "the bar's A button";
    }
}

TEST_F(AggsWndTest, AnInstrumentWithoutAggregatedLevelsOpensAsQuotesAndSwitchingReopensInTheOtherTable)
{
    // Set by hand, so that the choice of an instrument without yields has something to clear.
    Data().m_bShowYield = 1;
    ChooseInBar("NWND");
    EXPECT_EQ(Data().InstrumentName(), QStringLiteral("NWND"));
    EXPECT_EQ(Data().m_bShowYield, 0) << "an instrument without yields shows prices";
    ChooseInBar("SHRX");
    EXPECT_TRUE(Data().ViewAsQuote()) << "SHRX has no aggregated levels";
    EXPECT_EQ(Data().GetTableName(), QStringLiteral("Quote"));
    EXPECT_EQ(Data().InstrumentName(), QStringLiteral("SHRX"));

    Show("NWND", true, {{1, 'A', "102", "300", "BETA"}});
    ASSERT_TRUE(Data().IsSynchronized());
    std::optional<user_input::ShownMenu> menu = RightClick(Display(0), ID_AGG_VIEWASAGGREGATE);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Enabled(ID_AGG_VIEWASAGGREGATE)) << menu->Text();
    EXPECT_FALSE(Data().ViewAsQuote());
    EXPECT_EQ(Data().GetTableName(), QStringLiteral("Aggregate"));
    EXPECT_FALSE(Data().IsSynchronized()) << "reopened";
    // The quotes shown before belong to the other table and are dropped at once, before the new
    // table has delivered anything.
    EXPECT_EQ(Data().GetCount(), 0);
    EXPECT_TRUE(pane->m_bar.IsDlgButtonChecked(5212)) << "the bar's A button";
    // The book is empty at this point, so the menu is asked for on the top row of the page instead
    // of on a data row.
    menu = RightClick(List().GetTopRow(), ID_AGG_VIEWASQUOTE);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(Data().ViewAsQuote());
    EXPECT_FALSE(pane->m_bar.IsDlgButtonChecked(5212));

    // The bar's A button switches too.
    ASSERT_TRUE(user_input::ClickButton(pane->m_bar.GetDlgItem(5212)));
    EXPECT_FALSE(Data().ViewAsQuote());
    EXPECT_TRUE(pane->m_bar.IsDlgButtonChecked(5212));
    ASSERT_TRUE(user_input::ClickButton(pane->m_bar.GetDlgItem(5212)));
    EXPECT_TRUE(Data().ViewAsQuote());
}

TEST_F(AggsWndTest, ALimitChangeRepaintsOnlyTheVisibleRowsOfTheGrantingFirm)
{
    // Created before the pane made on the next line, so that this pane finds the limits when it is
    // constructed.
    GrantedLimits limits{registry};
    // The new pane is built before the assignment destroys the old one. Both are children of the
    // host for that moment, hence the different id.
    pane = MakePane(101);
    Show("NWND", true, {{1, 'A', "102", "300", "BETA"}, {2, 'A', "101.75", "200", "BETA"}, {3, 'B', "101", "500", "DELTA"}});
    CAggHeaderListWnd& list = List();

    limits.Change(limits.gamma);
    Pump();
    EXPECT_EQ(list.LimitRepaintCount(), 0) << "no GAMMA row is shown";
    limits.Change(limits.beta);
    Pump();
    // The repaints are counted per row: two for BETA, none for the DELTA bid, and none carried
    // over from the GAMMA change.
    EXPECT_EQ(list.LimitRepaintCount(), 2) << "the two BETA rows";
    // The number stands for a row of the Limit table, and 7 lies past its end.
    list.SendMessage(WM_FE_CONTROLCMD, 7);
    EXPECT_EQ(list.LimitRepaintCount(), 2) << "a Limit row beyond the table is ignored";
    // The limits are local and die at the end of this test, before TearDown runs, so the pane that
    // uses them must go here.
    pane.reset();
}

// Values are moved away from their initial state through the menus, saved under number 4 and read
// into a second pane that lives beside the first.
TEST_F(AggsWndTest, SettingsOfPaneNSurviveASaveAndALoad)
{
    ChooseInBar("BOND26");
    ASSERT_TRUE(RightClick(List().GetTopRow(), ID_AGG_VIEWASQUOTE));
    ASSERT_TRUE(RightClick(List().GetTopRow(), ID_SHOWYIELD));
    ASSERT_EQ(Data().m_bShowYield, 1) << "Yield picked from the menu";
    // The command toggles the strip, so it is sent only when the strip is on; otherwise it would
    // switch it on.
    if (pane->m_bar.IsIndicatorOn())
        ASSERT_TRUE(RightClick(List().GetTopRow(), ID_AGG_SHOWINDICATOR));
    ASSERT_FALSE(pane->m_bar.IsIndicatorOn());
    pane->m_header.GetSizeInfo()->SetColumnWidth(0, 77);
    pane->SaveSettings(4);
    // The bar writes its currency, the header window its view currency after it: the second holds.
    EXPECT_EQ(ReadProfileString(QStringLiteral("CAggsWnd4"), QStringLiteral("Currency")), List().GetViewRate().currency);

    CAggsWnd loaded{registry};
    // Created under the same host with an id of its own, as the first pane is still there.
    ASSERT_TRUE(loaded.Create(RECT{0, 0, 400, 420}, &host, 102));
    loaded.LoadSettings(4);
    EXPECT_EQ(loaded.Index(), 4);
    EXPECT_EQ(loaded.m_bar.GetInstrumentName(), QStringLiteral("BOND26"));
    EXPECT_EQ(loaded.GetAggDataObject()->InstrumentName(), QStringLiteral("BOND26"));
    EXPECT_TRUE(loaded.GetAggDataObject()->ViewAsQuote());
    EXPECT_EQ(loaded.GetAggDataObject()->m_bShowYield, 1);
    EXPECT_FALSE(loaded.m_bar.IsIndicatorOn());
    EXPECT_EQ(loaded.m_header.GetSizeInfo()->GetColumnWidth(0), 77);
    // Only the alignment bit is compared, so other bits in the format do not matter.
    EXPECT_EQ(loaded.m_header.GetSizeInfo()->GetColumnFormat(1) & DT_RIGHT, static_cast<ColumnFormat>(DT_RIGHT));
    // The instrument lists are already in place, so the load finishes within the call and nothing
    // is left for the timer.
    EXPECT_FALSE(loaded.SettingsPending());
    // The window is closed while the object and its host both still exist; the object itself goes
    // at the end of the test.
    loaded.DestroyWindow();
}

TEST_F(AggsWndTest, WithoutAStoredViewStopTheLadderShowsStopOrdersWhileTheBarsAndPanesFlagsAreOff)
{
    // Only the instrument is stored, so the stop order setting is missing from the section and the
    // load falls back on defaults.
    GetProfileWriter().WriteProfileString(QStringLiteral("CAggsWnd6"), QStringLiteral("Issue"), QStringLiteral("NWND"));
    pane->LoadSettings(6);
    EXPECT_TRUE(Data().ViewStop());
    EXPECT_FALSE(pane->GetViewStop());
    EXPECT_FALSE(pane->m_bar.GetViewStop());
}

TEST_F(AggsWndTest, SettingsThatCameBeforeTheInstrumentListsAreLoadedOnceTheTimerFindsThem)
{
    GetProfileWriter().WriteProfileString(QStringLiteral("CAggsWnd3"), QStringLiteral("Issue"), QStringLiteral("BOND26"));
    // Never filled or synchronized, so to the pane the instrument list has yet to arrive.
    WholeTable<CAggIssuesDataObject> loading{registry};
    g_pAggIssuesDataObject = &loading;
    pane->LoadSettings(3);
    EXPECT_TRUE(pane->SettingsPending());
    EXPECT_TRUE(pane->m_bar.GetInstrumentName().isEmpty()) << "the bar waits for the lists";
    // The tick is sent directly, so the test does not wait for the real timer. It finds the lists
    // still missing and must leave the settings pending.
    pane->SendMessage(WM_TIMER, AGGS_FRESH_TIMER);
    EXPECT_TRUE(pane->SettingsPending());

    // Swapping the pointer plays the arrival of the list. It also takes the global off the local
    // table before that one is destroyed.
    g_pAggIssuesDataObject = &aggIssues;
    pane->SendMessage(WM_TIMER, AGGS_FRESH_TIMER);
    EXPECT_FALSE(pane->SettingsPending());
    EXPECT_EQ(pane->m_bar.GetInstrumentName(), QStringLiteral("BOND26"));

    // The trader's later choice is not overwritten by the stored one on later ticks.
    ChooseInBar("NWND");
    // Once loaded, the settings are no longer pending, so further ticks must not read the stored
    // BOND26 again.
    for (int tick = 0; tick < 3; ++tick)
        pane->SendMessage(WM_TIMER, AGGS_FRESH_TIMER);
    EXPECT_EQ(pane->m_bar.GetInstrumentName(), QStringLiteral("NWND"));
    EXPECT_EQ(Data().InstrumentName(), QStringLiteral("NWND"));
}

TEST_F(AggsWndTest, ScreenshotOfAPaneWithALiveLadder)
{
    CAppColorTable colors;
    // The colours and the table services are locals behind global pointers, so they have to be
    // unhooked before the test returns.
    g_pAppColorTable = &colors;
    CToolkitTableServices services;
    SetTableServices(&services);
    agg_colors::Load();
    // As the page does after making the pane (no settings stored: nothing waits for the timer).
    pane->LoadSettings(0);
    // Tells the windows already created that the colour table has changed, as they were made
    // before it existed.
    pane->SendMessageToDescendants(WM_FE_SETTINGSCHANGED, kColorTableChanged);
    Show("NWND", true,
         {{1, 'A', "102.50", "1500", "DELTA", 1, Moment{2026, 12, 14, 10, 1, 0, 0}},
          {2, 'A', "102", "700", "GAMMA", 1, Moment{2026, 12, 14, 10, 6, 40, 0}},
          {3, 'A', "101.85", "250", "BETA", 1, Moment{2026, 12, 14, 10, 8, 0, 0}},
          {4, 'A', "101.75", "300", "BETA", 1, Moment{2026, 12, 14, 10, 9, 30, 0}},
          {5, 'B', "101.25", "500", "ALFA", 1, Moment{2026, 12, 14, 10, 5, 0, 0}},
          {6, 'B', "101.10", "800", "GAMMA", 1, Moment{2026, 12, 14, 10, 4, 0, 0}},
          {7, 'B', "101", "300", "BETA", 1, Moment{2026, 12, 14, 10, 4, 30, 0}},
          {8, 'B', "100.75", "1000", "DELTA", 1, Moment{2026, 12, 14, 10, 3, 10, 0}}});
    pane->m_bar.RefreshStale();
    pane->Invalidate(TRUE);
    List().Invalidate(FALSE);
    Pump();
    // Leaves time for the repaints asked for above to reach the screen before the picture is
    // taken.
    QTest::qWait(50);
    EXPECT_EQ(Data().AskCount(), 4);
    SaveScreenshot(host.GetWidget(), QStringLiteral("aggregated-orders-pane.png"));
    SetTableServices(nullptr);
    g_pAppColorTable = nullptr;
    // Loaded again with the table gone, so that this test's colours do not carry over into the
    // next one.
    agg_colors::Load();
}

}  // namespace
