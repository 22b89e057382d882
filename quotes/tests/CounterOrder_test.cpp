// The counter order of an order book row: the other side, the user's firm, and the quantity of the
// row and every better active row; and the one opener the order entry installs.
#include "quotes/CounterOrder.h"

#include "link/AddressWatch.h"
#include "link/DSDataSource.h"
#include "tables/WholeTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The item type comes from the table, so one helper fills both the ask and the bid side. The id
// also goes into the moment, which gives the quotes of a test different times; an id above 255
// would wrap in the cast.
template <class Item>
void AddQuote(TQuoteDataSource<Item>& side, int id, const char* price, const char* qty, int catalyst)
{
    Item q;
    q.id = id;
    q.issue_name = QStringLiteral("NWND");
    q.firm_name = QStringLiteral("BETA");
    // 1 makes the row count as active; the fixture's stop order is the row with 0.
    q.catalyst = catalyst;
    BcdFromTextA(q.price, kBcdPrice, price);
    BcdFromTextA(q.act_price, kBcdPrice, price);
    BcdFromTextA(q.qty, kBcdQuantity, qty);
    q.moment = Moment{2026, 12, 14, 10, 0, static_cast<std::uint8_t>(id), 0};
    side.InsertItem(q);
}

std::string QtyText(const std::uint8_t* qty)
{
    char text[40] = {};
    BcdToTextA(text, qty, kBcdQuantity);
    return text;
}

class CounterOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every quote is BETA's, so an order that carries ALFA can only have taken its firm from
        // this login name.
        g_strLoginName1.Set(QStringLiteral("ALFA"));
        // Best ask first: 101 (300), a stop order at 101.5 (700), 102 (200), 103 (50).
        asks.OnSynchronized();
        AddQuote(asks, 1, "101", "300", 1);
        AddQuote(asks, 2, "101.5", "700", 0);
        AddQuote(asks, 3, "102", "200", 1);
        AddQuote(asks, 4, "103", "50", 1);
        bids.OnSynchronized();
        AddQuote(bids, 5, "100", "400", 1);
        AddQuote(bids, 6, "99", "100", 1);
    }
    void TearDown() override
    {
        // The login name and the opener outlive the fixture. An opener left installed would keep
        // its reference to a local of a finished test.
        g_strLoginName1.Clear();
        SetQuickOrderOpener(nullptr);
    }

    // Declared before the registry, which is given its address: members are destroyed in reverse
    // order, so the watch goes last.
    AddressWatch watch;
    StreamRegistry registry{{}, &watch};
    WholeTable<CQuoteAskDataSource> asks{registry};
    WholeTable<CQuoteBidDataSource> bids{registry};
};

TEST_F(CounterOrderTest, BuysTheFocusedAskAndEveryBetterActiveAskForTheUsersFirm)
{
    const struct {
        int focus;
        int id;
        const char* qty;
    } cases[] = {{0, 1, "300"}, {1, 2, "1000"}, {2, 3, "500"}, {3, 4, "550"}};
    // Focus 1 is the stop order itself, whose own 700 counts with the 300 above it: 1000. Focus 2
    // skips it, 300 + 200 = 500, and focus 3 adds 50.
    for (const auto& c : cases) {
        const std::optional<CounterOrder> order = ComposeCounterOrder(asks, c.focus);
        ASSERT_TRUE(order) << c.focus;
        EXPECT_EQ(order->record.id, c.id);
        EXPECT_EQ(order->record.type, 'B');
        EXPECT_EQ(order->record.IsAsk(), 0);
        EXPECT_EQ(order->record.firm_name, QStringLiteral("ALFA"));
        EXPECT_EQ(QtyText(order->qty), c.qty) << "focus " << c.focus << ": the stop order above is not counted";
    }
}

TEST_F(CounterOrderTest, SellsAgainstABidAndNothingWhenTheRowIsGone)
{
    const std::optional<CounterOrder> order = ComposeCounterOrder(bids, 1);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->record.type, 'A');
    // The focused 100 and the better bid's 400.
    EXPECT_EQ(QtyText(order->qty), "500");
    // With two bids, index 2 is just past the end; -1 below stands for no row at all.
    EXPECT_FALSE(ComposeCounterOrder(bids, 2));
    EXPECT_FALSE(ComposeCounterOrder(asks, -1));
}

TEST_F(CounterOrderTest, TheInstalledOpenerReceivesTheOrderAndWithoutOneNothingOpens)
{
    std::optional<CounterOrder> order = ComposeCounterOrder(asks, 0);
    ASSERT_TRUE(order);
    EXPECT_EQ(OpenQuickOrder({&*order, nullptr, true}), 0);
    std::vector<std::string> seen;
    SetQuickOrderOpener([&seen](const QuickOrderRequest& r) {
        seen.push_back(QtyText(r.order->qty) + (r.handOver ? " hand over" : ""));
        return 1;
    });
    EXPECT_EQ(OpenQuickOrder({&*order, nullptr, true}), 1);
    // A single entry: the call made before the opener was installed left no trace.
    EXPECT_EQ(seen, std::vector<std::string>{"300 hand over"});
}

}  // namespace
