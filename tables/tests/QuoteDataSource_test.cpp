// Order-book sides over the sandbox: the key range per side and stop switch, price-time order kept
// through live changes, the bold best row, and the double-click command.
#include "tables/QuoteDataSource.h"

#include "tables/WholeTable.h"
#include "tables/tests/QuoteTestSupport.h"
#include "tables/tests/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace quote_test;
using table_test::RecordingListener;

// The flags after the name are, in turn, the ask side, the stop switch and the upper end of the
// range.
TEST(QuoteKeyRange, SideCatalystAndPriceBoundsJoinedBySeparators)
{
    char buffer[1024];
    // The literals are split because a hex escape takes in every hex digit that follows it:
    // "\x01B" would be read as one character, not as the separator and a B.
    EXPECT_STREQ(QuoteKeyBound(buffer, QStringLiteral("NWND"), false, false, false),
                 "NWND\x01" "B\x01" "1\x01" "0.00000");
    EXPECT_STREQ(QuoteKeyBound(buffer, QStringLiteral("NWND"), true, false, true),
                 "NWND\x01" "A\x01" "1\x01" "99999999999.99999");
    // With stops on, the catalyst part runs from 0 to 255 instead of staying at 1 at both ends, so
    // the range takes in the rows of catalyst 0 as well.
    EXPECT_STREQ(QuoteKeyBound(buffer, QStringLiteral("NWND"), true, true, false), "NWND\x01" "A\x01" "0\x01" "0.00000");
    EXPECT_STREQ(QuoteKeyBound(buffer, QStringLiteral("NWND"), true, true, true),
                 "NWND\x01" "A\x01" "255\x01" "99999999999.99999");
}

class QuoteBookTest : public QuoteSandboxTest {};

TEST_F(QuoteBookTest, EachSideHoldsItsInstrumentsActiveQuotesBestFirst)
{
    const std::uint32_t low = InsertQuote({{"price", "99.00000"}});
    // The same price as the next quote but a later time, 10:08 against 10:01, so only the time
    // decides between them: early goes before high.
    const std::uint32_t high = InsertQuote({{"price", "102.00000"}, {"moment", "2026/12/14 10:08:00.00"}});
    const std::uint32_t early = InsertQuote({{"price", "102.00000"}, {"moment", "2026/12/14 10:01:00.00"}});
    const std::uint32_t ask = InsertQuote({{"type", "A"}, {"price", "103.00000"}});
    InsertQuote({{"issue_name", "ACME"}, {"issueID", "2"}});
    WholeTable<CQuoteBidDataSource> bids(registry);
    WholeTable<CQuoteAskDataSource> asks(registry);
    // Set before Open, as the instrument is part of the key range that is asked for.
    bids.m_strIssue = asks.m_strIssue = QStringLiteral("NWND");
    bids.Open(1);
    asks.Open(1);
    ASSERT_TRUE(WaitUntil([&] { return bids.IsSynchronized() && asks.IsSynchronized(); }));
    // With the data set's active NWND quotes (bids 1 to 3, ask 4); its stop ask 5 waits outside the range.
    EXPECT_EQ(Ids(bids), (std::vector<int>{int(early), int(high), 1, 2, 3, int(low)}));
    EXPECT_EQ(Ids(asks), (std::vector<int>{4, int(ask)}));

    // The switch changes the key range, so the book is reopened to apply it. The three rows
    // awaited are 4, the inserted ask and stop ask 5.
    asks.m_bViewStop = 1;
    asks.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return asks.IsSynchronized() && asks.GetCount() == 3; }));
    const std::vector<int> withStops = Ids(asks);
    EXPECT_NE(std::find(withStops.begin(), withStops.end(), 5), withStops.end()) << "the stop order is shown";
}

TEST_F(QuoteBookTest, LiveChangesKeepTheOrderAndMoveARowOnce)
{
    // BOND26, whose only bid in the data set is a stop order waiting outside the active range.
    const std::uint32_t a = InsertQuote({{"issue_name", "BOND26"}, {"issueID", "3"}, {"price", "101.00000"}});
    const std::uint32_t b = InsertQuote({{"issue_name", "BOND26"}, {"issueID", "3"}, {"price", "100.00000"}});
    WholeTable<CQuoteBidDataSource> bids(registry);
    bids.m_strIssue = QStringLiteral("BOND26");
    bids.Open(1);
    ASSERT_TRUE(WaitUntil([&] { return bids.IsSynchronized(); }));
    // Attached after the first load, so the events recorded are those of the changes below.
    RecordingListener listener(bids);
    listener.Attach();
    // Each change waits for its event before the next is sent, so the order of events is fixed.
    // The book goes from a, b to b, a when b rises to 105; c at 100.50 then lands at row 2, and
    // deleting b at row 0 leaves a, c.
    ChangeQuote(a, {{"qty", "900"}});
    ASSERT_TRUE(listener.WaitCount("chg:", 1));
    ChangeQuote(b, {{"price", "105.00000"}});
    ASSERT_TRUE(listener.WaitCount("moved:", 1));
    EXPECT_EQ(Ids(bids), (std::vector<int>{int(b), int(a)}));
    const std::uint32_t c = InsertQuote({{"issue_name", "BOND26"}, {"issueID", "3"}, {"price", "100.50000"}});
    ASSERT_TRUE(listener.WaitCount("ins:", 1));
    DeleteQuote(b);
    ASSERT_TRUE(listener.WaitCount("del:", 1));
    EXPECT_EQ(Ids(bids), (std::vector<int>{int(a), int(c)}));
    // Each change is a replication batch of its own, ended by a reset.
    std::vector<std::string> rowEvents;
    for (const std::string& e : listener.Events())
        if (e != "reset")
            rowEvents.push_back(e);
    EXPECT_EQ(rowEvents, (std::vector<std::string>{"chg:0", "moved:0:1", "ins:2", "del:0"}));
    EXPECT_TRUE(listener.Faults().empty());
    EXPECT_EQ(listener.Mirror(), Ids(bids));
}

TEST_F(QuoteBookTest, OnlyTheTopRowIsMarkedAndYieldReplacesOnlyThePriceColumn)
{
    InsertQuote({{"issue_name", "BOND26"}, {"issueID", "3"}, {"price", "99.50000"}, {"yield", "4.25000"}});
    InsertQuote({{"issue_name", "BOND26"}, {"issueID", "3"}, {"price", "99.00000"}});
    WholeTable<CQuoteBidDataSource> bids(registry);
    bids.m_strIssue = QStringLiteral("BOND26");
    bids.Open(1);
    ASSERT_TRUE(WaitUntil([&] { return bids.IsSynchronized() && bids.GetCount() == 2; }));
    // The mark is asked of the selected row: true with row 0 selected, false with row 1, while the
    // argument stays the same.
    ASSERT_TRUE(bids.SelectItem(0));
    EXPECT_TRUE(bids.IsCurrentMarked(0));
    QString price;
    bids.GetDisplayText(1, price);
    // From here column 1 shows the yield while column 3 keeps the quantity; the price text was
    // taken before the switch for the comparison.
    bids.m_bShowYield = 1;
    QString yield;
    QString qty;
    bids.GetDisplayText(1, yield);
    bids.GetDisplayText(3, qty);
    EXPECT_NE(price, yield);
    EXPECT_EQ(yield, QStringLiteral("4.25000"));
    EXPECT_EQ(qty, QStringLiteral("100"));
    QString plain;
    bids.GetCellText(1, plain);
    EXPECT_EQ(plain, QStringLiteral("99.50000")) << "a copy carries the plain text";
    ASSERT_TRUE(bids.SelectItem(1));
    EXPECT_FALSE(bids.IsCurrentMarked(0));
    EXPECT_FALSE(bids.SelectItem(7));
    EXPECT_FALSE(bids.IsCurrentMarked(0));
}

TEST_F(QuoteBookTest, DoubleClickCommandByFirmAndInstrument)
{
    InsertIssue({{"name", "AUCX"}, {"type", "256"}, {"properties", "AUC_A"}, {"deleted", " "}, {"prec", "6"}});
    InsertIssue({{"name", "FLG4"}, {"type", "4"}, {"deleted", " "}, {"prec", "6"}});
    // Inserted instruments reach the lookup with a delay, and a command asked for too early could
    // take them for unknown ones.
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem a(QStringLiteral("AUCX"));
        CIssuesWideItem f(QStringLiteral("FLG4"));
        return LookupIssue(a) && LookupIssue(f);
    }));
    struct Case {
        const char* firm;
        const char* issue;
        bool ask;
        int command;
    };
    // The firm alone turns NWND from a trade report into a quote update, and the side alone turns
    // FLG4 from a buy into a sell order. AUCX and an unknown name give 0.
    const Case cases[] = {
        {"BETA", "NWND", false, kCmdTradeReport}, {"ALFA", "NWND", false, kCmdQuoteUpdate},
        {"ALFA", "FLG4", false, kCmdBuyOrder},    {"ALFA", "FLG4", true, kCmdSellOrder},
        {"BETA", "AUCX", false, 0},               {"ALFA", "NOPE", false, 0},
    };
    for (const Case& c : cases) {
        CQuoteBidItem bid;
        CQuoteAskItem ask;
        // The cast gives both arms one base type, so the fields are set in one place. Nothing sets
        // the side by hand: it comes with the type of the object.
        CQuoteItem& q = c.ask ? static_cast<CQuoteItem&>(ask) : bid;
        q.firm_name = QString::fromLatin1(c.firm);
        q.issue_name = QString::fromLatin1(c.issue);
        EXPECT_EQ(QuoteDefaultCommand(q), c.command) << c.firm << " " << c.issue;
    }
}

TEST_F(QuoteBookTest, ARefreshTurnsQuotesOlderThanTheColourTimeOldAndTellsWhetherAnyChanged)
{
    // ColorTime 300 s: at 10:10:00 the 10:05:00 quote is recent; the older ones of the data set are not.
    const std::uint32_t fresh = InsertQuote({{"moment", "2026/12/14 10:09:00.00"}});
    WholeTable<CQuoteBidDataSource> bids(registry);
    bids.m_strIssue = QStringLiteral("NWND");
    bids.Open(1);
    ASSERT_TRUE(WaitUntil([&] { return bids.IsSynchronized(); }));
    const auto recentIds = [&] {
        std::vector<int> ids;
        for (const CQuoteBidItem& r : bids.Rows())
            if (r.recent)
                ids.push_back(r.id);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // Quote 1 is exactly 300 seconds old here and still recent: the limit itself counts as recent.
    EXPECT_EQ(recentIds(), (std::vector<int>{1, int(fresh)}));
    EXPECT_FALSE(bids.RefreshRecentFlags()) << "the same clock changes nothing";

    // One second on, quote 1 is 301 seconds old and turns; the 10:09:00 quote takes the same step
    // between 10:14:00 and 10:14:01.
    TestClock() = At(10, 10, 1);
    EXPECT_TRUE(bids.RefreshRecentFlags());
    EXPECT_EQ(recentIds(), (std::vector<int>{int(fresh)}));
    TestClock() = At(10, 14, 0);
    EXPECT_FALSE(bids.RefreshRecentFlags()) << "10:09:00 stays recent up to 10:14:00";
    TestClock() = At(10, 14, 1);
    EXPECT_TRUE(bids.RefreshRecentFlags());
    EXPECT_TRUE(recentIds().empty());
}

TEST_F(QuoteBookTest, AnInstrumentIsPricedInPercentOnlyWhenItsPriceCurrencyIsPct)
{
    InsertIssue({{"name", "PCTSGN"}, {"price_currency", "%"}, {"deleted", " "}, {"prec", "6"}});
    ASSERT_TRUE(WaitUntil([&] {
        CIssuesWideItem i(QStringLiteral("PCTSGN"));
        return LookupIssue(i);
    }));
    // The answer is the number 128, not 1, so it must not be compared with true. An empty name
    // gives 128, but a name that is not found gives 0, and so does PCTSGN with its "%" sign.
    const struct {
        const char* issue;
        int flag;
    } cases[] = {{"", 128}, {"NOPE", 0}, {"BOND26", 128}, {"PCTSGN", 0}, {"NWND", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IsIssuePricedInPercent(QString::fromLatin1(c.issue)), c.flag) << c.issue;
}

TEST_F(QuoteBookTest, AnOrderSentThroughTheLinkAppearsInTheBookAndItsDeleteRemovesIt)
{
    WholeTable<CQuoteBidDataSource> bids(registry);
    bids.m_strIssue = QStringLiteral("ACME");
    bids.Open(1);
    ASSERT_TRUE(WaitUntil([&] { return bids.IsSynchronized(); }));
    // Below BETA's ask of 54.40, so that it rests.
    const std::uint32_t id = SendOrder('N', 0, 'B', "ACME", "54.2");
    ASSERT_NE(id, 0u);
    // The row is waited for, as the order reaches the book some time after the send returns, and
    // it is found by id because its place depends on its price.
    ASSERT_TRUE(WaitUntil([&] { return bids.FindIndexById(int(id)) >= 0; }));
    const int at = bids.FindIndexById(int(id));
    ASSERT_TRUE(bids.SelectItem(at));
    EXPECT_EQ(bids.Current().memo, QStringLiteral("sent"));
    EXPECT_EQ(bids.Current().settl_pair, QStringLiteral("ALF09"));
    ASSERT_EQ(SendOrder('D', id, 'B', "ACME", "54.2"), id);
    ASSERT_TRUE(WaitUntil([&] { return bids.FindIndexById(int(id)) < 0; }));
}

}  // namespace

namespace {

TEST(QuoteBookColors, StopOrdersThenRecentQuotesThenTheRest)
{
    NumberedColors colors;
    SetTableServices(&colors);
    {
        // The inner block destroys the table before the services it was made under are taken away.
        WholeTable<CQuoteAskDataSource> asks;
        struct Case {
            int catalyst, recent;
            COLORREF colour;
        };
        // Catalyst is looked at before recent: the first row is recent too, yet gets the stop
        // colour.
        const Case cases[] = {{0, 1, 42036}, {1, 1, 42017}, {1, 0, 42005}};
        int id = 0;
        for (const Case& c : cases) {
            CQuoteAskItem q;
            q.id = ++id;
            q.catalyst = c.catalyst;
            q.recent = c.recent;
            asks.InsertItem(q);
            ASSERT_TRUE(asks.SelectItem(asks.FindIndexById(id)));
            EXPECT_EQ(asks.GetRowTextColor(0), c.colour) << c.catalyst << " " << c.recent;
        }
    }
    SetTableServices(nullptr);
    // The colours are loaded again once the numbered services are gone, so that later tests do not
    // meet the numbers above.
    quote_colors::Load();
}

}  // namespace

namespace {

CQuoteBidItem Bid(int id, const char* price)
{
    CQuoteBidItem q;
    q.id = id;
    BcdFromTextA(q.price, kBcdPrice, price);
    // One time for every bid made here, so price alone orders bids of different prices.
    q.moment = quote_test::At(10, 0, 0);
    return q;
}

// A quote window's list is made before its book loads: it hears of the loaded rows once, in price order.
TEST(QuoteBookRows, TheFirstLoadIsAnnouncedToAListMadeBeforeIt)
{
    // Without a registry the test plays the feed itself: rows go in by InsertItem, and
    // OnSynchronized ends the load.
    WholeTable<CQuoteBidDataSource> bids;
    table_test::RecordingListener listener(bids);
    listener.Attach();
    for (const auto& [id, price] : {std::pair{1, "101"}, std::pair{2, "103"}, std::pair{3, "102"}})
        bids.InsertItem(Bid(id, price));
    EXPECT_TRUE(listener.Events().empty()) << "the rows of a load come in silently";
    bids.OnSynchronized();
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"reset"}));
    EXPECT_EQ(listener.Mirror(), (std::vector<int>{2, 3, 1}));
    EXPECT_TRUE(listener.Faults().empty());
}

TEST(QuoteBookRows, UpdatesMoveOnceStayInPlaceOrInsertAnUnknownId)
{
    WholeTable<CQuoteBidDataSource> bids;
    for (int id = 1; id <= 5; ++id)
        bids.InsertItem(Bid(id, std::to_string(100 + id).c_str()));  // 105 .. 101 from the top
    bids.OnSynchronized();
    table_test::RecordingListener listener(bids);
    listener.Attach();
    bids.UpdateItem(Bid(3, "103.5"));  // still between 104 and 102
    bids.UpdateItem(Bid(1, "110"));    // from the bottom to the top
    bids.UpdateItem(Bid(5, "100"));    // from second to the bottom
    bids.UpdateItem(Bid(9, "102.5"));  // not there: inserted
    // The two numbers of a move are the lower and the higher row, not from and to: 1 climbs from
    // row 4 to row 0 and gives 0:4, 5 drops from row 1 to row 4 and gives 1:4. Then 102.5 falls
    // between 103.5 and 102, at row 3.
    EXPECT_EQ(listener.Events(), (std::vector<std::string>{"chg:2", "moved:0:4", "moved:1:4", "ins:3"}));
    EXPECT_TRUE(listener.Faults().empty());
    EXPECT_EQ(quote_test::Ids(bids), (std::vector<int>{1, 4, 3, 9, 2, 5}));
    EXPECT_EQ(listener.Mirror(), quote_test::Ids(bids));
    // The price given is not the one stored for 4, and the row still goes: a delete finds its row
    // by id.
    bids.DeleteItem(Bid(4, "0"));
    EXPECT_EQ(quote_test::Ids(bids), (std::vector<int>{1, 3, 9, 2, 5}));
}

}  // namespace
