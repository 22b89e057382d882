// The quote dialog's pop-up lists of own orders over the sandbox: one side's active orders of one
// instrument best first, gateway orders out, prices by the instrument's precision.
#include "tables/OrderList.h"

#include "tables/ReferenceLists.h"
#include "tables/WholeTable.h"

#include "tables/tests/QuoteTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace quote_test;

class OrderListTest : public QuoteSandboxTest {};

TEST_F(OrderListTest, AsksOfTheInstrumentLowestFirstAndAGatewayOrderLeaves)
{
    // The dearer ask goes in first, so rows left in order of arrival would fail the check of the
    // ids.
    const std::uint32_t high = InsertQuote({{"type", "A"}, {"price", "101.00000"}, {"settl_pair", "H1"}});
    const std::uint32_t low = InsertQuote({{"type", "A"}, {"price", "100.50000"}, {"settl_pair", "L1"}});
    // Each of these three orders breaks one condition of the list: the bid is on the other side,
    // the second has type_wks 1, and the third belongs to BETA.
    InsertQuote({{"type", "B"}, {"price", "99.00000"}});
    InsertQuote({{"type", "A"}, {"type_wks", "1"}});
    InsertQuote({{"type", "A"}, {"firm_name", "BETA"}, {"firmID", "2"}});
    WholeTable<CAskOrderListDataObject> asks(registry);
    asks.SetIssue(QStringLiteral("NWND"));
    // SetIssue waits at most 2000 ms; a loaded machine may need longer.
    ASSERT_TRUE(WaitUntil([&] { return asks.IsSynchronized(); }));
    EXPECT_EQ(Ids(asks), (std::vector<int>{int(low), int(high)}));
    ASSERT_TRUE(asks.SelectItem(0));
    const char* texts[] = {"L1", "100.500", "100", " "};
    for (int column = 0; column < 4; ++column) {
        QString text;
        asks.GetDisplayText(column, text);
        EXPECT_EQ(text, QString::fromLatin1(texts[column])) << column;
    }
    // The order is still active, but a changed type_wks makes an update act as a removal. That
    // leaves the 101 ask as row 0, which the prefix search then finds from a small "h" although
    // its pair is "H1".
    ChangeQuote(low, {{"type_wks", "3"}});
    ASSERT_TRUE(WaitUntil([&] { return asks.GetCount() == 1; }));
    EXPECT_EQ(asks.FindByPrefix(QStringLiteral("h"), 0), 0);
}

TEST_F(OrderListTest, BidsHighestFirstAndALowPrecisionGivesTheMarketsPrecision)
{
    InsertIssue({{"name", "PR1"}, {"deleted", " "}, {"prec", "1"}});
    // The instrument must be known before the list is opened on it, because the list takes its
    // price precision from there.
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem i(QStringLiteral("PR1"));
        return LookupIssue(i);
    }));
    const std::uint32_t a = InsertQuote({{"issue_name", "PR1"}, {"issueID", "0"}, {"price", "10.25000"}});
    const std::uint32_t b = InsertQuote({{"issue_name", "PR1"}, {"issueID", "0"}, {"price", "12.50000"}});
    WholeTable<CBidOrderListDataObject> bids(registry);
    bids.SetIssue(QStringLiteral("PR1"));
    ASSERT_TRUE(WaitUntil([&] { return bids.IsSynchronized(); }));
    EXPECT_EQ(Ids(bids), (std::vector<int>{int(b), int(a)}));
    // The instrument's precision of 1 gives way to the market's, so the price below keeps both
    // decimals of 10.25.
    EXPECT_EQ(OrderListPricePrecision('B'), GetPricePrecision());
    ASSERT_TRUE(bids.SelectItem(1));
    QString text;
    bids.GetDisplayText(1, text);
    EXPECT_EQ(text, QStringLiteral("10.25"));
    char key[1024];
    // The literal is split because "A" is a hex digit: written in one piece, the escape would read
    // on into ALFA.
    EXPECT_STREQ(bids.GetKeyFrom(key), "PR1\x01" "ALFA");
}

}  // namespace

namespace {

using namespace quote_test;

TEST_F(OrderListTest, SetIssueNeverWaitsWhileTheCallerHoldsTheRegistryLock)
{
    WholeTable<CAskOrderListDataObject> asks(registry);
    const auto started = std::chrono::steady_clock::now();
    {
        // The inner block frees the lock before the wait below, since the rows can't arrive while
        // this thread holds it.
        const TableLock lock = asks.LockRows();
        asks.SetIssue(QStringLiteral("NWND"));
        EXPECT_FALSE(asks.IsSynchronized());
    }
    // Waiting would have held the stream off for the whole 2000 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    ASSERT_TRUE(WaitUntil([&] { return asks.IsSynchronized(); }));
    EXPECT_EQ(asks.Issue(), QStringLiteral("NWND"));
}

}  // namespace
