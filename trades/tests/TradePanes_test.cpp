// The right pane's lists over the sandbox: Pending Trades in their priority order with their action
// codes, Confirmed Trades aged by timer 1 against the exchange clock, the Calls list over the global
// calls table, the double click's page commands and the Confirmed Trades times.
#include "trades/BQWnd.h"
#include "trades/CallsHeaderWnd.h"
#include "trades/GlassWnd.h"
#include "trades/resources/TradeAssetAlertSymbols.h"

#include "trades/tests/TradeListTestSupport.h"

#include "orders/tests/OrderSandboxTest.h"

#include "toolkit/ProfileWriter.h"
#include "toolkit/localisation/StandardCommands.h"
#include "toolkit/tests/ToolkitBaseSupport.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "link/MomentText.h"
#include "platform/ui/WinApp.h"
#include "tables/ExchangeClock.h"
#include "tables/TableServices.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using quote_test::At;
using quote_test::TestClock;
using quote_test::WaitUntil;
using toolkit_base_test::TestMainFrame;

// Writes a moment in the text form the sandbox's rows take. The fraction is fixed at .00, so a
// cell holds whole seconds only.
std::string MomentCell(const Moment& m)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d.00", m.year, m.month, m.day, m.hour, m.minute,
                  m.second);
    return text;
}

// Works on its own copy, so the caller's base moment can be reused for several offsets; a negative
// count goes back in time.
Moment Plus(Moment m, int seconds)
{
    AddToMoment(m, kMomentSeconds, seconds);
    return m;
}

// A test makes only the panes it needs, after setting the global times it relies on. They are
// children of one 240 by 420 frame, stacked without overlap: Pending Trades from 0 to 130,
// Confirmed Trades from 130 to 260, Calls from 260 to 400.
class TradePanesTest : public order_page_test::OrderSandboxTest {
protected:
    void SetUp() override
    {
        OrderSandboxTest::SetUp();
        RegisterTradeAssetAlertResources();
        // Installs the colours and the record transfer behind global pointers, so it has to come
        // before any pane is made.
        lists = std::make_unique<trade_list_test::ListEnvironment>();
        // The two times are globals of the process that tests overwrite; they are kept here so
        // that TearDown can put them back for the next test.
        colorTime = g_nConfirmedColorTime.load();
        removeTime = g_nConfirmedRemoveTime.load();
        ASSERT_TRUE(frame.CreateFrame());
        app->m_pMainWnd = &frame;
        frame.MoveWindow(0, 0, 240, 420);
    }
    void TearDown() override
    {
        // The panes go before the frame that is their parent, and before the times are restored,
        // because a Confirmed Trades pane saves the times it finds when it is destroyed. The list
        // environment goes after all windows, since its destructor sets the colour and transfer
        // pointers to null.
        bq.reset();
        glass.reset();
        calls.reset();
        frame.DestroyWindow();
        app->m_pMainWnd = nullptr;
        g_nConfirmedColorTime = colorTime;
        g_nConfirmedRemoveTime = removeTime;
        lists.reset();
        OrderSandboxTest::TearDown();
    }

    // A report of ALFA's firm: initiator or confirmer as given, of the type, status and repo fields.
    std::uint32_t InsertTrade(const CellTexts& cells)
    {
        // Both moments default to the exchange clock's present reading, so an inserted trade has
        // age zero unless the test gives it older ones.
        const std::string now = MomentCell(TestClock());
        // The defaults make a completed trade by quote that Confirmed Trades lists as it stands;
        // the caller's cells replace those of the same name. The volume fits the other numbers:
        // 101.00000 x 10 x lot 1 = 1010.00.
        CellTexts all = {{"type", "Q"},          {"type_ext", "N"},       {"status", "2"},
                         {"issueID", "1"},       {"issue_name", "NWND"},  {"price", "101.00000"},
                         {"qty", "10"},          {"lot_volume", "1"},     {"volume", "1010.00"},
                         {"repo_action", " "},   {"trade_ref", "0"},      {"trade_moment", now},
                         {"affirm_moment", now}, {"price_currency", "USD"}, {"payment_currency", "USD"},
                         {"delivery_date", "2026/12/16 00:00:00.00"},     {"init_name", "ALFA"},
                         {"init_wks", "trader1"}, {"init_action", "B"},   {"conf_name", "BETA"},
                         {"conf_wks", "trader2"}, {"conf_action", "S"},   {"visible", "1"},
                         {"lstg", "A"},          {"market", "1"}};
        return InsertRowOver("Trade", std::move(all), cells);
    }
    void ChangeTrade(std::uint32_t id, const CellTexts& cells)
    {
        std::string error;
        EXPECT_TRUE(Exchange().ChangeRow("Trade", id, cells, &error)) << error;
    }

    CBQWnd& MakeConfirmed()
    {
        // Replaces any earlier pane, so a reference from a previous call ends here. The creation
        // is checked with EXPECT because ASSERT can only be used in a function that returns void.
        bq = std::make_unique<CBQWnd>(registry);
        EXPECT_TRUE(bq->Create(QStringLiteral("Confirmed Trades"), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                               RECT{0, 130, 240, 260}, &frame, 2));
        return *bq;
    }
    CGlassWnd& MakePending()
    {
        glass = std::make_unique<CGlassWnd>(registry);
        EXPECT_TRUE(glass->Create(QStringLiteral("Pending Trades"), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                  RECT{0, 0, 240, 130}, &frame, 1));
        return *glass;
    }
    // The row of the id, -1 when it is not listed.
    template <class D>
    static int RowOf(D& data, std::uint32_t id)
    {
        return data.FindIndexById(static_cast<int>(id));
    }
    template <class D>
    static QString Text(D& data, std::uint32_t id, int column)
    {
        QString text;
        // The lock spans finding the row, selecting it and reading the cell, so an update from the
        // table cannot shift the rows in between. A row that cannot be selected gives an empty
        // text.
        TableLock lock(data.Lock());
        if (data.SelectItem(RowOf(data, id)))
            data.GetDisplayText(column, text);
        return text;
    }
    // Timer 1 ticks with the exchange clock at the moment.
    void TickAt(const Moment& moment)
    {
        // The clock is set first because the tick compares ages against it, and it stays at that
        // moment afterwards. The message is sent, not posted, so the ageing is done on return. A
        // Confirmed Trades pane must exist.
        TestClock() = moment;
        bq->SendMessage(WM_TIMER, CBQWnd::kAgeTimer);
    }
    // Ask only about a listed trade: for an absent one RowOf gives -1, and that is passed on as
    // the row.
    COLORREF Colour(std::uint32_t id) { return bq->GetDataObject()->GetRowTextColor(RowOf(*bq->GetDataObject(), id)); }
    // Up and Plain read the same colour scheme the lists use. A colour the scheme does not hold
    // comes back as grey, so two missing entries would look equal.
    COLORREF Up() { return GetTableServices().GetAppColor(49, 13); }
    COLORREF Plain() { return GetTableServices().GetAppColor(49, 5); }
    std::vector<UINT> DoubleClick(CFEListWnd& list, int row)
    {
        return trade_list_test::CommandsOfDoubleClick(frame, list, row);
    }

    // Held by pointer so that SetUp and TearDown decide when the global services are installed and
    // withdrawn.
    std::unique_ptr<trade_list_test::ListEnvironment> lists;
    TestMainFrame frame;
    std::unique_ptr<CGlassWnd> glass;
    std::unique_ptr<CBQWnd> bq;
    std::unique_ptr<CCallsHeaderWnd> calls;
    int colorTime = 300;
    int removeTime = 600;
};

TEST_F(TradePanesTest, AConfirmedTradeIsUpTurnsTextAtTheTickAfterColorTimeAndLeavesAfterRemoveTime)
{
    g_nConfirmedColorTime = 300;
    g_nConfirmedRemoveTime = 600;
    // The inserted trade takes its moments from this same clock reading, so an offset from
    // affirmed is the trade's age in seconds.
    const Moment affirmed = TestClock();
    CBQWnd& w = MakeConfirmed();
    const std::uint32_t id = InsertTrade({});
    CBQDataObject& data = *w.GetDataObject();
    ASSERT_TRUE(WaitUntil([&] { return data.IsSynchronized() && RowOf(data, id) >= 0; }));
    EXPECT_EQ(Colour(id), Up());
    EXPECT_EQ(Text(data, id, 0), QStringLiteral("BQ"));
    EXPECT_EQ(Text(data, id, 1), QStringLiteral("NWND"));
    // If both colours were the same, the colour checks below would pass whatever the pane did.
    ASSERT_NE(Up(), Plain());

    struct Step {
        int seconds;
        int state;  // 1 "Up", 0 "Text", -1 gone
    };
    // Ten seconds either side of each limit: 290 is under 300 and still Up, 310 is over it and
    // Plain, 590 is under 600 and still listed, 610 is over it and gone.
    const Step steps[] = {{290, 1}, {310, 0}, {590, 0}, {610, -1}};
    for (const Step& s : steps) {
        // Another timer of the header ages nothing.
        const COLORREF before = Colour(id);
        // The clock moves before the other timer fires, so at 310 the trade is already due to
        // change and only the timer's id keeps it Up until the real tick.
        TestClock() = Plus(affirmed, s.seconds);
        w.SendMessage(WM_TIMER, HDR_SCROLLLEFT_TIMER);
        EXPECT_EQ(Colour(id), before) << s.seconds;
        TickAt(Plus(affirmed, s.seconds));
        if (s.state < 0) {
            EXPECT_EQ(RowOf(data, id), -1) << s.seconds;
        } else {
            EXPECT_EQ(Colour(id), s.state ? Up() : Plain()) << s.seconds;
        }
    }
}

TEST_F(TradePanesTest, AnUpdateMakesATradeFreshAgainAndANewColorTimeAppliesAtTheNextTick)
{
    g_nConfirmedColorTime = 300;
    g_nConfirmedRemoveTime = 600;
    const Moment affirmed = TestClock();
    CBQWnd& w = MakeConfirmed();
    // The first column joins ALFA's action with the trade type: B and A give BA here, as B and Q
    // give BQ for the default trade.
    const std::uint32_t id = InsertTrade({{"type", "A"}});
    CBQDataObject& data = *w.GetDataObject();
    ASSERT_TRUE(WaitUntil([&] { return RowOf(data, id) >= 0; }));
    EXPECT_EQ(Text(data, id, 0), QStringLiteral("BA"));
    TickAt(Plus(affirmed, 310));
    ASSERT_EQ(Colour(id), Plain());
    // Only the quantity changes, the affirm moment stays. The trade turns Up because an update
    // arrived, and the next tick goes by its age again: 320 is over 300, so it is Plain.
    ChangeTrade(id, {{"qty", "11"}});
    EXPECT_TRUE(WaitUntil([&] { return Colour(id) == Up(); })) << "fresh again until the next tick";
    TickAt(Plus(affirmed, 320));
    EXPECT_EQ(Colour(id), Plain());

    // The options page sets a longer time in place: the next tick applies it.
    g_nConfirmedColorTime = 400;
    // An age of 330 is under the new 400, so the trade goes back from Plain to Up: each tick works
    // the colour out anew from the age.
    TickAt(Plus(affirmed, 330));
    EXPECT_EQ(Colour(id), Up());
}

TEST_F(TradePanesTest, TradesTooOldOnArrivalNeverEnterAndRemoveTimeBelowColorTimeRemovesFirst)
{
    g_nConfirmedColorTime = 300;
    g_nConfirmedRemoveTime = 200;
    const Moment now = TestClock();
    CBQWnd& w = MakeConfirmed();
    // An age of 260 lies between the remove time of 200 and the colour time of 300, so it is the
    // remove time that keeps this trade out.
    const std::string old = MomentCell(Plus(now, -260));
    const std::uint32_t stale = InsertTrade({{"trade_moment", old}, {"affirm_moment", old}});
    const std::uint32_t recent = InsertTrade({{"type", "I"}});
    // Not the firm's, not completed, not by quote: never listed.
    const std::uint32_t others = InsertTrade({{"init_name", "GAMMA"}});
    // Each of these rows departs from the listed default in one cell, so each tests one condition:
    // GAMMA with BETA leaves ALFA on neither side, status 1 is not completed, and type N is not by
    // quote.
    const std::uint32_t open = InsertTrade({{"status", "1"}});
    const std::uint32_t negotiated = InsertTrade({{"type", "N"}});
    CBQDataObject& data = *w.GetDataObject();
    ASSERT_TRUE(WaitUntil([&] { return RowOf(data, recent) >= 0; }));
    for (const std::uint32_t id : {stale, others, open, negotiated})
        EXPECT_EQ(RowOf(data, id), -1) << id;
    TickAt(Plus(now, 190));
    EXPECT_EQ(Colour(recent), Up());
    // 210 is past the remove time of 200 but short of the colour time of 300, so the trade leaves
    // without ever having turned Plain.
    TickAt(Plus(now, 210));
    EXPECT_EQ(RowOf(data, recent), -1) << "removed while it was still fresh";
}

TEST_F(TradePanesTest, PendingReportsListRepoFirstThenNewestWithTheirActionCodes)
{
    CGlassWnd& w = MakePending();
    CGlassDataObject& data = *w.GetDataObject();
    // BETA initiates with B and ALFA confirms with S. The list shows the action of ALFA's own
    // side, so S is expected below.
    const std::uint32_t first = InsertTrade({{"type", "N"}, {"status", "1"}, {"init_name", "BETA"}, {"conf_name", "ALFA"}});
    const std::uint32_t second =
        InsertTrade({{"type", "N"}, {"status", "1"}, {"init_name", "BETA"}, {"conf_name", "ALFA"}});
    const std::uint32_t repo = InsertTrade({{"type", "N"},
                                            {"type_ext", "R"},
                                            {"status", "1"},
                                            {"repo_action", "5"},
                                            {"issue_name", "REPO1"},
                                            {"issueID", "4"}});
    // Has the same repo action as the report above but with ALFA as confirmer, which turns the
    // code from BM to LM. Its trade_ref of 1 keeps it from the top place, although it was inserted
    // later.
    const std::uint32_t seenByConfirmer = InsertTrade({{"type", "N"},
                                                       {"type_ext", "R"},
                                                       {"status", "1"},
                                                       {"repo_action", "5"},
                                                       {"init_name", "BETA"},
                                                       {"conf_name", "ALFA"},
                                                       {"trade_ref", "1"}});
    // Positions can be compared only once all four rows are in, since each arrival may move the
    // others.
    ASSERT_TRUE(WaitUntil([&] {
        return data.IsSynchronized() && RowOf(data, first) >= 0 && RowOf(data, second) >= 0 &&
               RowOf(data, repo) >= 0 && RowOf(data, seenByConfirmer) >= 0;
    }));
    EXPECT_EQ(RowOf(data, repo), 0) << "a repo report without trade_ref first";
    EXPECT_LT(RowOf(data, second), RowOf(data, first)) << "the larger id first";
    EXPECT_EQ(Text(data, repo, 0), QStringLiteral("BM"));
    EXPECT_EQ(Text(data, seenByConfirmer, 0), QStringLiteral("LM"));
    EXPECT_EQ(Text(data, first, 0), QStringLiteral("S")) << "the confirmer's action";
    EXPECT_EQ(Text(data, repo, 1), QStringLiteral("REPO1"));

    // The row's own kind chooses the page. The page command must come before the paste, so that
    // the copied row lands in the page just opened; comparing whole vectors checks that order as
    // well.
    EXPECT_EQ(DoubleClick(w.GetListWindow(), RowOf(data, repo)), (std::vector<UINT>{kCmdRepoReportPage, ID_EDIT_PASTE}));
    EXPECT_EQ(DoubleClick(w.GetListWindow(), RowOf(data, first)),
              (std::vector<UINT>{kCmdTradeReportPage, ID_EDIT_PASTE}));

    // No timer message is sent here: the status change alone takes the row out.
    ChangeTrade(first, {{"status", "2"}});
    EXPECT_TRUE(WaitUntil([&] { return RowOf(data, first) < 0; })) << "no longer waiting: gone at once";
}

TEST_F(TradePanesTest, ADoubleClickOnAConfirmedTradeOpensTheTradeReportPage)
{
    CBQWnd& w = MakeConfirmed();
    const std::uint32_t id = InsertTrade({});
    // This waits for the row in the data object; the double click helper then waits for the list
    // window to count it too.
    ASSERT_TRUE(WaitUntil([&] { return w.GetDataObject()->IsSynchronized() && RowOf(*w.GetDataObject(), id) >= 0; }));
    EXPECT_EQ(DoubleClick(w.GetListWindow(), RowOf(*w.GetDataObject(), id)),
              (std::vector<UINT>{kCmdTradeReportPage, ID_EDIT_PASTE}));
}

TEST_F(TradePanesTest, AListMadeAfterItsTableHasLoadedShowsTheRowsAlreadyThere)
{
    const std::uint32_t id = InsertTrade({});
    // Made without MakeConfirmed, which would create the window at once. The constructor alone
    // provides the data object, so the table can load while there is no window yet.
    bq = std::make_unique<CBQWnd>(registry);
    ASSERT_TRUE(WaitUntil([&] { return bq->GetDataObject()->IsSynchronized() && RowOf(*bq->GetDataObject(), id) >= 0; }));
    ASSERT_TRUE(bq->Create(QStringLiteral("Confirmed Trades"), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                           RECT{0, 130, 240, 260}, &frame, 2));
    EXPECT_EQ(bq->GetListWindow().GetRowCount(), bq->GetDataObject()->GetCount())
        << "the rows loaded before the window existed, with no change since";
}

TEST_F(TradePanesTest, TheConfirmedTradesTimesAreReadAndSavedWithTheWindow)
{
    // Only ColorTime is written, so the read below meets one key that is present and one that is
    // missing.
    WriteSetting("CBQWnd", "ColorTime", "120");
    g_nConfirmedRemoveTime = 700;
    CBQWnd& w = MakeConfirmed();
    w.ReadSettings();
    EXPECT_EQ(g_nConfirmedColorTime.load(), 120);
    EXPECT_EQ(g_nConfirmedRemoveTime.load(), 700) << "a missing key keeps the value held";
    g_nConfirmedRemoveTime = 900;  // as the options page sets it
    // Destroying the pane is what writes the times, and w must not be used after this. The 900
    // shows that the value held at that point is saved, not the one held when the settings were
    // read.
    bq.reset();
    EXPECT_EQ(ReadProfileString(QStringLiteral("CBQWnd"), QStringLiteral("ColorTime")), QStringLiteral("120"));
    EXPECT_EQ(ReadProfileString(QStringLiteral("CBQWnd"), QStringLiteral("RemoveTime")), QStringLiteral("900"));
}

TEST_F(TradePanesTest, TheCallsListShowsTheGlobalCallsWhichOutliveIt)
{
    WholeTable<CCallsDataObject> global(registry);
    // Set before the Calls pane is made, because the pane shows the table this pointer names and
    // has none of its own.
    g_pCallsDataObject = &global;
    global.AddCall(CCallsItem(7, QStringLiteral("Dana Birch"), QStringLiteral("$BETA.trader2"), kCallOnLine, 1));
    CGlassWnd& pending = MakePending();
    CBQWnd& confirmed = MakeConfirmed();
    InsertTrade({{"type", "N"}, {"status", "1"}, {"init_name", "BETA"}, {"conf_name", "ALFA"}});
    InsertTrade({});
    calls = std::make_unique<CCallsHeaderWnd>();
    ASSERT_TRUE(calls->Create(QStringLiteral("Calls"), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 260, 240, 400},
                              &frame, 3));
    EXPECT_EQ(calls->GetDataObject(), &global);
    EXPECT_EQ(calls->GetListWindow().GetRowCount(), 1);
    // The call was added straight to the table and shows at once, but the trades arrive from the
    // exchange, so the picture has to wait for them.
    EXPECT_TRUE(WaitUntil([&] {
        return pending.GetDataObject()->GetCount() >= 2 && confirmed.GetDataObject()->GetCount() >= 1;
    }));
    frame.ShowWindow(SW_SHOW);
    SaveScreenshot(frame.GetWidget(), QStringLiteral("right-pane-lists.png"));
    // The pane must go while the table, a local of this test, still exists; TearDown would destroy
    // it only after the table is gone.
    calls.reset();
    EXPECT_EQ(global.GetCount(), 1) << "the table stays";
    g_pCallsDataObject = nullptr;
}

}  // namespace
