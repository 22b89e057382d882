// The order book window: its layout, the instrument it takes, the commands of its rows (the counter
// order, the order pages), the recent colouring on its timer, the limit repaints, the chart switch
// while charts are unavailable, and its settings.
#include "quotes/QuotesWnd.h"

#include "quotes/CounterOrder.h"
#include "quotes/tests/QuotePaneSupport.h"
#include "toolkit/tests/UserInputSupport.h"
#include "toolkit/tests/support/FakeShellServices.h"

#include "toolkit/ToolkitRecordTransfer.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/lists/SizeInfo.h"

#include "platform/ui/SysColors.h"
#include "platform/ui/WinApp.h"
#include "tables/DataDriver.h"
#include "tables/ExchangeClock.h"
#include "tables/Limit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quote_window_test;

// Exercises the order book window with quotes put straight into its bid and ask sources instead of
// arriving from a link. Typically ShowBook selects an instrument and brings both sides to the
// synchronized state, PutQuote adds rows, and simulated clicks, keys or messages follow; the
// outcome is read from the panes, from the recording main window or from the quick order opener.
// Chart switch, exchange clock and opener are global, so the fixtures put them back after each
// test. The clock stands at 10:10:00, which makes the age of a quote exact.
template <class Item>
void PutQuote(TQuoteDataSource<Item>& side, int id, const char* firm, const char* price, const char* qty,
              int catalyst = 1, Moment moment = Moment{2026, 12, 14, 10, 7, 0, 0})
{
    Item q;
    q.id = id;
    // Taken from the side itself, so the row belongs to the instrument chosen at that moment:
    // select the instrument before putting quotes.
    q.issue_name = side.m_strIssue;
    q.firm_name = QString::fromLatin1(firm);
    q.settl_pair = QStringLiteral("BET01");
    // The tests pass 0 here to make a stop order, which gets its own colour and is left out of a
    // counter order's quantity.
    q.catalyst = catalyst;
    q.paycond = 'U';
    q.delivery_days = 2;
    BcdFromTextA(q.price, kBcdPrice, price);
    BcdFromTextA(q.act_price, kBcdPrice, price);
    BcdFromTextA(q.qty, kBcdQuantity, qty);
    q.moment = moment;
    // Worked out once, at insertion. A test that moves the clock afterwards has to send the window
    // its timer message to have the age looked at again.
    q.recent = IsRecentMoment(moment, g_quoteColorTime) ? 1 : 0;
    side.InsertItem(q);
}

class QuotesWndTest : public QuotePaneTest {
protected:
    void SetUp() override
    {
        // The base sets the clock, the record transfer and the main window, all of which must
        // stand before the book is created.
        QuotePaneTest::SetUp();
        // The window as it stands when no chart window could be made in this run; the chart mode is
        // tested against the sandbox (QuoteChartSandbox_test.cpp).
        g_chartsAvailable = 0;
        ASSERT_TRUE(host.Create(QStringLiteral("Quote Retrieval"), QStringLiteral("Quote Retrieval"),
                                WS_OVERLAPPEDWINDOW, RECT{40, 40, 560, 300}, nullptr));
        ASSERT_TRUE(wnd.Create(RECT{0, 0, 500, 240}, &host, 100));
        host.ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override
    {
        wnd.DestroyWindow();
        // The switch is global, so it is put back for whatever test runs next in the same process.
        g_chartsAvailable = 1;
        QuotePaneTest::TearDown();
    }

    // The instrument chosen, then the rows of each side put in as the stream would after its load.
    void ShowBook(const QString& issue)
    {
        wnd.SelectIssue(issue);
        // The two sides are different types, so they are handled through their common base.
        for (CFEDataObject* side : {static_cast<CFEDataObject*>(wnd.m_bid.GetDataObject()),
                                    static_cast<CFEDataObject*>(wnd.m_ask.GetDataObject())}) {
            {
                // The lock covers just the start of the stream and is released at the end of this
                // scope, before OnSynchronized, the same order in which FillIssues loads its
                // tables.
                TableLock lock(side->Lock());
                side->OnStreamBegin();
            }
            side->OnSynchronized();
        }
    }
    void DoubleClick(CQuotesListWnd& list, int row)
    {
        // The commands a double click causes may be posted, so the queue is run before the caller
        // looks at what was recorded.
        user_input::DoubleClickRow(list, row);
        Pump();
    }

    // The registry belongs to a base class, so it is built before this window and destroyed after
    // it.
    CQuotesWnd wnd{registry};
};

TEST_F(QuotesWndTest, TheListsShareTheWidthBelowTheBar)
{
    // An odd width shows where the spare pixel goes: 101 / 2 gives the bid side 50, and the ask
    // side takes the remaining 51, so the two meet without a gap.
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(101, 200));
    EXPECT_EQ(wnd.m_rcBid.right - wnd.m_rcBid.left, 50);
    EXPECT_EQ(wnd.m_rcAsk.left, 50);
    EXPECT_EQ(wnd.m_rcAsk.right - wnd.m_rcAsk.left, 51);
    // The rectangle above is only the computed layout; this checks that the pane was really moved
    // to it.
    RECT bid{};
    wnd.m_bid.GetWindowRect(&bid);
    EXPECT_EQ(bid.right - bid.left, 50);
    EXPECT_EQ(wnd.m_rcBid.top, wnd.m_rcBar.bottom - wnd.m_rcBar.top) << "the lists start under the bar";
}

TEST_F(QuotesWndTest, NextPaneCyclesBidAskAndBarAndPreviousPaneGoesTheOtherWay)
{
    constexpr UINT kPreviousPane = ID_NEXT_PANE + 1;
    // The focus belongs to the inner list windows and to the bar's combo, not to the panes that
    // contain them.
    Window* bid = &wnd.m_bid.GetListWindow();
    Window* ask = &wnd.m_ask.GetListWindow();
    Window* bar = &wnd.m_bar.IssueCombo();
    const struct {
        UINT command;
        Window* from;
        Window* to;
    } steps[] = {
        {ID_NEXT_PANE, bid, ask}, {ID_NEXT_PANE, ask, bar}, {ID_NEXT_PANE, bar, bid},
        {kPreviousPane, bid, bar}, {kPreviousPane, bar, ask}, {kPreviousPane, ask, bid},
    };
    // Each step sets its own starting focus, so one wrong move does not upset the steps after it.
    for (const auto& step : steps) {
        step.from->SetFocus();
        ASSERT_EQ(Window::GetFocus(), step.from);
        wnd.SendMessage(WM_COMMAND, step.command, 0);
        EXPECT_EQ(Window::GetFocus(), step.to) << step.command;
    }
}

// Tab moves the focus once, from a list to the next part of the window. (Shift+Tab from the bar's combo
// would go on through the bar's hidden relay edit, which a hidden control never takes: not covered.)
TEST_F(QuotesWndTest, TabCyclesBidAskAndBarAndShiftTabGoesTheOtherWay)
{
    Window* bid = &wnd.m_bid.GetListWindow();
    Window* ask = &wnd.m_ask.GetListWindow();
    Window* bar = &wnd.m_bar.IssueCombo();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers keys;
        Window* from;
        Window* to;
    } steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, bid, ask},        {Qt::Key_Tab, Qt::NoModifier, ask, bar},
        {Qt::Key_Tab, Qt::NoModifier, bar, bid},        {Qt::Key_Backtab, Qt::ShiftModifier, bid, bar},
        {Qt::Key_Backtab, Qt::ShiftModifier, ask, bid},
    };
    for (const auto& step : steps) {
        step.from->SetFocus();
        // PressKey names no window and the key goes to whatever holds the focus, so a wrong start
        // would make the step meaningless.
        ASSERT_EQ(Window::GetFocus(), step.from);
        user_input::PressKey(step.key, step.keys);
        Pump();
        EXPECT_EQ(Window::GetFocus(), step.to) << (step.keys ? "Shift+Tab" : "Tab");
    }
}

TEST_F(QuotesWndTest, AnInstrumentWithoutYieldsSwitchesYieldOffAndItsListMenuHasNoPriceOrYield)
{
    CQuotesListWnd& bids = wnd.m_bid.GetListWindow();
    wnd.SelectIssue(QStringLiteral("BOND26"));
    // The third argument is picked from the menu, while the returned menu describes it as it was
    // when opened. That is why Price is still checked there although the window already shows
    // yield below.
    std::optional<user_input::ShownMenu> menu = user_input::RightClickRow(bids, 0, ID_SHOWYIELD);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Enabled(ID_SHOWYIELD)) << menu->Text();
    EXPECT_TRUE(menu->Checked(ID_SHOWPRICE)) << menu->Text();
    EXPECT_EQ(menu->Commands().front(), ID_QUICKORDER);
    EXPECT_FALSE(menu->Has(1148)) << "no chart items while charts are unavailable";
    EXPECT_TRUE(wnd.ShowsYield()) << "Yield picked from the menu";
    EXPECT_EQ(wnd.m_ask.GetDataObject()->m_bShowYield, 1) << "both sides";
    // Yield was picked on the bid side; the ask side's menu must agree. No command is passed, so
    // this menu is only looked at.
    menu = user_input::RightClickRow(wnd.m_ask.GetListWindow(), 0);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Checked(ID_SHOWYIELD)) << menu->Text();
    EXPECT_FALSE(menu->Checked(ID_SHOWPRICE)) << menu->Text();

    // Nothing turns yield off by hand here: choosing an instrument without yields has to do it, on
    // the window and on both sources.
    wnd.SelectIssue(QStringLiteral("NWND"));
    EXPECT_FALSE(wnd.ShowsYield());
    EXPECT_EQ(wnd.m_ask.GetDataObject()->m_bShowYield, 0) << "both sides";
    menu = user_input::RightClickRow(bids, 0);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->Has(ID_SHOWYIELD)) << menu->Text();
    EXPECT_FALSE(menu->Has(ID_SHOWPRICE)) << menu->Text();
    EXPECT_EQ(g_chartsAvailable, 0);
}

TEST_F(QuotesWndTest, AnAuctionOrUnknownInstrumentChangesNothing)
{
    wnd.SelectIssue(QStringLiteral("NWND"));
    // Builds a one-row record as a drag would carry it and returns the window's answer, 1 when the
    // instrument is taken and 0 when it is refused.
    const auto drop = [this](const char* issue) {
        CDataDriver records;
        records.SetTableName(QStringLiteral("Issue"));
        records.AddColumn(QStringLiteral("issue_name"), kColTextA, 0, 0);
        records.AddRows(1);
        records.SetStringW(0, QString::fromLatin1(issue));
        return wnd.OnDataDropped(&records, 0, 0);
    };
    EXPECT_EQ(drop("AUCX"), 0);
    EXPECT_EQ(drop("NOPE"), 0);
    const QString nope = QStringLiteral("NOPE");
    // The message carries a pointer to the string. SendMessage returns after the handling, so the
    // local outlives its use.
    wnd.SendMessage(WM_FE_SETISSUE, 0, reinterpret_cast<LPARAM>(&nope));
    // The instrument is held by the bar and by each side, so all three are checked for a partial
    // change.
    EXPECT_EQ(wnd.m_bar.GetIssue(), QStringLiteral("NWND"));
    EXPECT_EQ(wnd.m_bid.GetIssue(), QStringLiteral("NWND"));
    EXPECT_EQ(wnd.m_ask.GetIssue(), QStringLiteral("NWND"));
    // The same route takes a listed instrument, which shows that the refusals above were due to
    // the instrument and not to the form of the record.
    EXPECT_EQ(drop("SHRX"), 1);
    EXPECT_EQ(wnd.m_ask.GetIssue(), QStringLiteral("SHRX"));
    EXPECT_EQ(wnd.m_bid.GetPercentFlag(), 0);
}

TEST_F(QuotesWndTest, TheBarsChoiceReachesBothSides)
{
    // Brings the bar up to date first, because the choice needs BOND26 in the combo's list.
    wnd.m_bar.RefreshStale();
    ASSERT_TRUE(user_input::ChooseComboItem(wnd.m_bar.IssueCombo(), QStringLiteral("BOND26")));
    Pump();
    // The bar only reports the choice; it is the window that passes it to the two sides.
    EXPECT_EQ(wnd.m_bid.GetIssue(), QStringLiteral("BOND26"));
    EXPECT_EQ(wnd.m_ask.GetIssue(), QStringLiteral("BOND26"));
    EXPECT_EQ(wnd.m_ask.GetPercentFlag(), 128);
}

TEST_F(QuotesWndTest, WithoutAStoredViewStopTheListsShowStopOrdersWhileTheWindowsCheckIsOff)
{
    // Only the instrument is stored for window 2, so the load finds no view stop value.
    GetProfileWriter().WriteProfileString(QStringLiteral("CQuotesWnd2"), QStringLiteral("Issue"),
                                          QStringLiteral("NWND"));
    wnd.LoadSettings(2);
    // The lists and the window keep separate flags, and with nothing stored they differ: 1 in both
    // sources, false in the window.
    EXPECT_EQ(wnd.m_bid.GetDataObject()->m_bViewStop, 1);
    EXPECT_EQ(wnd.m_ask.GetDataObject()->m_bViewStop, 1);
    EXPECT_FALSE(wnd.GetViewStop());
    wnd.m_ask.GetDataObject()->OnSynchronized();
    // The closing 0 makes this a stop order. That it can be selected as row 0 shows that the list
    // lets it in.
    PutQuote(*wnd.m_ask.GetDataObject(), 7, "GAMMA", "102", "700", 0);
    ASSERT_TRUE(wnd.m_ask.GetDataObject()->SelectItem(0));
    EXPECT_EQ(wnd.m_ask.GetDataObject()->GetRowTextColor(0), quote_colors::StopOrder());
}

TEST_F(QuotesWndTest, QuotesTurnFromNewToTextWhenTheTimerFindsThemOlderThanTheColourTime)
{
    ShowBook(QStringLiteral("NWND"));
    CQuoteAskDataSource& asks = *wnd.m_ask.GetDataObject();
    // Four minutes old at 10:10:00, which still counts as new. At 10:11:01 it is five minutes and
    // one second old, and the timer must turn it to the text colour.
    PutQuote(asks, 4, "BETA", "101.75", "300", 1, Moment{2026, 12, 14, 10, 6, 0, 0});
    ASSERT_TRUE(asks.SelectItem(0));
    EXPECT_EQ(asks.GetRowTextColor(0), quote_colors::New());
    PaneTestClock() = Moment{2026, 12, 14, 10, 11, 1, 0};
    // Sent directly, so the test does not wait for the real timer.
    wnd.SendMessage(WM_TIMER, QUOTES_RECENT_TIMER);
    ASSERT_TRUE(asks.SelectItem(0));
    EXPECT_EQ(asks.GetRowTextColor(0), quote_colors::Text());
    EXPECT_EQ(CompareMoments(g_LinkOpenMoment.load(), PaneTestClock()), 0) << "the timer keeps the link's clock";
}

TEST_F(QuotesWndTest, ALimitChangeRepaintsOnlyTheVisibleQuotesOfTheGrantingFirm)
{
    GrantedLimits limits{registry};
    // The fixture's window was created before the limit table existed, so a second book is made
    // that can listen to it.
    CQuotesWnd book{registry};
    ASSERT_TRUE(book.Create(RECT{0, 0, 500, 240}, &host, 101));
    book.SelectIssue(QStringLiteral("NWND"));
    book.m_bid.GetDataObject()->OnSynchronized();
    PutQuote(*book.m_bid.GetDataObject(), 2, "BETA", "101", "300");
    Pump();
    CQuotesListWnd& list = book.m_bid.GetListWindow();

    // The only row is BETA's, so GAMMA's change must leave the count at 0 and BETA's must raise it
    // to 1.
    limits.Change(limits.gamma);
    Pump();
    EXPECT_EQ(list.LimitRepaintCount(), 0) << "no GAMMA quote is shown";
    limits.Change(limits.beta);
    Pump();
    EXPECT_EQ(list.LimitRepaintCount(), 1);
    // The window goes while the limit table is still set; limits was declared first and is
    // therefore destroyed last.
    book.DestroyWindow();
}

TEST_F(QuotesWndTest, SwitchingToTheChartAndBackReopensBothSidesWhileChartsAreUnavailable)
{
    ShowBook(QStringLiteral("NWND"));
    // Both sides start out synchronized. Reopening drops that state, and nothing in the test
    // completes the new load, so a false flag afterwards proves the reopening.
    ASSERT_TRUE(wnd.m_bid.GetDataObject()->IsSynchronized());
    // No menu offers the chart while charts are unavailable (see the list's menu above): the commands
    // sent to the window itself.
    wnd.SendMessage(WM_COMMAND, 1148);
    EXPECT_TRUE(wnd.m_bid.IsWindowVisible()) << "the lists stay without charts";
    // The way back reopens the sides even though the lists never left the screen.
    wnd.SendMessage(WM_COMMAND, 1147);
    EXPECT_FALSE(wnd.m_bid.GetDataObject()->IsSynchronized()) << "the bid side reopened";
    EXPECT_FALSE(wnd.m_ask.GetDataObject()->IsSynchronized()) << "the ask side reopened";
    EXPECT_FALSE(wnd.ShowsChart());
}

TEST_F(QuotesWndTest, SettingsOfWindowNSurviveASaveAndALoad)
{
    wnd.SelectIssue(QStringLiteral("BOND26"));
    wnd.SetShowYield(true);
    // The width is changed on the ask side alone, so the layout has to be saved for that side to
    // come back as 77.
    wnd.m_ask.GetSizeInfo()->SetColumnWidth(0, 77);
    wnd.SaveSettings(4);

    // A second window in place of a reload of the first: what it shows can only have come from the
    // settings of number 4.
    CQuotesWnd loaded{registry};
    ASSERT_TRUE(loaded.Create(RECT{0, 0, 500, 240}, &host, 102));
    loaded.LoadSettings(4);
    EXPECT_EQ(loaded.m_bar.GetIssue(), QStringLiteral("BOND26"));
    EXPECT_EQ(loaded.m_bid.GetIssue(), QStringLiteral("BOND26"));
    EXPECT_TRUE(loaded.ShowsYield());
    EXPECT_EQ(loaded.m_ask.GetSizeInfo()->GetColumnWidth(0), 77);
    // No step sets a format, so this checks that column 1 is still right-aligned after the load.
    // The mask leaves out the other format bits.
    EXPECT_EQ(loaded.m_bid.GetSizeInfo()->GetColumnFormat(1) & DT_RIGHT, static_cast<ColumnFormat>(DT_RIGHT));
    loaded.DestroyWindow();
}

TEST_F(QuotesWndTest, ADoubleClickOnAnotherFirmsAskOpensTheCounterOrderForTheBetterActiveRows)
{
    ShowBook(QStringLiteral("NWND"));
    CQuoteAskDataSource& asks = *wnd.m_ask.GetDataObject();
    // The rows stand in price order: 300 at 101.75, a stop order of 700 at 101.90, 200 at 102. A
    // click on row 2 counts the active rows up to it, 300 + 200 = 500.
    PutQuote(asks, 4, "BETA", "101.75", "300");
    PutQuote(asks, 5, "GAMMA", "101.90", "700", 0);
    PutQuote(asks, 6, "GAMMA", "102", "200");
    std::vector<CounterOrder> opened;
    SetQuickOrderOpener([&opened](const QuickOrderRequest& r) {
        // The request only points to the order, so a copy is kept for the checks after the call.
        opened.push_back(*r.order);
        return 1;
    });
    DoubleClick(wnd.m_ask.GetListWindow(), 2);
    ASSERT_EQ(opened.size(), 1u);
    // Countering an ask is a buy. The record keeps the id of the clicked row but carries the
    // user's firm in place of GAMMA.
    EXPECT_EQ(opened[0].record.type, 'B');
    EXPECT_EQ(opened[0].record.id, 6);
    EXPECT_EQ(opened[0].record.firm_name, QStringLiteral("ALFA"));
    EXPECT_EQ(QuantityText(opened[0].qty), "500") << "the stop order between is not counted";
    // A counter order goes through the opener, so no command may reach the main window.
    EXPECT_TRUE(mainWindow.commands.empty());

    // The row is still selected after the double click, so Enter acts on the same quote.
    user_input::PressKey(Qt::Key_Return);
    EXPECT_EQ(opened.size(), 2u) << "Enter counters too";
    // And "Quick Order..." of the row's menu.
    const std::optional<user_input::ShownMenu> menu =
        user_input::RightClickRow(wnd.m_ask.GetListWindow(), 2, ID_QUICKORDER);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->Enabled(ID_QUICKORDER)) << menu->Text();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].record.id, 6);
}

TEST_F(QuotesWndTest, ADoubleClickOnTheUsersOwnQuoteOpensItsOrderPageAndEnterDoesNothing)
{
    // For BOND26 the page follows the side of the quote, buy for a bid and sell for an ask; for
    // NWND it is the quote update page.
    const struct {
        const char* issue;
        bool ask;
        UINT command;
    } cases[] = {{"NWND", true, kCmdQuoteUpdate}, {"BOND26", false, kCmdBuyOrder}, {"BOND26", true, kCmdSellOrder}};
    int opened = 0;
    SetQuickOrderOpener([&opened](const QuickOrderRequest&) { return ++opened; });
    int id = 20;
    for (const auto& c : cases) {
        ShowBook(QString::fromLatin1(c.issue));
        // Cleared for each case, so the comparison below sees the commands of this double click
        // alone.
        mainWindow.commands.clear();
        // The sides have different source types and PutQuote is a template, so the two calls
        // cannot be folded into one conditional argument.
        if (c.ask)
            PutQuote(*wnd.m_ask.GetDataObject(), ++id, "ALFA", "99", "10");
        else
            PutQuote(*wnd.m_bid.GetDataObject(), ++id, "ALFA", "99", "10");
        CQuotesListWnd& list = c.ask ? wnd.m_ask.GetListWindow() : wnd.m_bid.GetListWindow();
        DoubleClick(list, 0);
        // The order matters: the page is opened first, and the paste then fills it with the quote.
        EXPECT_EQ(mainWindow.commands, (std::vector<UINT>{c.command, ID_EDIT_PASTE})) << c.issue;
        user_input::PressKey(Qt::Key_Return);
        Pump();
        // Still the two commands of the double click, so Enter added none.
        EXPECT_EQ(mainWindow.commands.size(), 2u);
    }
    EXPECT_EQ(opened, 0) << "an own quote is never countered";
}

TEST_F(QuotesWndTest, WithTransparencyOnTheBandsDrawTheirCaptionsWhereOtherwiseOnlyMarksStand)
{
    // Ink in the middle of the first column's band: a caption, where the plain band has only edge marks.
    const auto inkInFirstCell = [this] {
        CSizeInfo* layout = wnd.m_bid.GetSizeInfo();
        // Grabbed anew at each call, so the same measure serves before and after the switch.
        const QImage band = wnd.m_bid.GetWidget()->grab().toImage();
        const COLORREF text = GetSysColor(COLOR_BTNTEXT);
        const QColor ink = QColor::fromRgb(GetRValue(text), GetGValue(text), GetBValue(text));
        const int width = layout->GetColumnWidth(0);
        int dots = 0;
        // Only the middle half of the cell is scanned, without its top and bottom lines, to keep
        // clear of the edge marks: a width of 80 gives x from 20 to 59. A pixel counts when its
        // lightness is within 40 of the button text colour, which lets in softened glyph edges.
        for (int y = 1; y < layout->GetHeaderHeight() - 1; ++y)
            for (int x = width / 4; x < width * 3 / 4; ++x)
                dots += std::abs(band.pixelColor(x, y).lightness() - ink.lightness()) < 40 ? 1 : 0;
        return dots;
    };
    EXPECT_EQ(inkInFirstCell(), 0) << "the plain band draws marks at the column edges only";
    FakeShellServices shell;
    shell.transparencyMode = true;
    SetShellServices(&shell);
    g_chartsAvailable = 1;
    EXPECT_GT(inkInFirstCell(), 0) << "the band draws the caption \"Firm\"";
    g_chartsAvailable = 0;
    // The services object is a local of this test, so the global pointer must be cleared before it
    // goes.
    SetShellServices(nullptr);
}

TEST_F(QuotesWndTest, ScreenshotOfALiveBook)
{
    // The program's colours, as the lists and the bar show them.
    CAppColorTable colors;
    // The table is set before Load, and the windows are told afterwards, so that they repaint with
    // the new colours.
    g_pAppColorTable = &colors;
    quote_colors::Load();
    wnd.SendMessageToDescendants(WM_FE_SETTINGSCHANGED, kColorTableChanged);
    ShowBook(QStringLiteral("NWND"));
    CQuoteBidDataSource& bids = *wnd.m_bid.GetDataObject();
    CQuoteAskDataSource& asks = *wnd.m_ask.GetDataObject();
    PutQuote(bids, 1, "ALFA", "101.25", "500", 1, Moment{2026, 12, 14, 10, 5, 0, 0});
    PutQuote(bids, 2, "BETA", "101", "300", 1, Moment{2026, 12, 14, 10, 4, 30, 0});
    PutQuote(bids, 3, "GAMMA", "100.75", "1000", 1, Moment{2026, 12, 14, 10, 3, 10, 0});
    // The asks cover the three row colours: one minute old and new, a stop order, and nine minutes
    // old in the plain text colour.
    PutQuote(asks, 4, "BETA", "101.75", "300", 1, Moment{2026, 12, 14, 10, 9, 0, 0});
    PutQuote(asks, 5, "GAMMA", "102", "700", 0, Moment{2026, 12, 14, 10, 6, 40, 0});
    PutQuote(asks, 6, "DELTA", "102.5", "1500", 1, Moment{2026, 12, 14, 10, 1, 0, 0});
    wnd.m_bar.RefreshStale();
    wnd.Relayout();
    wnd.RepaintAll();
    Pump();
    QTest::qWait(50);
    // The row count is the only thing checked after painting; the picture is there to be looked
    // at.
    EXPECT_EQ(wnd.m_bid.GetListWindow().GetRowCount(), 3);
    SaveScreenshot(host.GetWidget(), QStringLiteral("quote-window.png"));
    // The table is a local, so the pointer is cleared first and the colours are then loaded again
    // without it for later tests.
    g_pAppColorTable = nullptr;
    quote_colors::Load();
}

}  // namespace
