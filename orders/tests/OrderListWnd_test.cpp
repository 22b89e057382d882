// The own-order lists of the order dialogs over the sandbox, offscreen: the buy and sell dialogs'
// list follows the firm's orders live; the quote dialog's pop-ups fit their rows, report the chosen
// order to their owner and close on Escape, on focus loss and when the side has no order left.
#include "orders/MyQuotesWnd.h"
#include "orders/OrderListWnd.h"

#include "toolkit/ToolkitTableServices.h"
#include "toolkit/colours/AppColorTable.h"
#include "toolkit/tests/ToolkitTestSupport.h"

#include "platform/ui/SystemMetrics.h"
#include "tables/QuoteSingle.h"
#include "tables/tests/QuoteTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

// A namespace of its own: the folder's tests share unity batches.
namespace order_list_wnd_test {

using namespace quote_test;
using quote_test::WaitUntil;

// Stands in for the quote dialog: keeps each WM_FE_ORDERCHOSEN and whether the list was still there.
class OrderOwner : public Window {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_FE_ORDERCHOSEN) {
            // wParam carries the order's id and lParam its side letter.
            chosen.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
            // Read while the message is being handled, so a list that destroyed its window before
            // sending would leave a false here.
            listAlive.push_back(popup && popup->GetSafeHwnd());
            return 1;
        }
        return Window::WindowProc(message, wParam, lParam);
    }
    std::vector<std::pair<int, int>> chosen;
    // Runs parallel to chosen: one entry for each message received.
    std::vector<bool> listAlive;
    // Not owned. Open points it at the list it has just created, so the list must outlive any
    // message still to come.
    Window* popup = nullptr;
};

// The program's colour scheme while a screenshot is taken (its currency list is not served here: the
// scheme gives up waiting for it after its bound).
class ScreenshotColors {
public:
    // The services are set before the colour table is made, and the global pointer is set last,
    // when the table is complete.
    ScreenshotColors()
    {
        SetTableServices(&services_);
        colors_ = std::make_unique<CAppColorTable>();
        g_pAppColorTable = colors_.get();
    }
    // Undone in reverse: the global is cleared before the table goes, and the services stay set
    // until the table is destroyed.
    ~ScreenshotColors()
    {
        g_pAppColorTable = nullptr;
        colors_.reset();
        SetTableServices(nullptr);
    }

private:
    CToolkitTableServices services_;
    std::unique_ptr<CAppColorTable> colors_;
};

class OrderListWndTest : public QuoteSandboxTest {
protected:
    void SetUp() override
    {
        QuoteSandboxTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running without an owner window.
        ASSERT_TRUE(owner.Create(QStringLiteral("OrderOwner"), QStringLiteral("Quote"), WS_POPUP, RECT{0, 0, 300, 200},
                                 nullptr));
    }
    void TearDown() override
    {
        // The lists are locals of the test bodies, so they are already gone when their owner's
        // window is destroyed, ahead of the sandbox.
        owner.DestroyWindow();
        QuoteSandboxTest::TearDown();
    }
    // Order i gets price 100 + i and settlement pair "P" + i, so the rows differ. The ids come
    // back in the order of insertion.
    std::vector<std::uint32_t> InsertOrders(const char* side, int count)
    {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < count; ++i) {
            const std::string price = std::to_string(100 + i) + ".00000";
            ids.push_back(InsertQuote({{"type", side}, {"price", price}, {"settl_pair", "P" + std::to_string(i)}}));
        }
        return ids;
    }
    // An ASSERT that fails in here leaves only this helper; the calling test still goes on to its
    // own checks.
    template <class List>
    void Open(List& list, int rows)
    {
        list.GetTable().SetIssue(QStringLiteral("NWND"));
        // The count is awaited along with the synchronized state, so the window is created over a
        // table that already holds its rows.
        ASSERT_TRUE(WaitUntil([&] { return list.GetTable().IsSynchronized() && list.GetTable().GetCount() == rows; }));
        // The 200 x 100 rectangle is only a start: the size checks expect the pop-up to fit its
        // rows instead.
        ASSERT_TRUE(list.Create(&owner, RECT{40, 40, 240, 140}));
        owner.popup = &list;
        list.ShowWindow(SW_SHOWNA);
    }
    // The outer size the pop-up should have. With 20 rows the height takes kMaxShownRows of them
    // and the width gains a vertical scroll bar; with 3 rows the height takes 3 and no bar is
    // added.
    static SIZE Expected(COrderListWnd& list, int rows)
    {
        const int page = std::min(rows, COrderListWnd::kMaxShownRows);
        int width = list.NaturalWidth() + 2 * GetSystemMetrics(SM_CXDLGFRAME);
        if (rows > COrderListWnd::kMaxShownRows)
            width += GetSystemMetrics(SM_CXVSCROLL);
        // The frame counts twice, for top and bottom, the small caption once.
        return SIZE{width, 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYSMCAPTION) +
                               list.GetRowHeight() * page};
    }
    static SIZE Size(const Window& w)
    {
        RECT r;
        w.GetWindowRect(&r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }

    OrderOwner owner;
};

TEST_F(OrderListWndTest, ThreeOrdersFitThreeRowsWithoutTheScrollBarAndGatewayOrdersNeverShow)
{
    InsertOrders("A", 3);
    // Differs from the three orders before it by type_wks 1. Open waits for exactly 3 rows, so
    // counting this one would fail there already.
    InsertQuote({{"type", "A"}, {"type_wks", "1"}, {"settl_pair", "GATE"}});
    CAskOrderListWnd asks(registry);
    Open(asks, 3);
    EXPECT_EQ(asks.GetWindowText(), QStringLiteral("Asks"));
    const SIZE size = Size(asks);
    const SIZE expected = Expected(asks, 3);
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
    EXPECT_EQ(asks.GetLaidOutRows(), 3);
    // Made only after the size checks; the Invalidate that follows has the list drawn again in
    // these colours.
    ScreenshotColors colors;
    asks.Invalidate();
    QImage shot;
    SaveScreenshot(asks.GetWidget(), QStringLiteral("own-orders-asks-popup.png"), &shot);
    // Covers the left 40 pixels of the three rows; an empty list area would have no ink there.
    EXPECT_TRUE(HasInk(shot, QRect(0, 0, 40, asks.GetRowHeight() * 3)));
}

TEST_F(OrderListWndTest, TwentyOrdersShowTwelveRowsAndAddTheScrollBarWidth)
{
    InsertOrders("B", 19);  // with the firm's bid of the data set
    CBidOrderListWnd bids(registry);
    Open(bids, 20);
    EXPECT_EQ(bids.GetWindowText(), QStringLiteral("Bids"));
    const SIZE size = Size(bids);
    const SIZE expected = Expected(bids, 20);
    EXPECT_EQ(size.cx, expected.cx);
    EXPECT_EQ(size.cy, expected.cy);
    ScreenshotColors colors;
    bids.Invalidate();
    SaveScreenshot(bids.GetWidget(), QStringLiteral("own-orders-bids-popup.png"));
}

TEST_F(OrderListWndTest, ANewOrderRefitsAndTheSidesLastOrderDeletedClosesThePopup)
{
    const auto ids = InsertOrders("A", 1);
    CAskOrderListWnd asks(registry);
    Open(asks, 1);
    const std::uint32_t second = InsertQuote({{"type", "A"}, {"settl_pair", "NEW"}});
    // WaitUntil lets user-interface events run, and the refit depends on them.
    ASSERT_TRUE(WaitUntil([&] { return asks.GetLaidOutRows() == 2; }));
    EXPECT_EQ(Size(asks).cy, Expected(asks, 2).cy);
    DeleteQuote(second);
    // This deletion empties the side; the one before it still leaves one order.
    DeleteQuote(ids.front());
    ASSERT_TRUE(WaitUntil([&] { return !asks.GetSafeHwnd(); }));
    // Closing because no order is left is not a choice, so the owner hears nothing.
    EXPECT_TRUE(owner.chosen.empty());
}

TEST_F(OrderListWndTest, EscapeAndFocusLossCloseWithoutAMessage)
{
    InsertOrders("A", 2);
    CAskOrderListWnd asks(registry);
    Open(asks, 2);
    QTest::keyClick(asks.GetClientWidget(), Qt::Key_Escape);
    // Checked without waiting: the key is handled before keyClick returns.
    EXPECT_FALSE(asks.GetSafeHwnd());
    // The table keeps its stream between pop-ups.
    ASSERT_TRUE(asks.Create(&owner, RECT{40, 40, 240, 140}));
    // The message is sent directly, so the test does not depend on which window really has the
    // focus.
    asks.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(asks.GetSafeHwnd());
    EXPECT_TRUE(owner.chosen.empty());
}

TEST_F(OrderListWndTest, EnterAndDoubleClickSendTheChosenOrderWithItsSideBeforeClosing)
{
    const auto asksIds = InsertOrders("A", 3);
    CAskOrderListWnd asks(registry);
    Open(asks, 3);
    // The middle order is picked by id, so a list that reported its first or last row would be
    // caught.
    asks.SelectRowById(static_cast<int>(asksIds[1]));
    QTest::keyClick(asks.GetClientWidget(), Qt::Key_Return);
    EXPECT_FALSE(asks.GetSafeHwnd());

    // Open also points the owner at this second list, so listAlive tells about the bids from here
    // on.
    CBidOrderListWnd bids(registry);
    Open(bids, 1);
    // The point (5, 5) lies in the first row, here the only one: the firm's bid of the data set,
    // with id 1.
    bids.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(bids.GetSafeHwnd());

    // An ASSERT, since the next lines index both entries.
    ASSERT_EQ(owner.chosen.size(), 2u);
    EXPECT_EQ(owner.chosen[0], std::make_pair(int(asksIds[1]), int('A')));
    EXPECT_EQ(owner.chosen[1], std::make_pair(1, int('B')));
    EXPECT_EQ(owner.listAlive, (std::vector<bool>{true, true}));
}

TEST_F(OrderListWndTest, ARowOnTheStreamThreadOnlyAsksTheUserInterfaceThreadToFit)
{
    InsertOrders("A", 2);
    CAskOrderListWnd asks(registry);
    Open(asks, 2);
    const SIZE before = Size(asks);
    InsertQuote({{"type", "A"}, {"settl_pair", "LATE"}});
    // The row arrives on the stream's thread; no user-interface event runs meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A plain sleep instead of WaitUntil, which would run the events and let the list fit itself
    // too early. The deadline keeps a lost row from hanging the test.
    while (asks.GetTable().GetCount() != 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(asks.GetTable().GetCount(), 3);
    // The table has three rows by now while the layout still has two, which shows that the fit was
    // left to the other thread.
    EXPECT_EQ(asks.GetLaidOutRows(), 2);
    EXPECT_EQ(Size(asks).cy, before.cy) << "nothing sized on the stream's thread";
    // Events run again here, so the pending fit is carried out.
    ASSERT_TRUE(WaitUntil([&] { return asks.GetLaidOutRows() == 3; }));
    EXPECT_EQ(Size(asks).cy, Expected(asks, 3).cy);
}

TEST_F(OrderListWndTest, TheBuySellListFollowsTheFirmsOrdersLive)
{
    // As the buy dialog does: its list is made with the dialog, the instrument is chosen later.
    CQuoteSingle<CMyQuoteDataObject> model(kQuoteSingleBuy, 0, registry);
    Window dialog;
    ASSERT_TRUE(dialog.Create(QStringLiteral("OrderDialog"), QStringLiteral("Buy Order"), WS_POPUP,
                              RECT{0, 0, 420, 160}, nullptr));
    // The list works on the model's own table, so the model is declared first and destroyed last.
    CMyQuotesWnd list(&model.OwnOrders());
    EXPECT_NE(model.OwnOrders().State(), kDsClosed) << "the list opens the table";
    ASSERT_TRUE(list.Create(QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 420, 160}, &dialog, 1000));
    CFEListWnd& rows = list.GetListWindow();
    ASSERT_TRUE(WaitUntil([&] { return model.OwnOrders().IsSynchronized(); }));
    model.SetIssue(QStringLiteral("NWND"));
    // The one row is the firm's bid that the data set already holds for NWND.
    ASSERT_TRUE(WaitUntil([&] { return rows.GetRowCount() == 1; }));
    const std::uint32_t id = InsertQuote({{"settl_pair", "ALF02"}, {"qty", "250"}, {"leave", "65000"}});
    // An ask, which the buy side must not list. If it were counted, the last wait for one row
    // could never succeed.
    InsertQuote({{"settl_pair", "ALF03"}, {"type", "A"}});
    ASSERT_TRUE(WaitUntil([&] { return rows.GetRowCount() == 2; }));
    ChangeQuote(id, {{"qty", "300"}});
    // The row is looked up by id on each try, because its index can change while updates arrive.
    // SelectItem makes it the current record, from which GetDisplayText then reads column 1, the
    // quantity.
    ASSERT_TRUE(WaitUntil([&] {
        const int row = model.OwnOrders().FindIndexById(static_cast<int>(id));
        QString text;
        if (row >= 0 && model.OwnOrders().SelectItem(row))
            model.OwnOrders().GetDisplayText(1, text);
        return text == QStringLiteral("300");
    }));
    const QString currency = QStringLiteral("EUR");
    // The message carries a pointer to the text, so the string must live until SendMessage
    // returns. The answer 1 shows that the list handled it.
    EXPECT_EQ(list.SendMessage(WM_FE_SETVIEWRATE, reinterpret_cast<WPARAM>(&currency), 0), 1);
    {
        ScreenshotColors colors;
        // The table was opened before this colour scheme existed, so its colours are loaded again
        // before drawing.
        model.OwnOrders().LoadColors();
        dialog.ShowWindow(SW_SHOWNA);
        rows.Invalidate();
        QImage shot;
        SaveScreenshot(dialog.GetWidget(), QStringLiteral("own-orders-list.png"), &shot);
        EXPECT_TRUE(HasInk(shot, QRect(0, 20, 60, 30))) << "the orders' customers are drawn";
    }
    // Removes the bid added above, so only the data set's own bid remains.
    DeleteQuote(id);
    ASSERT_TRUE(WaitUntil([&] { return rows.GetRowCount() == 1; }));
}

}  // namespace order_list_wnd_test
